// Frames drawn through damage regions must match frames drawn in full, pixel
// for pixel, whatever changes between them.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Canvas.h"
#include "runtime/display/Bitmap.h"
#include "runtime/display/BitmapData.h"
#include "runtime/display/Sprite.h"

using namespace runtime;

namespace {

// The window holds 64000 pixels. The damage checks below compare rectangle areas with this
// product, and the objects are placed by hand to fit it.
constexpr int kW = 320, kH = 200;
constexpr std::uint32_t kClear = 0x204060;

// Builds a test picture in which nearly every pixel differs from its neighbours, so a copy that is
// off by one pixel shows up in the comparison. The seed shifts the colours so that bitmaps on the
// same page can be told apart.
BitmapDataPtr gradient(int w, int h, bool transparent, std::uint32_t seed) {
    auto b = BitmapData::create(w, h, transparent, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // In a transparent bitmap every seventh diagonal gets alpha 0x80, so blending is
            // tested too; drawing such a pixel twice without clearing first would give a different
            // colour.
            std::uint32_t a = transparent && (x + y) % 7 == 0 ? 0x80 : 0xFF;
            // Red grows with x, green with y, and blue is constant for one seed. The masks wrap
            // each sum into a byte: with seed 2 and w 40, x = 20 gives 127 + 100 = 227 for red,
            // while seed 5 gives 350, wrapped to 94, for blue.
            std::uint32_t rgb = ((x * 255 / w + seed * 50) & 0xff) << 16 | ((y * 255 / h + seed * 90) & 0xff) << 8 | (seed * 70 & 0xff);
            b->setPixel32(x, y, a << 24 | rgb);
        }
    return b;
}

// The centre is at (r, r), so the circle fills the box from 0 to 2r and setX and setY place its
// top left corner rather than its middle.
std::shared_ptr<Shape> disc(std::uint32_t rgb, double r, double alpha = 1) {
    auto s = Shape::create();
    s->graphics().beginFill(rgb, alpha);
    s->graphics().drawCircle(r, r, r);
    return s;
}

// A page with every kind of drawing the compositor has: plain, scaled and
// turned bitmaps, vector shapes, a vector mask, a rectangle mask, filters,
// colour transforms SDL applies and ones it cannot, a cached subtree, a
// scrollRect.
struct Page {
    std::shared_ptr<Sprite> root = Sprite::create();
    // These members are the handles through which the list of changes reaches the objects. Objects
    // that no change needs directly, such as the clipped disc, are held by the tree alone.
    std::shared_ptr<Bitmap> background, hero, turned, changing;
    std::shared_ptr<Sprite> masked, cached, glowing, scrolled;
    std::shared_ptr<Shape> vectorMask, rectMask, tinted, offset;
    // Kept apart from the Bitmap that shows it, so a test can alter the pixels without touching
    // the display object.
    BitmapDataPtr changingPixels;

