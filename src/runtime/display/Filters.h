#pragma once
// Bitmap filters a display object may carry; the compositor applies them to
// the object's cached raster.
#include <array>
#include <cstdint>
#include <memory>
#include <variant>
#include <vector>

namespace runtime {

struct BlurFilter { double blurX = 4, blurY = 4; int quality = 1; };
struct GlowFilter {
    std::uint32_t color = 0xFF0000; double alpha = 1, blurX = 6, blurY = 6, strength = 2;
    int quality = 1; bool inner = false, knockout = false;
};
struct DropShadowFilter {
    double distance = 4, angle = 45; std::uint32_t color = 0; double alpha = 1, blurX = 4, blurY = 4, strength = 1;
    int quality = 1; bool inner = false, knockout = false, hideObject = false;
};
// 4 x 5 matrix, row-major, offsets in 0..255 like the platform's.
struct ColorMatrixFilter {
    std::array<double, 20> matrix{1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0};
};

using BitmapFilter = std::variant<BlurFilter, GlowFilter, DropShadowFilter, ColorMatrixFilter>;

}  // namespace runtime
