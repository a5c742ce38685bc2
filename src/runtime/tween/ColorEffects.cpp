/*
 * Computes tints and colourising matrices, blends between two of either, and reads or writes the
 * colour matrix in a filter list. A tween can take its starting matrix from colorMatrixOf, blend
 * it with interpolate and store the result with setColorMatrix; both list methods pick the first
 * matrix filter, so they work on the same one.
 */
#include "runtime/tween/ColorEffects.h"

#include <algorithm>

namespace runtime {

namespace {
// Luminance weights of linear sRGB.
constexpr double kLumR = 0.212671, kLumG = 0.715160, kLumB = 0.072169;

double lerp(double a, double b, double t) { return a + (b - a) * t; }
}  // namespace

ColorTransform ColorEffects::tint(std::uint32_t rgb, double amount, const ColorTransform& base) {
    amount = std::clamp(amount, 0.0, 1.0);
    ColorTransform ct;
    // For 0xFF8000 at 0.25 the multipliers are 0.75 and the offsets 63.75, 32 and 0. The colour
    // part of base is not used.
    ct.redMultiplier = ct.greenMultiplier = ct.blueMultiplier = 1 - amount;
    ct.redOffset = ((rgb >> 16) & 0xff) * amount;
    ct.greenOffset = ((rgb >> 8) & 0xff) * amount;
    ct.blueOffset = (rgb & 0xff) * amount;
    ct.alphaMultiplier = base.alphaMultiplier;
    ct.alphaOffset = base.alphaOffset;
    return ct;
}

ColorEffects::Matrix20 ColorEffects::identity() { return {1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0}; }

ColorEffects::Matrix20 ColorEffects::colorize(std::uint32_t rgb, double amount) {
    amount = std::clamp(amount, 0.0, 1.0);
    double r = ((rgb >> 16) & 0xff) / 255.0, g = ((rgb >> 8) & 0xff) / 255.0, b = (rgb & 0xff) / 255.0;
    double inv = 1 - amount;
    // Each row makes one output channel from red, green, blue, alpha and a constant. The weights
    // add up to 1, so at amount 1 a white pixel becomes exactly the colour and a grey one a darker
    // shade of it. The last row leaves alpha alone.
    return {inv + amount * r * kLumR, amount * r * kLumG,       amount * r * kLumB,       0, 0,
            amount * g * kLumR,       inv + amount * g * kLumG, amount * g * kLumB,       0, 0,
            amount * b * kLumR,       amount * b * kLumG,       inv + amount * b * kLumB, 0, 0,
            0,                        0,                        0,                        1, 0};
}

ColorTransform ColorEffects::interpolate(const ColorTransform& a, const ColorTransform& b, double t) {
    // The values are matched by position: four multipliers, then four offsets, each in the order
    // red, green, blue, alpha.
    return {lerp(a.redMultiplier, b.redMultiplier, t),     lerp(a.greenMultiplier, b.greenMultiplier, t),
            lerp(a.blueMultiplier, b.blueMultiplier, t),   lerp(a.alphaMultiplier, b.alphaMultiplier, t),
            lerp(a.redOffset, b.redOffset, t),             lerp(a.greenOffset, b.greenOffset, t),
            lerp(a.blueOffset, b.blueOffset, t),           lerp(a.alphaOffset, b.alphaOffset, t)};
}

ColorEffects::Matrix20 ColorEffects::interpolate(const Matrix20& a, const Matrix20& b, double t) {
    Matrix20 m;
    for (std::size_t i = 0; i < m.size(); ++i) m[i] = lerp(a[i], b[i], t);
    return m;
}

ColorEffects::Matrix20 ColorEffects::colorMatrixOf(const std::vector<BitmapFilter>& filters) {
    for (auto& f : filters)
        if (auto* cm = std::get_if<ColorMatrixFilter>(&f)) return cm->matrix;
    // Identity stands for "no effect", so a blend can start from a list without a matrix filter.
    return identity();
}

void ColorEffects::setColorMatrix(std::vector<BitmapFilter>& filters, const Matrix20& m) {
    for (auto& f : filters)
        if (auto* cm = std::get_if<ColorMatrixFilter>(&f)) {
            cm->matrix = m;
            // Stops at the first match; further matrix filters in the list keep their values.
            return;
        }
    filters.push_back(ColorMatrixFilter{m});
}

}  // namespace runtime
