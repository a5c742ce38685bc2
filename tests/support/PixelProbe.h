#pragma once
// Pixel counts on screenshots, for tests that check what reached the screen.
#include <cstdint>

#include "runtime/display/BitmapData.h"
#include "runtime/geom/Geom.h"

namespace test {

// Pixels of a rectangle whose colour lies within `tolerance` of rgb
// (Euclidean distance over the three channels).
inline int countNear(const runtime::BitmapData& shot, runtime::Rectangle r, std::uint32_t rgb, int tolerance = 40) {
    int n = 0;
    for (int y = static_cast<int>(r.y); y < static_cast<int>(r.bottom()); ++y)
        for (int x = static_cast<int>(r.x); x < static_cast<int>(r.right()); ++x) {
            std::uint32_t p = shot.getPixel32(x, y);
            int dr = static_cast<int>((p >> 16) & 0xFF) - static_cast<int>((rgb >> 16) & 0xFF);
            int dg = static_cast<int>((p >> 8) & 0xFF) - static_cast<int>((rgb >> 8) & 0xFF);
            int db = static_cast<int>(p & 0xFF) - static_cast<int>(rgb & 0xFF);
            if (dr * dr + dg * dg + db * db < tolerance * tolerance) ++n;
        }
    return n;
}

}  // namespace test