    Page() {
        background = Bitmap::create(gradient(kW, kH, false, 1));
        root->addChild(background);
        hero = Bitmap::create(gradient(40, 30, true, 2), PixelSnapping::Auto, true);
        hero->setScale(1.3);
        root->addChild(hero);
        turned = Bitmap::create(gradient(30, 30, true, 3), PixelSnapping::Auto, true);
        turned->setX(150);
        turned->setY(40);
        turned->setRotation(20);
        root->addChild(turned);
        changingPixels = gradient(24, 24, false, 4);
        changing = Bitmap::create(changingPixels);
        changing->setX(260);
        changing->setY(20);
        root->addChild(changing);

        masked = Sprite::create();
        masked->addChild(Bitmap::create(gradient(60, 60, false, 5)));
        masked->setX(20);
        masked->setY(110);
        // The mask covers x 25 to 75 and y 115 to 165, inside the 60 x 60 bitmap at (20, 110). It
        // is a child of root like the object it masks, so either one can move without the other.
        vectorMask = disc(0xffffff, 25);
        vectorMask->setX(25);
        vectorMask->setY(115);
        root->addChild(masked);
        root->addChild(vectorMask);
        masked->setMask(vectorMask);

        // Covers x 100 to 150 and y 120 to 150, inside the box of the disc masked by it, which
        // runs from (95, 110) to (155, 170).
        rectMask = Shape::create();
        rectMask->graphics().beginFill(0);
        rectMask->graphics().drawRect(0, 0, 50, 30);
        rectMask->setX(100);
        rectMask->setY(120);
        root->addChild(rectMask);
        auto clipped = disc(0xE0A020, 30);
        clipped->setX(95);
        clipped->setY(110);
        root->addChild(clipped);
        clipped->setMask(rectMask);

        glowing = Sprite::create();
        glowing->addChild(disc(0x30C030, 15));
        glowing->setX(180);
        glowing->setY(120);
        glowing->setFilters({GlowFilter{}, BlurFilter{3, 3, 1}});
        root->addChild(glowing);

        cached = Sprite::create();
        cached->addChild(disc(0xC03030, 12));
        auto inner = disc(0x3030C0, 6);
        inner->setX(6);
        inner->setY(6);
        cached->addChild(inner);
        cached->setCacheAsBitmap(true);
        cached->setX(230);
        cached->setY(140);
        root->addChild(cached);

        tinted = disc(0x808080, 14);
        tinted->setX(60);
        tinted->setY(20);
        root->addChild(tinted);
        offset = disc(0x406080, 10, 0.8);
        offset->setX(110);
        offset->setY(20);
        root->addChild(offset);

        scrolled = Sprite::create();
        scrolled->addChild(Bitmap::create(gradient(80, 50, false, 6)));
        scrolled->setScrollRect(Rectangle{10, 5, 40, 30});
        scrolled->setX(270);
        scrolled->setY(150);
        root->addChild(scrolled);
    }
};

struct Change {
    const char* what;
    // Called before every frame with the frame number, 0 to 5. Frame 0 is included, so a change
    // may already alter the page before its first drawing.
    std::function<void(Page&, int)> apply;
};

}  // namespace

