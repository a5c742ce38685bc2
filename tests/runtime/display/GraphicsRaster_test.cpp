#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "runtime/display/GraphicsRaster.h"

using namespace runtime;

namespace {

void square(Graphics& g, std::uint32_t color) {
    g.clear();
    g.beginFill(color);
    g.drawRect(0, 0, 20, 20);
    g.endFill();
}

// The colour at the middle of a raster, without its alpha.
std::uint32_t middle(const RasterContent& rc) {
    cairo_surface_t* s = rc.surface;
    if (!s) return 0;
    cairo_surface_flush(s);
    const unsigned char* row =
        cairo_image_surface_get_data(s) + cairo_image_surface_get_stride(s) * (cairo_image_surface_get_height(s) / 2);
    std::uint32_t px;
    std::memcpy(&px, row + 4 * (cairo_image_surface_get_width(s) / 2), 4);
    return px & 0xFFFFFF;
}

}  // namespace

// A bounce (1, 1.2, 1, 1.2, 1) paints each scale once and shows each scale's
// own raster, until the drawing changes: then nothing of the old drawing is
// shown again, at any scale it had.
TEST(GraphicsRaster, AScaleComeBackToShowsItsRasterAgainUntilTheDrawingChanges) {
    Graphics g;
    square(g, 0xFF0000);
    GraphicsRaster raster;
    const RasterContent* at1 = raster.update(g, 1);
    ASSERT_NE(at1, nullptr);
    const auto v1 = at1->version;
    const Rectangle rect1 = at1->localRect;
    const auto v12 = raster.update(g, 1.2)->version;
    EXPECT_NE(v12, v1);
    for (int bounce = 0; bounce < 2; ++bounce) {
        const RasterContent* back = raster.update(g, 1);
        EXPECT_EQ(back->version, v1) << "bounce " << bounce << ": the raster of scale 1, not painted again";
        EXPECT_EQ(back->localRect, rect1);
        EXPECT_EQ(raster.update(g, 1.2)->version, v12) << "bounce " << bounce;
    }

    square(g, 0x00FF00);
    for (double scale : {1.2, 1.0}) {
        const RasterContent* rc = raster.update(g, scale);
        ASSERT_NE(rc, nullptr);
        EXPECT_NE(rc->version, v1) << scale;
        EXPECT_NE(rc->version, v12) << scale;
        EXPECT_EQ(middle(*rc), 0x00FF00u) << "scale " << scale << " shows the new drawing";
    }
}

// A drawing shown at one scale keeps no spare room; one whose scale changes
// paints into a room that goes when the loop settles, or when the drawing
// becomes empty. A raster kept for coming back to does not share the room:
// it shows its own pixels after the room was painted for other scales.
TEST(GraphicsRaster, ARoomServesAScaleTweenUntilTheLoopSettles) {
    Graphics g;
    g.beginFill(0x00FF00);
    g.drawRect(0, 0, 200, 200);
    g.endFill();
    g.beginFill(0xFF0000);
    g.drawRect(0, 0, 100, 100);
    g.endFill();
    GraphicsRaster raster;
    ASSERT_NE(raster.update(g, 1.4), nullptr);
    ASSERT_NE(raster.update(g, 1.4), nullptr);
    EXPECT_FALSE(raster.holdsRoom()) << "at rest";
    ASSERT_NE(raster.update(g, 1.6), nullptr);
    EXPECT_TRUE(raster.holdsRoom()) << "in a tween";
    GraphicsRaster::releaseRooms();
    EXPECT_FALSE(raster.holdsRoom()) << "settled";

    // Scale 1.2 is painted into the room, kept while 1.1 is shown and 1.4
    // painted into the room again; back on show it has its own pixels: green
    // where 1.4's red corner reaches further.
    GraphicsRaster tween;
    tween.update(g, 1.4);
    const RasterContent* at12 = tween.update(g, 1.2);
    ASSERT_NE(at12, nullptr);
    const auto v12 = at12->version;
    EXPECT_TRUE(tween.holdsRoom());
    tween.update(g, 1.1);
    tween.update(g, 1.4);
    const RasterContent* back = tween.update(g, 1.2);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->version, v12);
    cairo_surface_t* s = back->surface ? back->surface : back->source.lock()->repaint();
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(cairo_image_surface_get_width(s), 240);
    cairo_surface_flush(s);
    std::uint32_t px;
    std::memcpy(&px, cairo_image_surface_get_data(s) + cairo_image_surface_get_stride(s) * 130 + 4 * 130, 4);
    EXPECT_EQ(px, 0xFF00FF00u);

    Graphics empty;
    tween.update(empty, 1);
    EXPECT_FALSE(tween.holdsRoom()) << "nothing to show";
}
