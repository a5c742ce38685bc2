#pragma once
// A picture for the page benchmarks: a colour ramp seeded per picture, round
// with a transparent surround when `transparent`.
#include <cmath>
#include <cstdint>
#include <vector>

#include "runtime/display/BitmapData.h"

inline runtime::BitmapDataPtr picture(int w, int h, bool transparent, std::uint32_t seed) {
    auto b = runtime::BitmapData::create(w, h, transparent, 0);
    std::vector<std::uint32_t> px(static_cast<std::size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint32_t r = (x * 255 / w + seed * 40) & 0xff, g = (y * 255 / h + seed * 70) & 0xff, bl = (seed * 90) & 0xff;
            std::uint32_t a = 255;
            if (transparent) {
                double dx = (x + 0.5) / w - 0.5, dy = (y + 0.5) / h - 0.5;
                a = std::hypot(dx, dy) < 0.5 ? 255 : 0;
            }
            px[static_cast<std::size_t>(y) * w + x] = a << 24 | r << 16 | g << 8 | bl;
        }
    b->setVector(b->rect(), px);
    return b;
}