TEST(DamageRegions, FramesDrawnThroughDamageMatchFullFrames) {
    const std::vector<Change> changes = {
        {"nothing", [](Page&, int) {}},
        {"a bitmap moves by whole pixels", [](Page& p, int f) { p.hero->setX(10 + f * 7); p.hero->setY(5 + f * 3); }},
        {"a bitmap moves by fractions", [](Page& p, int f) { p.hero->setX(12.3 + f * 2.7); }},
        {"a turned bitmap turns", [](Page& p, int f) { p.turned->setRotation(20 + f * 13); }},
        {"a bitmap's pixels change", [](Page& p, int f) { p.changingPixels->fillRect({2.0 * f, 3, 6, 6}, 0xFF10E010); }},
        {"a vector mask moves", [](Page& p, int f) { p.vectorMask->setX(25 + f * 4); }},
        {"a masked object moves under its mask", [](Page& p, int f) { p.masked->setY(110 - f * 3); }},
        {"a rectangle mask moves", [](Page& p, int f) { p.rectMask->setX(100 + f * 5); }},
        {"a filter changes", [](Page& p, int f) { p.glowing->setFilters({BlurFilter{1.0 + f, 1.0 + f, 1}}); }},
        {"a cached subtree moves", [](Page& p, int f) { p.cached->setX(230 - f * 9); }},
        {"a cached subtree's child changes", [](Page& p, int f) {
             // Child 1 is the small inner disc, since the large one was added first. At frame 5 it
             // spans 11 to 23, still within the 24 pixels of the large disc, so the subtree's size
             // stays the same and cannot reveal the change.
             p.cached->getChildAt(1)->setX(6 + f);
         }},
        {"a colour SDL applies", [](Page& p, int f) {
             ColorTransform ct;
             ct.redMultiplier = 0.2 * f;
             ct.blueOffset = 20.0 * f;
             p.tinted->setColorTransform(ct);
         }},
        {"a colour SDL cannot apply", [](Page& p, int f) {
             ColorTransform ct;
             // A multiplier above 1 and a negative offset are both beyond SDL's colour modulation,
             // which can only scale a channel down.
             ct.greenMultiplier = 1.5;
             ct.redOffset = -30.0 * f;
             p.offset->setColorTransform(ct);
         }},
        {"alpha fades", [](Page& p, int f) { p.hero->setAlpha(1 - 0.15 * f); }},
        {"a scrollRect scrolls", [](Page& p, int f) { p.scrolled->setScrollRect(Rectangle{10.0 + f * 3, 5, 40, 30}); }},
        {"objects swap depths", [](Page& p, int f) {
             // The swap happens on odd frames and is not undone on even ones, so the order flips
             // at frame 1, back at frame 3 and again at frame 5.
             if (f % 2) p.root->swapChildren(p.hero.get(), static_cast<DisplayObject*>(p.turned.get()));
             p.turned->setX(20 + f * 2);
         }},
        {"an object leaves and comes back", [](Page& p, int f) {
             // The page's own pointer keeps the sprite and its filters alive while it is out of
             // the tree, so the even frames can add the same object again.
             if (f % 2) p.root->removeChild(p.glowing.get());
             else p.root->addChild(p.glowing);
         }},
        {"an object hides", [](Page& p, int f) { p.tinted->setVisible(f % 2 == 0); }},
        {"everything moves", [](Page& p, int f) { p.root->setX(f * 11.0); p.root->setY(-f * 4.0); }},
    };
    for (const auto& change : changes) {
        SCOPED_TRACE(change.what);
        // One page, two windows: the compositors keep their own textures.
        Page page;
        rtest::Canvas damaged(kW, kH), full(kW, kH);
        bool partial = false;
        for (int f = 0; f < 6; ++f) {
            change.apply(page, f);
            // Frame 0 is forced to a full draw because there is no earlier picture to build on.
            // From then on this canvas relies on damage alone, so a region missed in one frame
            // stays wrong in later ones.
            damaged.frame(*page.root, kClear, f == 0);
            full.frame(*page.root, kClear, true);
            // Frame 0 is left out because its redraw was forced. An empty damage list, or a
            // rectangle smaller than the window, proves that the frame was not simply drawn in
            // full, which would make the comparison pass trivially.
            if (f > 0) {
                partial |= damaged.compositor().damage().empty();
                for (const auto& d : damaged.compositor().damage()) partial |= d.w * d.h < kW * kH;
            }
            // The count covers all differing pixels, while the position is stored only for the
            // first, as the counter is still zero then.
            int wrong = 0, firstX = -1, firstY = -1;
            for (int y = 0; y < kH; ++y)
                for (int x = 0; x < kW; ++x)
                    if (damaged.at(x, y) != full.at(x, y) && wrong++ == 0) {
                        firstX = x;
                        firstY = y;
                    }
            // The message is built only on failure, so the position is never read while it is
            // still -1. A failure also ends the whole test, and later changes are not tried.
            ASSERT_EQ(wrong, 0) << "frame " << f << ": first at " << firstX << "," << firstY << std::hex << " 0x"
                                << damaged.at(firstX, firstY) << " for 0x" << full.at(firstX, firstY);
        }
        // Moving the root shifts the background too, so a full redraw is acceptable there. The
        // std::string makes this a comparison of text rather than of pointers.
        if (std::string(change.what) != "everything moves")
            EXPECT_TRUE(partial) << "some frame redrew less than the whole window";
    }
}

TEST(DamageRegions, AFrameRedrawsOnlyWhatChanged) {
    Page page;
    rtest::Canvas canvas(kW, kH);
    canvas.frame(*page.root, kClear, true);
    canvas.frame(*page.root, kClear, false);
    EXPECT_TRUE(canvas.compositor().damage().empty()) << "an unchanged frame draws nothing";

    page.changing->setX(262);  // 24 x 24 moved by 2 pixels
    canvas.frame(*page.root, kClear, false);
    ASSERT_EQ(canvas.compositor().damage().size(), 1u);
    const SDL_Rect d = canvas.compositor().damage()[0];
    // The old place spans x 260 to 284 and the new one 262 to 286, together 26 x 24 = 624 pixels.
    // The limit of 900 leaves room for a small margin, and the two checks below demand that both
    // places are covered.
    EXPECT_LE(d.w * d.h, 30 * 30) << d.x << "," << d.y << " " << d.w << "x" << d.h;
    EXPECT_LE(d.x, 260);
    EXPECT_GE(d.x + d.w, 286);

    // Most of the window changes: one full redraw.
    page.background->setX(1);
    canvas.frame(*page.root, kClear, false);
    ASSERT_EQ(canvas.compositor().damage().size(), 1u);
    EXPECT_EQ(canvas.compositor().damage()[0].w, kW);
    EXPECT_EQ(canvas.compositor().damage()[0].h, kH);

    // A new clear colour repaints everything.
    canvas.frame(*page.root, 0x102030, false);
    EXPECT_EQ(canvas.compositor().damage()[0].w * canvas.compositor().damage()[0].h, kW * kH);
}

