/*
 * Draws small pictures from text rows, asks pixels::opaqueBox for a box inside each, and compares
 * it with the expected one before checking the alpha of the pixels it covers.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/render/Pixels.h"

using namespace runtime;

// The opaque box lets a picture hide what lies under it, so every pixel in it
// must be opaque; a box smaller than it could be only costs drawing.
TEST(Pixels, TheOpaqueBoxHoldsOnlyOpaquePixels) {
    struct Case {
        const char* name;
        std::vector<const char*> rows;  // '#' opaque, '+' half, '.' clear
        pixels::Box expect;
    };
    // The expected box need not be the largest: with the hole, the left column (3 pixels) is
    // expected though the top row alone has 4. "rows narrowing" has two boxes of 6 pixels, 3 by 2
    // from column 1 and 2 by 3 from column 2, and the taller one is pinned.
    const Case cases[] = {
        {"all opaque", {"####", "####"}, {0, 0, 4, 2}},
        {"all clear", {"....", "...."}, {0, 0, 0, 0}},
        {"clear border", {"......", ".####.", ".####.", "......"}, {1, 1, 4, 2}},
        {"soft edge", {"++++", "+##+", "+##+", "++++"}, {1, 1, 2, 2}},
        {"rows narrowing", {"####", ".###", "..##"}, {2, 0, 2, 3}},
        {"a hole narrows the box", {"####", "#..#", "####"}, {0, 0, 1, 3}},
        {"runs that miss each other", {"##..", "..##"}, {0, 0, 2, 1}},
        {"a gap of rows", {"###", "...", "###"}, {0, 0, 3, 1}},
    };
    for (const Case& c : cases) {
        // The width comes from the first row, so a case needs at least one row and rows of equal
        // length.
        const int h = static_cast<int>(c.rows.size()), w = static_cast<int>(std::string(c.rows[0]).size());
        std::vector<std::uint32_t> px(static_cast<std::size_t>(w) * h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const char k = c.rows[y][x];
                px[y * w + x] = k == '#' ? 0xFF336699u : k == '+' ? 0x80112233u : 0u;
            }
        const pixels::Box b = pixels::opaqueBox({px.data(), w, h, w});
        EXPECT_EQ(b.x, c.expect.x) << c.name;
        EXPECT_EQ(b.y, c.expect.y) << c.name;
        EXPECT_EQ(b.w, c.expect.w) << c.name;
        EXPECT_EQ(b.h, c.expect.h) << c.name;
        // An empty box, as for "all clear", runs this loop zero times.
        for (int y = b.y; y < b.y + b.h; ++y)
            for (int x = b.x; x < b.x + b.w; ++x) EXPECT_EQ(px[y * w + x] >> 24, 255u) << c.name << " at " << x << "," << y;
    }
}
