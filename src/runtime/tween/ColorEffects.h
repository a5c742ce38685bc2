#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "runtime/display/Filters.h"
#include "runtime/geom/Geom.h"

namespace runtime {

// The colour effects tweens move towards: a tint (a colour transform) and a
// colourise (a colour-matrix filter).
class ColorEffects {
public:
    using Matrix20 = std::array<double, 20>;

    // Each colour channel becomes (1 - amount) of itself plus `amount` of the
    // colour's channel; the alpha part of `base` is kept. Amount 0 is no tint.
    static ColorTransform tint(std::uint32_t rgb, double amount, const ColorTransform& base = {});
    // A matrix that turns the image towards the colour by `amount` (0..1),
    // keeping its light and dark: each pixel's luminance times the colour.
    static Matrix20 colorize(std::uint32_t rgb, double amount);
    static Matrix20 identity();

    static ColorTransform interpolate(const ColorTransform& a, const ColorTransform& b, double t);
    static Matrix20 interpolate(const Matrix20& a, const Matrix20& b, double t);

    // The matrix of the first colour-matrix filter in the list, or identity.
    static Matrix20 colorMatrixOf(const std::vector<BitmapFilter>& filters);
    // Replaces the first colour-matrix filter of the list, or appends one.
    static void setColorMatrix(std::vector<BitmapFilter>& filters, const Matrix20& m);
};

}  // namespace runtime