TEST(DamageRegions, AVideoPlaneIsRedrawnWithEveryPictureUnderWhatCoversIt) {
    // The plane lies under the list: a half-transparent panel and an opaque
    // bar over part of it, and a shape that moves elsewhere now and then.
    auto root = Sprite::create();
    // The panel lies wholly inside the plane, from (40, 40) to (100, 100), so its blending goes
    // wrong if it is redrawn without the picture beneath. The bar runs past the plane on both
    // sides.
    auto panel = disc(0xFFFFFF, 30, 0.5);
    panel->setX(40);
    panel->setY(40);
    root->addChild(panel);
    auto bar = Shape::create();
    bar->graphics().beginFill(0x802020);
    bar->graphics().drawRect(0, 0, 200, 20);
    bar->setY(120);
    root->addChild(bar);
    auto other = disc(0x20A020, 10);
    other->setX(260);
    root->addChild(other);
    const Rectangle plane{20, 30, 160, 120};

    // Makes a flat picture with full-size luma and chroma halved both ways, 32 x 24 against 16 x
    // 12. Rows have no padding, so each pitch equals its plane's width. Shades of 40 to 200 keep v
    // between 180 and 100.
    auto picture = [](int shade) {
        VideoFrame f;
        f.width = 32;
        f.height = 24;
        f.yPitch = 32;
        f.uvPitch = 16;
        f.y.assign(32 * 24, static_cast<std::uint8_t>(shade));
        f.u.assign(16 * 12, 90);
        f.v.assign(16 * 12, static_cast<std::uint8_t>(200 - shade / 2));
        return f;
    };
    rtest::Canvas damaged(kW, kH), full(kW, kH);
    // One texture per canvas, because an SDL texture can be used only with the renderer that
    // created it.
    VideoTexture damagedPlane, fullPlane;
    // The plane must be drawn between beginFrame and render so that it ends up under the display
    // list. The flush makes SDL run its queued commands before pixels are compared.
    auto draw = [&](rtest::Canvas& c, VideoTexture& t, const VideoFrame& f, std::uint64_t serial, bool all) {
        c.compositor().beginFrame(kClear, all);
        c.compositor().drawVideoPlane(t, f, serial, plane);
        c.compositor().render(*root);
        c.compositor().endFrame();
        SDL_RenderFlush(c.compositor().renderer());
    };
    for (int f = 0; f < 5; ++f) {
        SCOPED_TRACE(f);
        const VideoFrame frame = picture(40 + f * 40);
        // Integer division gives the serials 1, 1, 3, 3, 6. The shade still differs on frames 1
        // and 3, so the serial, not the pixel data, decides whether a picture is new.
        const std::uint64_t serial = 1 + f / 2 * 2 + (f == 4);  // frames 1 and 3 show the picture before again
        // The disc stays outside the plane before and after this move, so frame 3 has damage
        // although its picture is a repeat.
        if (f == 3) other->setY(100);
        draw(damaged, damagedPlane, frame, serial, f == 0);
        draw(full, fullPlane, frame, serial, true);
        int wrong = 0;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) wrong += damaged.at(x, y) != full.at(x, y);
        ASSERT_EQ(wrong, 0);
        if (f == 2) {
            ASSERT_EQ(damaged.compositor().damage().size(), 1u) << "a new picture redraws its plane";
            const SDL_Rect d = damaged.compositor().damage()[0];
            // The plane spans x 20 to 180 and y 30 to 150. The damage must contain all of it, yet
            // stay narrower than the window.
            EXPECT_LE(d.x, 20);
            EXPECT_LE(d.y, 30);
            EXPECT_GE(d.x + d.w, 180);
            EXPECT_GE(d.y + d.h, 150);
            EXPECT_LT(d.w, kW);
        }
        if (f == 1) EXPECT_TRUE(damaged.compositor().damage().empty()) << "the same picture again draws nothing";
    }
    // The textures are given up while the canvases, and with them their renderers, still exist.
    damagedPlane.release();
    fullPlane.release();
}
