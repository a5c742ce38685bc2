/*
 * Scenes of sprites, shapes and bitmaps are built in memory, drawn by the compositor on an SDL
 * software renderer, and judged by reading pixels back. What a pixel should be comes from
 * worked-out colours, from a second drawing of the same scene on a fresh target, or from SDL
 * itself. Pixels can't show how a picture was made, so many tests also read the compositor's
 * counters of layers, uploads, quads and textures. Those counters add up over draws, so they are
 * reset just before the draw in question. A canvas's render clears the target first, while frame
 * with full off relies on what the last frame left there.
 */
#include <cairo.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "Canvas.h"
#include "runtime/core/Application.h"
#include "runtime/display/GraphicsRaster.h"
#include "runtime/render/Pixels.h"

using namespace runtime;
using rtest::Canvas;
using rtest::near;

namespace {

// Counts how often the compositor asks for its pixels.
class Probe : public DisplayObject {
public:
    int asked = 0;
    // Returning nullptr gives the compositor nothing to draw, so a probe can sit in a scene
    // without changing a pixel. The count alone then tells whether the walk through the tree got
    // as far as this object.
    const RasterContent* rasterContent(double) override {
        ++asked;
        return nullptr;
    }
};

// An expected pixel, in canvas coordinates. The colour carries no alpha; the checks add 0xFF000000
// before comparing, since the target is opaque after its clear.
struct Px { int x, y; std::uint32_t rgb; };

}  // namespace

// The source has four different colours, so a flip, a swap of axes or a turn the wrong way puts
// some colour in the wrong place. Points just outside the picture are listed as white to catch a
// picture that comes out too large or shifted.
TEST(Compositor, BitmapsFollowTheirWholeTransform) {
    struct Case {
        const char* name;
        Matrix m;
        std::vector<Px> expect;
    };
    // The sine and cosine of 45 degrees. Multiplied by two in the eighth turn's matrix, it turns
    // the bitmap and doubles its size in one step.
    const double k = 0.70710678118654752;
    // A matrix is a, b, c, d, tx, ty, with x' = a*x + c*y + tx and y' = b*x + d*y + ty. For the
    // quarter turn that is x' = 2 - y and y' = x: the red texel's centre (0.5, 0.5) goes to (1.5,
    // 0.5), pixel (1, 0), and green's (1.5, 0.5) to (1.5, 1.5), pixel (1, 1).
    std::vector<Case> cases = {
        {"translation", Matrix::translation(2, 1),
         {{2, 1, 0xFF0000}, {3, 1, 0x00FF00}, {2, 2, 0x0000FF}, {3, 2, 0x000000}, {1, 1, 0xFFFFFF}, {4, 2, 0xFFFFFF}}},
        {"scale", Matrix::scaling(2, 2),
         {{0, 0, 0xFF0000}, {1, 1, 0xFF0000}, {2, 0, 0x00FF00}, {0, 3, 0x0000FF}, {3, 3, 0x000000}, {4, 4, 0xFFFFFF}}},
        {"mirrored", Matrix{-1, 0, 0, 1, 2, 0},
         {{0, 0, 0x00FF00}, {1, 0, 0xFF0000}, {0, 1, 0x000000}, {1, 1, 0x0000FF}, {2, 0, 0xFFFFFF}}},
        {"upside down", Matrix{1, 0, 0, -1, 0, 2}, {{0, 0, 0x0000FF}, {1, 0, 0x000000}, {0, 1, 0xFF0000}}},
        {"quarter turn", Matrix{0, 1, -1, 0, 2, 0},
         {{1, 0, 0xFF0000}, {1, 1, 0x00FF00}, {0, 0, 0x0000FF}, {0, 1, 0x000000}, {2, 0, 0xFFFFFF}}},
        {"half turn", Matrix{-1, 0, 0, -1, 2, 2}, {{1, 1, 0xFF0000}, {0, 1, 0x00FF00}, {1, 0, 0x0000FF}, {0, 0, 0x000000}}},
        {"eighth turn", Matrix{2 * k, 2 * k, -2 * k, 2 * k, 4, 0},
         {{4, 2, 0xFF0000}, {0, 0, 0xFFFFFF}, {7, 7, 0xFFFFFF}, {0, 7, 0xFFFFFF}}},
    };
    for (auto& c : cases) {
        Canvas canvas(8, 8);
        auto root = Sprite::create();
        // Snapping is switched off so that the pixels depend on the case's matrix and nothing
        // else.
        auto bmp = Bitmap::create(rtest::quad2x2(), PixelSnapping::Never);
        bmp->setMatrix(c.m);
        root->addChild(bmp);
        canvas.render(*root);
        for (auto& p : c.expect)
            EXPECT_TRUE(near(canvas.at(p.x, p.y), 0xFF000000 | p.rgb, 4))
                << c.name << " at " << p.x << "," << p.y << "\n" << canvas.picture();
    }
}

TEST(Compositor, NestedTransformsCompose) {
    Canvas canvas(8, 8);
    auto root = Sprite::create();
    auto outer = Sprite::create();
    // The child's position is scaled before the parent's is added. Across, the 1 x 1 bitmap at 1
    // covers 2 + 2*1 to 2 + 2*2, so 4 to 6; outer has no y of its own, so down it covers 2 to 4.
    // Had the scale missed the child's position, the red would start at 3.
    outer->setX(2);
    outer->setScale(2);
    auto inner = Bitmap::create(rtest::solid(1, 1, 0xFF0000));
    inner->setX(1);
    inner->setY(1);
    outer->addChild(inner);
    root->addChild(outer);
    canvas.render(*root);
    // inner covers 2 + 2*1 .. 2 + 2*2 on both axes.
    EXPECT_TRUE(near(canvas.at(4, 2), 0xFFFF0000)) << canvas.picture();
    EXPECT_TRUE(near(canvas.at(5, 3), 0xFFFF0000));
    // The pixels right beside the square on its left and right, which pin its width to exactly
    // two.
    EXPECT_TRUE(near(canvas.at(3, 2), 0xFFFFFFFF));
    EXPECT_TRUE(near(canvas.at(6, 3), 0xFFFFFFFF));
}

// Parent and child at 0.5 each give 0.25, so white's green and blue keep three quarters: 255 *
// 0.75 is 191, or 0xBF. The sibling has the same alpha as the child but no faded parent and stays
// at 0.5, giving 127, or 0x7F. Together they show that the parent's alpha reaches its own children
// and does not leak to the next branch.
TEST(Compositor, AlphaMultipliesDownTheTree) {
    Canvas canvas(2, 1);
    auto root = Sprite::create();
    auto parent = Sprite::create();
    parent->setAlpha(0.5);
    auto child = Bitmap::create(rtest::solid(1, 1, 0xFF0000));
    child->setAlpha(0.5);
    parent->addChild(child);
    auto sibling = Bitmap::create(rtest::solid(1, 1, 0xFF0000));
    sibling->setX(1);
    sibling->setAlpha(0.5);
    root->addChild(parent);
    root->addChild(sibling);
    canvas.render(*root);
    EXPECT_TRUE(near(canvas.at(0, 0), 0xFFFFBFBF, 3)) << "a quarter of red over white";
    EXPECT_TRUE(near(canvas.at(1, 0), 0xFFFF7F7F, 3)) << "half of red over white";
}

TEST(Compositor, InvisibleAndTransparentSubtreesAreSkipped) {
    struct Case {
        const char* name;
        // A plain function pointer will do because the lambdas capture nothing; what they change
        // comes in as the parameter.
        void (*setup)(Sprite& parent);
    };
    // Three ways for a parent to show nothing. In each the probe itself stays visible and opaque,
    // so a count of zero means the walk stopped at the parent and spent no work on what is below
    // it.
    Case cases[] = {
        {"invisible", [](Sprite& p) { p.setVisible(false); }},
        {"alpha 0", [](Sprite& p) { p.setAlpha(0); }},
        {"alpha multiplier 0", [](Sprite& p) { ColorTransform ct; ct.alphaMultiplier = 0; p.setColorTransform(ct); }},
    };
    for (auto& c : cases) {
        Canvas canvas(2, 2);
        auto root = Sprite::create();
        auto parent = Sprite::create();
        auto probe = std::make_shared<Probe>();
        parent->addChild(probe);
        root->addChild(parent);
        c.setup(*parent);
        canvas.render(*root);
        EXPECT_EQ(probe->asked, 0) << c.name;
    }
    // A visible probe is asked, an object used as a mask is not drawn as itself.
    Canvas canvas(2, 2);
    auto root = Sprite::create();
    auto probe = std::make_shared<Probe>();
    auto maskProbe = std::make_shared<Probe>();
    root->addChild(probe);
    root->addChild(maskProbe);
    auto masked = Sprite::create();
    root->addChild(masked);
    masked->setMask(maskProbe);
    canvas.render(*root);
    // One render asks a visible probe exactly once. This gives the zeros above their meaning: the
    // same kind of object is reached when nothing above it hides it.
    EXPECT_EQ(probe->asked, 1);
}

// The bitmap is 0x804020, so red 128, green 64, blue 32. Each channel is multiplied, then offset,
// then held to 0 to 255. Whitening gives 128 * 0.5 + 127.5 = 191.5, near 0xC0; the doubled red,
// 256, stops at 0xFF. With alpha multiplier 0 and offset 128 the bitmap lies half transparent over
// white, so red comes to about 191, or 0xBF.
TEST(Compositor, ColourTransformsMultiplyAndOffset) {
    struct Case {
        const char* name;
        ColorTransform parent, own;
        double alpha;
        std::uint32_t expect;
    };
    ColorTransform tintGreen;
    // A tint replaces the colour outright: whatever the bitmap's pixels were, the tint case
    // expects pure green.
    tintGreen.setColor(0x00FF00);
    ColorTransform tintRed;
    tintRed.setColor(0xFF0000);
    ColorTransform tintBlue;
    tintBlue.setColor(0x0000FF);
    // The parent case fixes the order. The child's own tint makes the pixel 255 red first and the
    // parent then halves it to 0x80. The other way round, the tint would cover up the halving and
    // leave 0xFF.
    Case cases[] = {
        {"multipliers", {}, {0.5, 1, 0, 1, 0, 0, 0, 0}, 1, 0xFF404000},
        {"tint", {}, tintGreen, 1, 0xFF00FF00},
        {"whiten halfway", {}, {0.5, 0.5, 0.5, 1, 127.5, 127.5, 127.5, 0}, 1, 0xFFC0A090},
        {"negative offset", {}, {1, 1, 1, 1, -64, 0, 0, 0}, 1, 0xFF404020},
        {"brightening multiplier", {}, {2, 2, 2, 1, 0, 0, 0, 0}, 1, 0xFFFF8040},
        {"alpha offset", {}, {1, 1, 1, 0, 0, 0, 0, 128}, 1, 0xFFBFA090},
        {"parent over child tint", {0.5, 0.5, 0.5, 1, 0, 0, 0, 0}, tintRed, 1, 0xFF800000},
        {"tint at half alpha", {}, tintBlue, 0.5, 0xFF7F7FFF},
    };
    for (auto& c : cases) {
        Canvas canvas(1, 1);
        auto root = Sprite::create();
        auto parent = Sprite::create();
        parent->setColorTransform(c.parent);
        auto bmp = Bitmap::create(rtest::solid(1, 1, 0x804020));
        bmp->setColorTransform(c.own);
        bmp->setAlpha(c.alpha);
        parent->addChild(bmp);
        root->addChild(parent);
        canvas.render(*root);
        EXPECT_TRUE(near(canvas.at(0, 0), c.expect, 3)) << c.name;
    }
}

// Black to white over eight pixels has to rise at each step. Sampled at pixel centres the ramp
// starts near 255 * 0.5 / 8, about 16, and ends near 255 * 7.5 / 8, about 239, which is why the
// end limits are 0x20 and 0xE0 and not pure black and white.
TEST(Compositor, GradientFillRunsAcrossItsBox) {
    Canvas canvas(8, 1);
    auto root = Sprite::create();
    auto shape = Shape::create();
    shape->graphics().beginGradientFill(GradientType::Linear, {0x000000, 0xFFFFFF}, {1, 1}, {0, 255},
                                        Matrix::createGradientBox(8, 1));
    shape->graphics().drawRect(0, 0, 8, 1);
    root->addChild(shape);
    canvas.render(*root);
    // Starts below zero so that a first pixel of pure black still counts as a rise.
    int last = -1;
    for (int x = 0; x < 8; ++x) {
        int v = canvas.at(x, 0) & 0xff;
        EXPECT_GT(v, last) << "at " << x;
        last = v;
    }
    EXPECT_LT(canvas.at(0, 0) & 0xff, 0x20u);
    EXPECT_GT(canvas.at(7, 0) & 0xff, 0xE0u);

    // A vertical box turns the same gradient downwards, with alpha stops.
    Canvas tall(1, 8);
    // Both stops are the same red and differ in alpha alone. White has full blue and red has none,
    // so the blue channel reads directly as transparency: about 239 where alpha is 1/16 at the
    // top, about 16 where it is 15/16 at the bottom.
    auto root2 = Sprite::create();
    auto fade = Shape::create();
    fade->graphics().beginGradientFill(GradientType::Linear, {0xFF0000, 0xFF0000}, {0, 1}, {0, 255},
                                       Matrix::createGradientBox(1, 8, 3.14159265358979 / 2));
    fade->graphics().drawRect(0, 0, 1, 8);
    root2->addChild(fade);
    tall.render(*root2);
    EXPECT_GT(tall.at(0, 0) & 0xff, 0xE0u) << "nearly transparent at the top";
    EXPECT_LT(tall.at(0, 7) & 0xff, 0x20u) << "nearly opaque red at the bottom";
}

TEST(Compositor, BitmapFillScalesWithoutRepeating) {
    // Created opaque with colour 0, so texel 0 is black and texel 1 is set to white. Scaled by
    // four, black covers pixels 0 to 3 and white 4 to 7; pixels 8 to 11 lie past the bitmap's end.
    auto two = BitmapData::create(2, 1, false, 0);
    two->setPixel32(1, 0, 0xFFFFFFFF);
    struct Case { bool smooth; };
    for (bool smooth : {false, true}) {
        Canvas canvas(12, 1);
        auto root = Sprite::create();
        auto shape = Shape::create();
        shape->graphics().beginBitmapFill(two, Matrix::scaling(4, 1), false, smooth);
        shape->graphics().drawRect(0, 0, 12, 1);
        root->addChild(shape);
        // The background is green, so a pixel the fill left bare fails against black and white
        // alike.
        canvas.render(*root, 0xFF00FF00);
        EXPECT_TRUE(near(canvas.at(1, 0), 0xFF000000, 8)) << smooth;
        EXPECT_TRUE(near(canvas.at(6, 0), 0xFFFFFFFF, 8)) << smooth;
        // Pixel 11 is the one that tells the two apart: a repeating fill would be back at the
        // black texel's neighbour or the white one depending on phase, while pixels 8 to 11 as a
        // whole must stay with the last texel when repeating is off.
        EXPECT_TRUE(near(canvas.at(11, 0), 0xFFFFFFFF, 8)) << "the edge carries on instead of repeating";
        // Pixel 4 is the first past the texel edge. Its centre falls at 4.5 / 4 = 1.125 in the
        // bitmap, between the texel centres 0.5 and 1.5, so smoothing mixes in about 62% white.
        // Without smoothing it has to be one texel or the other.
        int mid = canvas.at(4, 0) & 0xff;
        if (smooth) EXPECT_TRUE(mid > 0x20 && mid < 0xE0) << "smoothing blends across the texel edge: " << mid;
        else EXPECT_TRUE(mid == 0 || mid == 0xFF) << mid;
    }
}

// Hit testing and drawing must agree on where a shape is. A black shape on white makes 255 minus
// the blue channel the pixel's coverage, and the point tested is that pixel's centre.
TEST(Compositor, DrawnShapesAgreeWithHitTests) {
    Canvas canvas(9, 9);
    auto root = Sprite::create();
    auto shape = Shape::create();
    shape->graphics().beginFill(0x000000);
    shape->graphics().drawCircle(4.5, 4.5, 3.5);
    shape->graphics().endFill();
    root->addChild(shape);
    canvas.render(*root);
    int checked = 0;
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 9; ++x) {
            int coverage = 255 - static_cast<int>(canvas.at(x, y) & 0xff);
            if (coverage > 64 && coverage < 192) continue;  // edge pixels go either way
            EXPECT_EQ(shape->hitTestPoint(x + 0.5, y + 0.5, true), coverage >= 192) << x << "," << y;
            ++checked;
        }
    // Guards against a loop that skips nearly everything: of the 81 pixels, more than 60 must have
    // been clearly inside or clearly outside.
    EXPECT_GT(checked, 60);

    // An invisible fill draws nothing and still takes the pointer.
    auto ghost = Shape::create();
    ghost->graphics().beginFill(0xFF0000, 0);
    ghost->graphics().drawRect(0, 0, 3, 3);
    root->addChild(ghost);
    canvas.render(*root);
    // The corner stays white although the fill covers it, while the hit test at (1, 1) succeeds
    // and the one at x = 4, outside the 3 x 3 box, does not.
    EXPECT_TRUE(near(canvas.at(0, 0), 0xFFFFFFFF));
    EXPECT_TRUE(ghost->hitTestPoint(1, 1, true));
    EXPECT_FALSE(ghost->hitTestPoint(4, 1, true));
}

TEST(Compositor, QualityChoosesAntialiasing) {
    // Counts the pixels that are neither nearly black nor nearly white. The circle runs from 1.2
    // to 7.8 on both axes, off the pixel borders, so an antialiased outline is bound to leave
    // in-between greys and a hard one leaves none.
    auto edgeValues = [](StageQuality q) {
        Canvas canvas(9, 9);
        auto root = Sprite::create();
        auto shape = Shape::create();
        shape->graphics().beginFill(0x000000);
        shape->graphics().drawCircle(4.5, 4.5, 3.3);
        root->addChild(shape);
        RenderParams p;
        p.quality = q;
        canvas.render(*root, 0xFFFFFFFF, p);
        int partial = 0;
        for (int y = 0; y < 9; ++y)
            for (int x = 0; x < 9; ++x) {
                int v = canvas.at(x, y) & 0xff;
                if (v > 8 && v < 247) ++partial;
            }
        return partial;
    };
    EXPECT_EQ(edgeValues(StageQuality::Low), 0);
    EXPECT_GT(edgeValues(StageQuality::High), 4);
}

TEST(Compositor, RectangleMaskClips) {
    Canvas canvas(4, 4);
    auto root = Sprite::create();
    auto content = Bitmap::create(rtest::solid(4, 4, 0xFF0000));
    auto mask = Shape::create();
    // Drawn as a path, the way converted art draws rectangles; its alpha does not count.
    mask->graphics().beginFill(0, 0.2);
    // The path returns to its first point and outlines x 1 to 3, y 1 to 3. The compositor has to
    // recognise the rectangle from these lines, as drawRect is not used here; zero layers below
    // proves that it did.
    mask->graphics().moveTo(1, 1);
    mask->graphics().lineTo(3, 1);
    mask->graphics().lineTo(3, 3);
    mask->graphics().lineTo(1, 3);
    mask->graphics().lineTo(1, 1);
    root->addChild(content);
    root->addChild(mask);
    content->setMask(mask);
    canvas.render(*root);
    EXPECT_EQ(canvas.compositor().stats().layers, 0u) << "a rectangle mask is a clip";
    EXPECT_TRUE(near(canvas.at(1, 1), 0xFFFF0000)) << canvas.picture();
    EXPECT_TRUE(near(canvas.at(2, 2), 0xFFFF0000));
    EXPECT_TRUE(near(canvas.at(0, 0), 0xFFFFFFFF));
    // Columns and rows 1 and 2 are inside the window. (3, 2) and (2, 3) are the first pixels
    // beyond its right and lower edges.
    EXPECT_TRUE(near(canvas.at(3, 2), 0xFFFFFFFF));
    EXPECT_TRUE(near(canvas.at(2, 3), 0xFFFFFFFF));

    // Moving the mask moves the window.
    mask->setX(1);
    // The window now covers x 2 to 4, with content left where it was: (1, 1) has dropped out of it
    // and (3, 2) has come in.
    canvas.render(*root);
    EXPECT_TRUE(near(canvas.at(1, 1), 0xFFFFFFFF)) << canvas.picture();
    EXPECT_TRUE(near(canvas.at(3, 2), 0xFFFF0000));
}

// A round mask can't be a clip rectangle, so at least one layer is expected. The mask is green at
// 0.3 alpha, yet the content shows in full red inside it: neither the mask's colour nor its alpha
// may reach the result. The circle spans 1 to 7, which leaves pixel (7, 4) outside.
TEST(Compositor, ShapeMaskUsesItsShapeNotItsAlpha) {
    Canvas canvas(8, 8);
    auto root = Sprite::create();
    auto content = Bitmap::create(rtest::solid(8, 8, 0xFF0000));
    auto mask = Shape::create();
    mask->graphics().beginFill(0x00FF00, 0.3);
    mask->graphics().drawCircle(4, 4, 3);
    root->addChild(content);
    root->addChild(mask);
    content->setMask(mask);
    canvas.render(*root);
    EXPECT_GT(canvas.compositor().stats().layers, 0u);
    EXPECT_TRUE(near(canvas.at(4, 4), 0xFFFF0000)) << "full strength inside\n" << canvas.picture();
    EXPECT_TRUE(near(canvas.at(0, 0), 0xFFFFFFFF));
    EXPECT_TRUE(near(canvas.at(7, 7), 0xFFFFFFFF));
    EXPECT_TRUE(near(canvas.at(7, 4), 0xFFFFFFFF));
}

TEST(Compositor, CachedMaskAppliesItsAlpha) {
    // The fading edge of a scrolling view: content and mask holder both cached,
    // the mask a bitmap whose alpha runs from 0 at the top to 1 at the bottom.
    auto fade = BitmapData::create(2, 8, true, 0);
    // The alpha is y * 255 / 7 in whole numbers: 0, 36, 72 and so on up to 255 in the last row.
    // The colour bits stay black, as the mask's alpha is what counts.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 2; ++x) fade->setPixel32(x, y, static_cast<std::uint32_t>(y * 255 / 7) << 24);
    // Both flags change together here, so the two runs compare the alpha mask with the plain shape
    // mask on an otherwise equal scene.
    for (bool cached : {true, false}) {
        Canvas canvas(2, 8);
        auto root = Sprite::create();
        auto content = Sprite::create();
        content->addChild(Bitmap::create(rtest::solid(2, 8, 0xFF0000)));
        auto maskHolder = Sprite::create();
        maskHolder->addChild(Bitmap::create(fade));
        root->addChild(maskHolder);
        root->addChild(content);
        content->setCacheAsBitmap(cached);
        maskHolder->setCacheAsBitmap(cached);
        content->setMask(maskHolder);
        canvas.render(*root);
        if (cached) {
            EXPECT_TRUE(near(canvas.at(0, 0), 0xFFFFFFFF, 3)) << canvas.picture();
            EXPECT_TRUE(near(canvas.at(1, 7), 0xFFFF0000, 3));
            // Red over white leaves green at 255 times one minus the mask's alpha, so green has to
            // fall from row to row. Starting at 256 lets the first row's full 255 pass as a fall.
            int last = 256;
            for (int y = 0; y < 8; ++y) {
                int g = (canvas.at(0, y) >> 8) & 0xff;
                EXPECT_LT(g, last) << "fades in going down, at " << y;
                last = g;
            }
        } else {
            // Without both caches the mask is a shape: the bitmap's whole rectangle.
            for (int y = 1; y < 8; ++y) EXPECT_TRUE(near(canvas.at(0, y), 0xFFFF0000, 3)) << y;
        }
    }
}

TEST(Compositor, ScrollRectShiftsAndClips) {
    // Red, green, blue and an untouched fourth pixel, which is black. The scroll rectangle starts
    // at 1 and is 2 wide, so it keeps green and blue and moves them to the view's origin; with the
    // view at x = 1 they land on pixels 1 and 2.
    auto strip = BitmapData::create(4, 1, false, 0);
    strip->setPixel32(0, 0, 0xFFFF0000);
    strip->setPixel32(1, 0, 0xFF00FF00);
    strip->setPixel32(2, 0, 0xFF0000FF);
    // Drawn directly, through a cache, and through a (round) mask layer.
    for (int variant = 0; variant < 3; ++variant) {
        Canvas canvas(4, 2);
        auto root = Sprite::create();
        auto view = Sprite::create();
        view->addChild(Bitmap::create(strip));
        view->setScrollRect(Rectangle{1, 0, 2, 1});
        view->setX(1);
        root->addChild(view);
        if (variant == 1) view->setCacheAsBitmap(true);
        if (variant == 2) {
            auto round = Shape::create();
            round->graphics().beginFill(0);
            // The ellipse has its centre at (2, 0.5) and radii 2 and 1.5, so it covers the two
            // window pixels completely. The mask forces the layer path without altering the
            // expected colours, and the same checks serve the three variants.
            round->graphics().drawEllipse(0, -1, 4, 3);
            root->addChild(round);
            view->setMask(round);
        }
        canvas.render(*root);
        EXPECT_TRUE(near(canvas.at(0, 0), 0xFFFFFFFF)) << variant << "\n" << canvas.picture();
        EXPECT_TRUE(near(canvas.at(1, 0), 0xFF00FF00)) << variant;
        EXPECT_TRUE(near(canvas.at(2, 0), 0xFF0000FF)) << variant;
        EXPECT_TRUE(near(canvas.at(3, 0), 0xFFFFFFFF)) << variant;
        EXPECT_TRUE(near(canvas.at(1, 1), 0xFFFFFFFF)) << variant;
    }

    // Turned, the window is cut through a layer instead of a clip rectangle.
    Canvas turned(8, 8);
    auto root2 = Sprite::create();
    auto view2 = Sprite::create();
    view2->addChild(Bitmap::create(rtest::solid(8, 8, 0xFF0000)));
    view2->setScrollRect(Rectangle{0, 0, 4, 4});
    view2->setX(4);
    // The turned 4 x 4 window is a diamond with corners at about (4, 0), (6.8, 2.8), (4, 5.7) and
    // (1.2, 2.8). The bitmap below it is 8 x 8 and would reach down past row 7, so white at (4, 7)
    // shows that the cut was made along the turned edges.
    view2->setRotation(45);
    root2->addChild(view2);
    turned.render(*root2);
    EXPECT_TRUE(near(turned.at(4, 2), 0xFFFF0000)) << turned.picture();
    EXPECT_TRUE(near(turned.at(1, 1), 0xFFFFFFFF));
    EXPECT_TRUE(near(turned.at(7, 1), 0xFFFFFFFF));
    EXPECT_TRUE(near(turned.at(4, 7), 0xFFFFFFFF));
}

TEST(Compositor, CacheAsBitmapDrawsOnceUntilTheSubtreeChanges) {
    Canvas canvas(6, 2);
    auto root = Sprite::create();
    auto group = Sprite::create();
    auto a = Bitmap::create(rtest::solid(1, 1, 0xFF0000));
    auto b = Bitmap::create(rtest::solid(1, 1, 0x0000FF));
    b->setX(1);
    group->addChild(a);
    group->addChild(b);
    group->setCacheAsBitmap(true);
    root->addChild(group);
    canvas.render(*root);
    // The first draw has to fill the cache, which counts as one layer. The later steps compare
    // against this after a reset.
    EXPECT_EQ(canvas.compositor().stats().layers, 1u);
    EXPECT_TRUE(near(canvas.at(0, 0), 0xFFFF0000)) << canvas.picture();
    EXPECT_TRUE(near(canvas.at(1, 0), 0xFF0000FF));

    canvas.compositor().resetStats();
    // Position and alpha belong to how the finished picture is placed, not to what is in it. The
    // red pixel moves from 0 to 3 and fades to half over white without the cache being redrawn.
    group->setX(3);
    group->setAlpha(0.5);
    canvas.render(*root);
    EXPECT_EQ(canvas.compositor().stats().layers, 0u) << "moving and fading reuse the cache";
    EXPECT_TRUE(near(canvas.at(0, 0), 0xFFFFFFFF)) << canvas.picture();
    EXPECT_TRUE(near(canvas.at(3, 0), 0xFFFF7F7F, 3));

    canvas.compositor().resetStats();
    // The group is still at x = 3 with half alpha, so b at (1, 1) shows at (4, 1) as half blue
    // over white. (4, 0), where it was before, must be white again, or old cache content would be
    // showing.
    b->setY(1);
    canvas.render(*root);
    EXPECT_EQ(canvas.compositor().stats().layers, 1u) << "a child's change redraws the cache";
    EXPECT_TRUE(near(canvas.at(4, 1), 0xFF7F7FFF, 3)) << canvas.picture();
    EXPECT_TRUE(near(canvas.at(4, 0), 0xFFFFFFFF));

    canvas.compositor().resetStats();
    // A cache made at the old scale would have to be stretched, so with no cache matrix set a
    // change of scale makes it anew.
    group->setScaleX(2);
    canvas.render(*root);
    EXPECT_EQ(canvas.compositor().stats().layers, 1u) << "a new scale redraws the cache";
}

// A cached object whose layer would be nothing but a copy of pixels drawn
// anyway gets no layer, and shows as the layer would have shown it: at the
// layer's whole-pixel offset, edges and all. An invisible second child
// changes no pixel but needs the layer, so it gives the picture to match.
TEST(Compositor, ALayerThatWouldOnlyCopyItsContentIsNotMade) {
    struct Case {
        const char* name;
        bool oneOff;   // a compositor whose renders are one-off bitmap draws
        int leaves;    // visible children of the cached sprite
        double alpha;  // of the cached sprite
        bool filtered;
        std::uint64_t layers;
    };
    // The rows differ from one another in what makes a layer necessary. A lone plain leaf can be
    // drawn straight, but several leaves, a fade or a filter need one. A one-off compositor has no
    // later frame to keep a cache for, so there two unfaded leaves go without a layer as well,
    // while a fade still calls for one.
    const Case cases[] = {
        {"one plain leaf", false, 1, 1, false, 0},
        {"two leaves", false, 2, 1, false, 1},
        {"one faded leaf", false, 1, 0.5, false, 1},
        {"one filtered leaf", false, 1, 1, true, 1},
        {"two leaves in a one-off draw", true, 2, 1, false, 0},
        {"a faded one-off draw", true, 2, 0.5, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each call builds its own canvas, compositor and scene, so no cache or texture passes
        // from one picture to the other and the layer count is that of a single render.
        auto picture = [&](bool withHiddenChild, std::uint64_t& layers) {
            Canvas canvas(12, 8);
            canvas.compositor().setOneOff(c.oneOff);
            auto root = Sprite::create();
            auto cached = Sprite::create();
            auto disc = Shape::create();
            disc->graphics().beginFill(0x2040C0);
            disc->graphics().drawCircle(3, 3, 2.6);
            cached->addChild(disc);
            if (c.leaves > 1) {
                auto square = Bitmap::create(rtest::solid(2, 2, 0xFF0000));
                square->setX(7);
                cached->addChild(square);
            }
            if (withHiddenChild) {
                auto hidden = Bitmap::create(rtest::solid(1, 1, 0x00FF00));
                hidden->setVisible(false);
                cached->addChild(hidden);
            }
            if (c.filtered) cached->setFilters({BlurFilter{2, 2, 1}});
            cached->setCacheAsBitmap(true);
            cached->setAlpha(c.alpha);
            // Fractional offsets on purpose. The layer lands on whole pixels, so a directly drawn
            // disc has to take the same rounding, or its antialiased edge would come out
            // differently.
            cached->setX(1.6);
            cached->setY(0.7);
            root->addChild(cached);
            canvas.render(*root);
            layers = canvas.compositor().stats().layers;
            std::vector<std::uint32_t> px;
            for (int y = 0; y < 8; ++y)
                for (int x = 0; x < 12; ++x) px.push_back(canvas.at(x, y));
            return px;
        };
        std::uint64_t layers = 0, throughLayer = 0;
        const auto straight = picture(false, layers);
        const auto reference = picture(true, throughLayer);
        EXPECT_EQ(layers, c.layers);
        // The hidden child forces the layer except in an unfaded one-off draw, where several
        // children may still be drawn straight. In that case both pictures are made without a
        // layer and have to agree all the same.
        EXPECT_EQ(throughLayer, c.oneOff && c.alpha == 1 ? 0u : 1u);
        for (std::size_t i = 0; i < straight.size(); ++i)
            EXPECT_TRUE(near(straight[i], reference[i], 1)) << "pixel " << i % 12 << "," << i / 12;
    }
}

TEST(Compositor, AFrameWhereNothingChangedUploadsNothing) {
    Canvas canvas(64, 32);
    auto root = Sprite::create();
    auto shared = rtest::solid(8, 8, 0x336699);
    for (int i = 0; i < 6; ++i) {
        // The six bitmaps share one BitmapData but have their own positions and angles from 0 to
        // 75 degrees. Textures follow the data, not the objects that show it.
        auto b = Bitmap::create(shared, PixelSnapping::Never, true);
        b->setX(i * 9);
        b->setRotation(i * 15);
        root->addChild(b);
    }
    auto shape = Shape::create();
    shape->graphics().beginFill(0xFF0000, 0.5);
    shape->graphics().drawRoundRect(2, 2, 20, 10, 4);
    root->addChild(shape);
    auto cached = Sprite::create();
    cached->graphics().beginFill(0x00FF00);
    cached->graphics().drawCircle(40, 20, 6);
    cached->setCacheAsBitmap(true);
    cached->setFilters({GlowFilter{}});
    root->addChild(cached);
    ColorTransform tint;
    tint.setColor(0x00FF00);
    shape->setColorTransform(tint);

    canvas.render(*root);
    EXPECT_GT(canvas.compositor().stats().uploads, 0u);
    // The shared bitmap accounts for one texture, which leaves three for the shape and the cached,
    // filtered circle.
    EXPECT_EQ(canvas.compositor().textureCount(), 4u) << "one texture for the shared bitmap";
    // Steady frames still draw their eight quads but send no pixels and build no layers. The
    // colour transform and the glow are part of the scene so that their results have to be kept
    // too.
    for (int frame = 0; frame < 3; ++frame) {
        canvas.compositor().resetStats();
        canvas.render(*root);
        EXPECT_EQ(canvas.compositor().stats().uploads, 0u);
        EXPECT_EQ(canvas.compositor().stats().layers, 0u);
        EXPECT_EQ(canvas.compositor().stats().quads, 8u) << "six bitmaps, the flat-coloured shape, the cached circle";
    }
    // Moving things is not a change of pixels either.
    root->getChildAt(0)->setX(30);
    cached->setY(3);
    canvas.compositor().resetStats();
    canvas.render(*root);
    EXPECT_EQ(canvas.compositor().stats().uploads, 0u);
    // New pixels are.
    shared->setPixel32(0, 0, 0xFFFFFFFF);
    // One changed pixel costs one upload, not six, since the six bitmaps show the same data.
    canvas.compositor().resetStats();
    canvas.render(*root);
    EXPECT_EQ(canvas.compositor().stats().uploads, 1u);
}

// The software renderer's kept copy of a scaled picture gives the pixels SDL
// gives stretching the same texture itself, for a smoothed picture inside
// the target and for sharp and smoothed ones crossing its edge; moving it a
// whole pixel or drawing it again makes no new copy.
TEST(Compositor, AScaledPictureKeptOnTheSoftwareRendererMatchesSdlStretchingIt) {
    struct Case { const char* name; bool smooth; double x, y, scale; };
    // At 1.7 the 13 x 9 picture is about 22 x 15 and fits the 48 x 32 target. The second case
    // starts at x = -5 and is cut on the left. The third reaches from 30 to about 51 and begins at
    // y = -3, so it is cut at the right and the top.
    const Case cases[] = {{"smooth inside", true, 3, 2, 1.7}, {"smooth across the edge", true, -5, 4, 2.3},
                          {"sharp across the edge", false, 30, -3, 1.6}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto data = BitmapData::create(13, 9, true, 0);
        // Two kinds of pixel with alpha 0xC0 and 0x80, varied by column or row. Nothing is opaque,
        // so the comparison also covers blending, and a pixel taken from the wrong place shows up.
        for (int y = 0; y < 9; ++y)
            for (int x = 0; x < 13; ++x)
                data->setPixel32(x, y, (x * 37 + y * 11) % 3 ? 0xC0FF2040u + (x << 8) : 0x80104080u + (y << 16));
        Canvas canvas(48, 32);
        auto root = Sprite::create();
        auto b = Bitmap::create(data, PixelSnapping::Never, c.smooth);
        b->setX(c.x);
        b->setY(c.y);
        b->setScale(c.scale);
        b->setAlpha(0.8);
        root->addChild(b);
        canvas.frame(*root, 0x203040, true);
        EXPECT_EQ(canvas.compositor().stats().uploads, 2u) << "the picture and its scaled copy";

        // SDL's own stretch of the same straight-alpha pixels, same blend and tint.
        SDL_Surface* ref = SDL_CreateRGBSurfaceWithFormat(0, 48, 32, 32, SDL_PIXELFORMAT_ARGB8888);
        SDL_Renderer* r = SDL_CreateSoftwareRenderer(ref);
        SDL_SetRenderDrawColor(r, 0x20, 0x30, 0x40, 255);
        SDL_RenderClear(r);
        // getPixel32 gives colours not multiplied by alpha, which is what SDL's standard blend
        // mode expects of a texture.
        std::vector<std::uint32_t> straight;
        for (int y = 0; y < 9; ++y)
            for (int x = 0; x < 13; ++x) straight.push_back(data->getPixel32(x, y));
        SDL_Texture* t = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, 13, 9);
        SDL_UpdateTexture(t, nullptr, straight.data(), 13 * 4);
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(t, c.smooth ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
        // The bitmap's alpha of 0.8 as a byte: 0.8 * 255 is 204.
        SDL_SetTextureAlphaMod(t, 204);
        // Both edges are rounded and the size is their difference, not a rounded size. In the
        // first case x runs from 3 to 25.1, so 3 to 25, width 22, and y from 2 to 17.3, so 2 to
        // 17, height 15.
        const SDL_FRect dst{float(std::round(c.x)), float(std::round(c.y)), float(std::round(c.x + 13 * c.scale) - std::round(c.x)),
                            float(std::round(c.y + 9 * c.scale) - std::round(c.y))};
        SDL_RenderCopyF(r, t, nullptr, &dst);
        SDL_RenderFlush(r);
        // Alpha is masked off and the colours must match exactly, with no tolerance.
        int differing = 0;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 48; ++x)
                if ((canvas.at(x, y) & 0xFFFFFF) != (static_cast<const std::uint32_t*>(ref->pixels)[y * (ref->pitch / 4) + x] & 0xFFFFFF))
                    ++differing;
        EXPECT_EQ(differing, 0) << canvas.picture();
        SDL_DestroyTexture(t);
        SDL_DestroyRenderer(r);
        SDL_FreeSurface(ref);

        canvas.compositor().resetStats();
        // A whole pixel keeps the picture's phase and rounded size, so the kept copy still fits.
        // Two frames follow: the one that shows the move and one in which nothing changed.
        b->setX(c.x + 1);
        canvas.frame(*root, 0x203040, false);
        canvas.frame(*root, 0x203040, false);
        EXPECT_EQ(canvas.compositor().stats().uploads, 0u) << "no new copy for a move or a second frame";
    }
}

// A scaled copy's texture outlives its picture and serves the next one: a
// picture drawn faded and then dropped leaves neither its fade nor its pixels
// in the next picture's copy.
TEST(Compositor, TheNextScaledPictureGetsNothingOfTheLastOnesCopy) {
    // The seed changes the pattern but not the size or the opaque alpha, so pictures 1 and 5 are
    // easy to tell apart while their scaled copies have equal dimensions.
    auto picture = [](std::uint32_t seed) {
        auto data = BitmapData::create(13, 9, true, 0);
        for (int y = 0; y < 9; ++y)
            for (int x = 0; x < 13; ++x) data->setPixel32(x, y, 0xFF000000u | ((x * 37 + y * 11 + seed) * 0x010307u & 0xFFFFFF));
        return data;
    };
    auto scaled = [](const std::shared_ptr<BitmapData>& data, double alpha) {
        auto b = Bitmap::create(data, PixelSnapping::Never, true);
        b->setX(3);
        b->setY(2);
        b->setScale(1.7);
        b->setAlpha(alpha);
        return b;
    };
    // What the second picture looks like on a compositor that has drawn nothing before it.
    Canvas alone(48, 32);
    auto expected = Sprite::create();
    expected->addChild(scaled(picture(5), 1));
    alone.frame(*expected, 0x203040, true);

    Canvas canvas(48, 32);
    auto root = Sprite::create();
    {
        // The block drops the test's own reference at its end, after the root has let go of the
        // bitmap. By the next frame nothing holds the faded picture or its data any more.
        auto faded = scaled(picture(1), 0.3);
        root->addChild(faded);
        canvas.frame(*root, 0x203040, true);
        root->removeChild(faded.get());
    }
    canvas.frame(*root, 0x203040, true);  // the faded picture's textures go
    // Same place and scale as the faded one, so a kept texture would fit it exactly. That is the
    // situation in which leftover pixels or a leftover 0.3 alpha would show.
    root->addChild(scaled(picture(5), 1));
    canvas.frame(*root, 0x203040, true);
    int differing = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 48; ++x) differing += canvas.at(x, y) != alone.at(x, y);
    EXPECT_EQ(differing, 0) << canvas.picture();
}

TEST(Compositor, TexturesOfDroppedRastersAreFreed) {
    Canvas canvas(4, 4);
    auto root = Sprite::create();
    auto b = Bitmap::create(rtest::solid(2, 2, 0xFF0000));
    root->addChild(b);
    canvas.render(*root);
    EXPECT_EQ(canvas.compositor().textureCount(), 1u);
    // Two references have to go: the root's and the local one. The bitmap holds the last reference
    // to its data, so after both the raster is gone, and the render that follows is expected to
    // have freed its texture.
    root->removeChild(b.get());
    b.reset();
    canvas.render(*root);
    EXPECT_EQ(canvas.compositor().textureCount(), 0u);
}

TEST(Compositor, APictureTakingOverTheTextureOfOneGoneShowsOnlyItsOwnPixels) {
    // Large enough to take over a texture; the same size as the one it replaces.
    constexpr int W = 300, H = 260;
    auto banded = [](std::uint32_t top, std::uint32_t bottom) {
        auto data = BitmapData::create(W, H, false, top);
        // The lower half begins at H / 2 = 130. Two bands make a half-updated texture visible,
        // which a single colour might not.
        data->fillRect(Rectangle{0, H / 2, W, H - H / 2}, 0xFF000000u | bottom);
        return data;
    };
    Canvas canvas(W + 20, H + 20);
    auto root = Sprite::create();
    auto place = [&](const std::shared_ptr<BitmapData>& data) {
        auto b = Bitmap::create(data);
        b->setX(10);
        b->setY(10);
        root->addChild(b);
        return b;
    };
    auto old = place(banded(0xFF0000, 0x0000FF));
    canvas.frame(*root, 0xFFFFFF, true);
    // Swapped within one frame, the old picture's texture still there; the
    // frame after it draws only what changed.
    root->removeChild(old.get());
    // The old bitmap is destroyed and its successor placed with no frame between them, so the
    // compositor meets both changes at once, at the same position and size.
    old.reset();
    place(banded(0x00FF00, 0xFFFF00));
    canvas.frame(*root, 0xFFFFFF, false);
    // The picture covers x 10 to 309 and y 10 to 269, with the colours changing at y = 140. The
    // points are its corners and one pixel inside each band; red or blue at one of them would come
    // from the old picture. The last point is background.
    const std::vector<Px> want = {{10, 10, 0x00FF00}, {W + 9, 10, 0x00FF00},   {160, 100, 0x00FF00},
                                  {10, H + 9, 0xFFFF00}, {W + 9, H + 9, 0xFFFF00}, {160, 200, 0xFFFF00},
                                  {5, 5, 0xFFFFFF}};
    for (const auto& p : want) EXPECT_TRUE(near(canvas.at(p.x, p.y), 0xFF000000u | p.rgb)) << p.x << "," << p.y;
    EXPECT_EQ(canvas.compositor().textureCount(), 1u);
}

// While a page is read aloud the next turn comes some seconds later: the
// last turn's full-stage textures wait for it, but not at rest.
TEST(Compositor, AFullStagePictureThatWentLeavesItsTextureAWhileForTheNext) {
    // Declared before the canvas, so it is destroyed after it: the compositor goes while the
    // scheduler its timer sits in still exists. The manual clock lets the test pass time by
    // stepping.
    Application app({}, std::make_unique<ManualClock>());
    constexpr int SIDE = 1024;
    Canvas canvas(8, 8);
    auto root = Sprite::create();
    auto show = [&](std::uint32_t rgb) {
        auto b = Bitmap::create(rtest::solid(SIDE, SIDE, rgb));
        // The picture is centred on the canvas's corner and reaches 512 pixels each way, so the
        // small canvas lies wholly inside it. The texture is full size though the target is 8 x 8.
        b->setX(-SIDE / 2);
        b->setY(-SIDE / 2);
        root->addChild(b);
        canvas.frame(*root, 0xFFFFFF, true);
        return b;
    };
    // Takes the pointer by reference so that the caller's own hold is dropped too. The frame
    // afterwards is what lets the compositor notice that the picture has gone and set its texture
    // aside.
    auto gone = [&](std::shared_ptr<Bitmap>& b) {
        root->removeChild(b.get());
        b.reset();
        canvas.frame(*root, 0xFFFFFF, true);
    };
    auto page = show(0xFF0000);
    gone(page);
    EXPECT_EQ(canvas.compositor().spareCount(), 1u);
    // Ten steps must not use up the spare's time, while the sixteen further down must. The zero
    // right after the next picture is shown means that the spare was taken for it, not that it had
    // expired.
    for (int i = 0; i < 10; ++i) app.step(1000);
    page = show(0x00FF00);  // a narrated page later, the next page's picture
    EXPECT_EQ(canvas.compositor().spareCount(), 0u);
    EXPECT_TRUE(near(canvas.at(4, 4), 0xFF00FF00u)) << std::hex << canvas.at(4, 4);
    gone(page);
    EXPECT_EQ(canvas.compositor().spareCount(), 1u);
    // Nothing drawn after: it goes all the same.
    for (int i = 0; i < 16; ++i) app.step(1000);
    EXPECT_EQ(canvas.compositor().spareCount(), 0u);
    // At rest it goes at once, and so does its timer: a resting loop is
    // not woken for it later.
    const std::size_t calls = app.scheduler().pendingCount();
    page = show(0x0000FF);
    gone(page);
    // An assertion that stops the test, because without a spare here the release below would have
    // nothing to prove.
    ASSERT_EQ(canvas.compositor().spareCount(), 1u);
    canvas.compositor().releaseIdle();
    EXPECT_EQ(canvas.compositor().spareCount(), 0u);
    EXPECT_EQ(app.scheduler().pendingCount(), calls);
}

namespace {

// A picture of bands, every pixel its own: any pixel out of place shows.
std::shared_ptr<BitmapData> banded(int w, int h, bool softEdge) {
    // softEdge also makes the bitmap transparent, which the 0x80 border needs; without it the data
    // is opaque.
    auto data = BitmapData::create(w, h, softEdge, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const bool edge = softEdge && (x == 0 || y == 0 || x == w - 1 || y == h - 1);
            // Red steps by 7 per column and green by 5 per row, modulo 256. Both steps are odd, so
            // the values repeat only after 256 columns or rows, and a shift by one pixel changes
            // the colour.
            data->setPixel32(x, y, (edge ? 0x80000000u : 0xFF000000u) | ((x * 7 & 0xFF) << 16) | ((y * 5 & 0xFF) << 8) | 0x40);
        }
    return data;
}

// Copies row by row and takes just the visible width, so padding at the end of a row stays out and
// two results can be compared index by index. The copy outlives the surface, which the caller
// still has to destroy.
std::vector<std::uint32_t> pixelsIn(cairo_surface_t* s) {
    pixels::View v = pixels::viewOf(s);
    std::vector<std::uint32_t> out;
    for (int y = 0; y < v.height; ++y) out.insert(out.end(), v.row(y), v.row(y) + v.width);
    return out;
}

}  // namespace

// A one-off draw's bottom picture, opaque where it lands and one pixel to
// one pixel, goes into the target as it is, with no texture made; the
// picture comes out as the texture's copy makes it, with what is drawn over it.
TEST(Compositor, AOneOffDrawWritesItsOpaqueBottomPictureWithoutATexture) {
    constexpr int W = 320, H = 300;
    struct Case {
        const char* name;
        int x, y, w, h;
        double scale;
        bool softEdge;    // a border of half-transparent pixels
        bool under;       // something drawn before it
        bool clipped;     // the draw's clip rectangle
        bool written;     // no texture for it
    };
    // A picture may be written directly if it is unscaled, has nothing below it and is opaque
    // where it lands. The bleeding case starts at -1 and is two pixels larger than the target, so
    // its half-transparent border falls outside and the visible part is opaque. The last three
    // cases each break one of these conditions.
    const Case cases[] = {
        {"inside the target", 7, 5, 300, 280, 1, false, false, false, true},
        {"bleeding past it with soft edges", -1, -1, W + 2, H + 2, 1, true, false, false, true},
        {"clipped", 7, 5, 300, 280, 1, false, false, true, true},
        {"soft edges on show", 3, 3, 300, 280, 1, true, false, false, false},
        {"scaled", 2, 2, 150, 140, 2, false, false, false, false},
        {"over something else", 4, 4, 300, 280, 1, false, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto art = banded(c.w, c.h, c.softEdge);
        auto draw = [&](bool oneOff, std::size_t& textures) {
            // The canvas only supplies a renderer. The picture goes to the W x H surface that
            // renderToSurface returns, which belongs to the caller and is destroyed after its
            // pixels are copied.
            Canvas canvas(8, 8);
            canvas.compositor().setOneOff(oneOff);
            auto root = Sprite::create();
            if (c.under) {
                auto fill = Shape::create();
                fill->graphics().beginFill(0x00FF00);
                fill->graphics().drawRect(0, 0, 20, 20);
                root->addChild(fill);
            }
            auto picture = Bitmap::create(art);
            picture->setX(c.x);
            picture->setY(c.y);
            picture->setScaleX(c.scale);
            picture->setScaleY(c.scale);
            root->addChild(picture);
            auto over = Shape::create();
            over->graphics().beginFill(0xFF0000, 0.5);
            // Half-transparent and drawn last, so the result depends on the picture already being
            // in the target when this is blended over it.
            over->graphics().drawRect(40, 30, 50, 40);
            root->addChild(over);
            RenderParams params;
            if (c.clipped) params.clip = Rectangle{10, 12, 200, 150};
            cairo_surface_t* s = canvas.compositor().renderToSurface(*root, params, W, H);
            EXPECT_NE(s, nullptr);
            textures = canvas.compositor().textureCount();
            auto px = s ? pixelsIn(s) : std::vector<std::uint32_t>{};
            if (s) cairo_surface_destroy(s);
            return px;
        };
        std::size_t oneOffTextures = 0, textures = 0;
        // The same scene with the shortcut available and without it. The pixels have to be
        // identical, and where the picture was written directly the one-off draw must end with
        // exactly one texture fewer.
        const auto written = draw(true, oneOffTextures);
        const auto copied = draw(false, textures);
        ASSERT_EQ(written.size(), copied.size());
        std::size_t differ = 0;
        for (std::size_t i = 0; i < written.size(); ++i) differ += written[i] != copied[i];
        EXPECT_EQ(differ, 0u);
        EXPECT_EQ(oneOffTextures + (c.written ? 1 : 0), textures);
    }
}

// A page turn's captures come one after another, some seconds and a few
// small draws apart: the full-stage target and texture of one serve the
// next, though the page before still stands in the book; they go on time.
TEST(Compositor, OneOffDrawsPassTheirFullStageTargetAndTextureOn) {
    Application app({}, std::make_unique<ManualClock>());
    constexpr int W = 1100, H = 1000;
    // As the bitmap draws' own compositor is made: textures kept for two draws.
    SDL_Surface* anchor = SDL_CreateRGBSurfaceWithFormat(0, 1, 1, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(anchor);
    ASSERT_NE(renderer, nullptr);
    // Held by pointer so that it can be destroyed by hand before its renderer at the end of the
    // test.
    auto owned = std::make_unique<Compositor>(renderer, 2);
    Compositor& draws = *owned;
    draws.setOneOff(true);
    // Soft-edged all over, so that each needs a texture.
    auto page = [&](std::uint32_t rgb) { return Bitmap::create(BitmapData::create(W, H, true, 0x80000000u | rgb)); };
    auto capture = [&](DisplayObject& o, int w, int h) {
        cairo_surface_t* s = draws.renderToSurface(o, {}, w, h);
        // Cairo's pixels are multiplied by alpha, so a page of full red at alpha 0x80 reads back
        // as 0x80800000. A failed draw gives 0, which the colour checks then reject.
        const std::uint32_t centre = s ? pixels::viewOf(s).at(w / 2, h / 2) : 0;
        if (s) cairo_surface_destroy(s);
        return centre;
    };
    auto first = page(0xFF0000), second = page(0x0000FF);
    EXPECT_TRUE(near(capture(*first, W, H), 0x80800000u, 1));
    // Noted after the first page. The second page and the first one drawn again must add one
    // upload each; a smaller rise would mean that the first page had kept its texture.
    const std::uint64_t uploads = draws.stats().uploads;
    EXPECT_TRUE(near(capture(*second, W, H), 0x80000080u, 1));
    // The first page's texture went to the second: drawn again, it uploads again, its own pixels.
    EXPECT_TRUE(near(capture(*first, W, H), 0x80800000u, 1));
    EXPECT_EQ(draws.stats().uploads, uploads + 2);
    auto dot = Bitmap::create(rtest::solid(4, 4, 0x00FF00));
    // More small draws than the two for which textures are kept. The large target and a spare must
    // survive them, or the next full page would have to allocate again.
    for (int i = 0; i < 5; ++i) capture(*dot, 4, 4);
    EXPECT_EQ(draws.largeTargetCount(), 1u);
    EXPECT_GE(draws.spareCount(), 1u);
    EXPECT_TRUE(near(capture(*second, W, H), 0x80000080u, 1));
    for (int i = 0; i < 5; ++i) capture(*dot, 4, 4);
    draws.freeLargeIdleTargets();
    draws.freeSpareTextures();
    EXPECT_EQ(draws.largeTargetCount(), 0u);
    EXPECT_EQ(draws.spareCount(), 0u);
    // The compositor goes first, while the renderer its textures were made with still exists; the
    // renderer then goes before the surface it draws on.
    owned.reset();
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(anchor);
}

TEST(Compositor, FiltersDrawAroundCachedRasters) {
    // The scene is gone when the lambda returns and the canvas keeps the pixels. The square covers
    // 4 to 6 on both axes, which leaves room around it for the filter's spill.
    auto scene = [](BitmapFilter f, Canvas& canvas) {
        auto root = Sprite::create();
        auto s = Sprite::create();
        s->graphics().beginFill(0xFF0000);
        s->graphics().drawRect(4, 4, 2, 2);
        s->setFilters({f});
        root->addChild(s);
        canvas.render(*root);
    };
    {
        Canvas canvas(10, 10);
        scene(GlowFilter{0x0000FF, 1, 4, 4, 2, 1, false, false}, canvas);
        EXPECT_TRUE(near(canvas.at(4, 4), 0xFFFF0000, 3)) << canvas.picture();
        std::uint32_t beside = canvas.at(3, 4);
        // Over white, a blue glow takes away red and leaves blue full, so low red together with
        // high blue means glow and not just a grey edge.
        EXPECT_LT((beside >> 16) & 0xff, 0xF0u) << "blue glow next to the square";
        EXPECT_GT(beside & 0xff, 0xF0u);
        EXPECT_TRUE(near(canvas.at(0, 0), 0xFFFFFFFF, 3));
    }
    {
        Canvas canvas(10, 10);
        // Distance 3 at angle 0 with no blur puts a sharp copy of the square at x 7 to 9. Pixel
        // (8, 4) is inside it, and (3, 4), on the other side, must stay white.
        scene(DropShadowFilter{3, 0, 0x000000, 1, 0, 0, 1, 1, false, false, false}, canvas);
        EXPECT_TRUE(near(canvas.at(5, 5), 0xFFFF0000, 3)) << canvas.picture();
        EXPECT_TRUE(near(canvas.at(8, 4), 0xFF000000, 3)) << "shadow three pixels to the right";
        EXPECT_TRUE(near(canvas.at(3, 4), 0xFFFFFFFF, 3));
    }
    {
        Canvas canvas(10, 10);
        scene(BlurFilter{4, 4, 1}, canvas);
        // Green is 0 in the red square and 255 in the white around it. A blur brings the centre
        // above 0 and the pixel two columns outside below 255.
        std::uint32_t centre = canvas.at(4, 4), outside = canvas.at(2, 4);
        EXPECT_LT((centre >> 8) & 0xff, 0xF0u);
        EXPECT_GT((centre >> 8) & 0xff, 0x10u) << "the square is spread out";
        EXPECT_LT((outside >> 8) & 0xff, 0xFFu);
    }
    {
        Canvas canvas(10, 10);
        // Red into green through the colour matrix.
        scene(ColorMatrixFilter{{0, 0, 0, 0, 0,  1, 0, 0, 0, 0,  0, 0, 0, 0, 0,  0, 0, 0, 1, 0}}, canvas);
        EXPECT_TRUE(near(canvas.at(4, 4), 0xFF00FF00, 3)) << canvas.picture();
    }
}

TEST(Compositor, DrawIntoABitmapWithAMatrix) {
    auto target = BitmapData::create(6, 6, true, 0);
    auto src = Sprite::create();
    src->addChild(Bitmap::create(rtest::quad2x2()));
    src->setX(100);  // the source's own transform is left out
    src->setAlpha(0.1);
    // The scale is 2 and the shift 1, so red covers 1 to 3, green starts at x = 3, blue at y = 3,
    // and the picture ends at 5. Pixels 0 and 5 lie just outside and stay transparent. Had the
    // sprite's own x of 100 counted, nothing would have landed in the target.
    target->draw(*src, Matrix{2, 0, 0, 2, 1, 1});
    EXPECT_EQ(target->getPixel32(0, 0), 0u);
    EXPECT_EQ(target->getPixel32(1, 1), 0xFFFF0000u);
    EXPECT_EQ(target->getPixel32(2, 2), 0xFFFF0000u);
    EXPECT_EQ(target->getPixel32(3, 1), 0xFF00FF00u);
    EXPECT_EQ(target->getPixel32(1, 4), 0xFF0000FFu);
    EXPECT_EQ(target->getPixel32(4, 4), 0xFF000000u);
    EXPECT_EQ(target->getPixel32(5, 5), 0u);

    // Clip rectangle and colour transform; what was there stays outside the clip.
    auto onto = BitmapData::create(4, 1, false, 0xFFFFFF);
    auto red = Sprite::create();
    red->addChild(Bitmap::create(rtest::solid(4, 1, 0xFF0000)));
    ColorTransform half;
    half.alphaMultiplier = 0.5;
    // The clip covers pixels 1 and 2, and half-transparent red over white gives 0xFF7F7F there.
    // Pixels 0 and 3 are covered by the source but not by the clip, so they keep their white.
    onto->draw(*red, {}, half, Rectangle{1, 0, 2, 1});
    EXPECT_EQ(onto->getPixel32(0, 0), 0xFFFFFFFFu);
    EXPECT_TRUE(near(onto->getPixel32(1, 0), 0xFFFF7F7F, 3)) << std::hex << onto->getPixel32(1, 0);
    EXPECT_TRUE(near(onto->getPixel32(2, 0), 0xFFFF7F7F, 3));
    EXPECT_EQ(onto->getPixel32(3, 0), 0xFFFFFFFFu);

    // Drawing a bitmap, and drawing a bitmap into itself.
    auto copy = BitmapData::create(2, 2, true, 0);
    copy->draw(rtest::quad2x2());
    EXPECT_EQ(copy->getPixel32(1, 1), 0xFF000000u);
    // Source and target are the same bitmap. Shifted by one, the red from (0, 0) replaces the
    // green at (1, 0).
    copy->draw(copy, Matrix::translation(1, 0));
    EXPECT_EQ(copy->getPixel32(1, 0), 0xFFFF0000u);
}

TEST(Compositor, DrawScalesDownWithSmoothing) {
    // A 4 x 1 black and white stripe drawn at half size: smoothing averages pairs.
    auto stripes = BitmapData::create(4, 1, false, 0);
    stripes->setPixel32(1, 0, 0xFFFFFFFF);
    stripes->setPixel32(3, 0, 0xFFFFFFFF);
    auto target = BitmapData::create(2, 1, false, 0xFF0000);
    // The two empty optionals leave out the colour transform and the clip. Half size puts one
    // black and one white texel under each target pixel, averaging about 127; picking a single
    // texel would give 0 or 255, both outside the limits.
    target->drawWithQuality(*Bitmap::create(stripes), Matrix::scaling(0.5, 1), std::nullopt, std::nullopt, true,
                            StageQuality::Best);
    std::uint32_t p = target->getPixel32(0, 0);
    EXPECT_GT(p & 0xff, 0x40u) << std::hex << p;
    EXPECT_LT(p & 0xff, 0xC0u);
}

TEST(Compositor, BitmapSmoothingFollowsTheBitmapAndTheQuality) {
    auto two = BitmapData::create(2, 1, false, 0);
    two->setPixel32(1, 0, 0xFFFFFFFF);
    struct Case { bool smoothing; StageQuality quality; bool blended; };
    // At High quality the bitmap's own flag decides. Low switches smoothing off even where the
    // bitmap asks for it, and Best switches it on even where it doesn't.
    for (Case c : {Case{false, StageQuality::High, false}, Case{true, StageQuality::High, true},
                   Case{true, StageQuality::Low, false}, Case{false, StageQuality::Best, true}}) {
        Canvas canvas(8, 1);
        auto root = Sprite::create();
        auto b = Bitmap::create(two, PixelSnapping::Never, c.smoothing);
        b->setScaleX(4);
        root->addChild(b);
        RenderParams p;
        p.quality = c.quality;
        canvas.render(*root, 0xFFFF0000, p);
        // Two texels stretched to eight pixels are purely black and white when sampled sharply. A
        // value in between can come from blending alone.
        int grey = 0;
        for (int x = 0; x < 8; ++x) {
            int v = canvas.at(x, 0) & 0xff;
            if (v > 0x10 && v < 0xF0) ++grey;
        }
        EXPECT_EQ(grey > 0, c.blended) << c.smoothing << " " << toString(c.quality);
    }
}

TEST(Compositor, DrawTheWholeStage) {
    Stage stage;
    auto a = Bitmap::create(rtest::solid(2, 2, 0xFF0000));
    auto b = Bitmap::create(rtest::solid(2, 2, 0x0000FF));
    b->setX(2);
    b->setY(1);
    stage.addChild(a);
    stage.addChild(b);
    // A capture: opaque, filled black first, the stage drawn over it.
    auto capture = BitmapData::create(4, 3, false, 0);
    capture->draw(stage);
    // The blue bitmap covers x 2 to 4 and y 1 to 3. (3, 0) is above it and to the right of the red
    // one, so it shows the capture's own black.
    EXPECT_EQ(capture->getPixel32(0, 0), 0xFFFF0000u);
    EXPECT_EQ(capture->getPixel32(3, 2), 0xFF0000FFu);
    EXPECT_EQ(capture->getPixel32(3, 0), 0xFF000000u);
    // A draw shifted left, as a capture of part of the stage.
    auto part = BitmapData::create(2, 2, false, 0xFFFFFF);
    // The shift brings the blue bitmap to x 0 to 2, from y = 1 down. (0, 0) lies above it and
    // stays white: the stage lays no background of its own over what was there.
    part->draw(stage, Matrix::translation(-2, 0));
    EXPECT_EQ(part->getPixel32(0, 0), 0xFFFFFFFFu);
    EXPECT_EQ(part->getPixel32(1, 1), 0xFF0000FFu);
}

TEST(Compositor, ACacheTransformKeepsThePictureMadeOnceAndMovesIt) {
    Canvas canvas(8, 8);
    auto root = Sprite::create();
    auto cached = Sprite::create();
    auto probe = std::make_shared<Probe>();
    cached->addChild(Bitmap::create(rtest::quad2x2(), PixelSnapping::Never));
    cached->addChild(probe);
    cached->setCacheAsBitmap(true);
    // The identity matrix fixes the scale at which the cached picture is made, whatever the
    // object's own matrix becomes.
    cached->setCacheAsBitmapMatrix(Matrix{});
    root->addChild(cached);
    cached->setMatrix(Matrix::translation(2, 1));
    canvas.render(*root);
    EXPECT_TRUE(near(canvas.at(2, 1), 0xFFFF0000)) << canvas.picture();
    EXPECT_TRUE(near(canvas.at(3, 2), 0xFF000000));
    // Making the cached picture asks the probe for its content, so a higher count later means the
    // picture was made again.
    const int made = probe->asked;
    // Scaled up, the same picture is drawn larger, not made again.
    cached->setMatrix(Matrix::scaling(2, 2));
    canvas.render(*root);
    EXPECT_EQ(probe->asked, made);
    // At twice the size red covers pixels 0 and 1, green begins at 2, black fills 2 and 3 on both
    // axes, and 4 is past the end.
    EXPECT_TRUE(near(canvas.at(1, 1), 0xFFFF0000)) << canvas.picture();
    EXPECT_TRUE(near(canvas.at(2, 0), 0xFF00FF00));
    EXPECT_TRUE(near(canvas.at(3, 3), 0xFF000000));
    EXPECT_TRUE(near(canvas.at(4, 4), 0xFFFFFFFF));
    // Without it the cache follows the new scale.
    cached->setCacheAsBitmapMatrix(std::nullopt);
    // A scale not used before, so that no picture at hand fits it and the probe has to be asked
    // again.
    cached->setMatrix(Matrix::scaling(3, 3));
    canvas.render(*root);
    EXPECT_GT(probe->asked, made);
}

// A vector raster's pixels are dropped once a texture holds them; whatever
// needs them again (a lost texture, a colour offset, a baked tint) gets the
// same pixels painted again.
TEST(Compositor, DroppedVectorPixelsComeBackTheSame) {
    // A translucent circle and a rectangle at fractional coordinates give many partly covered edge
    // pixels, where a repaint that differed in the least would show.
    auto makeShape = [] {
        auto s = Shape::create();
        s->graphics().beginFill(0x3366CC, 0.8);
        s->graphics().drawCircle(60, 50, 45.3);
        s->graphics().beginFill(0xFF9900);
        s->graphics().drawRect(5.5, 4.25, 30, 20);
        return s;
    };
    ColorTransform offset;
    offset.redOffset = 60;
    ColorTransform baked;
    baked.greenOffset = -80;
    baked.alphaOffset = -20;
    struct Case {
        const char* name;
        // A std::function and not a plain pointer, since two of the lambdas capture the transforms
        // declared above.
        std::function<void(Compositor&, Shape&)> after;  // what happens once the pixels are dropped
    };
    std::vector<Case> cases = {
        {"texture lost", [](Compositor& c, Shape&) { c.releaseAll(); }},
        {"colour offset", [&](Compositor&, Shape& s) { s.setColorTransform(offset); }},
        {"baked tint", [&](Compositor&, Shape& s) { s.setColorTransform(baked); }},
    };
    for (auto& c : cases) {
        Canvas canvas(120, 100);
        auto root = Sprite::create();
        auto shape = makeShape();
        root->addChild(shape);
        canvas.render(*root);
        // The second, unchanged draw is what lets the pixels go. The content itself must remain,
        // which the assertion below checks before its surface is looked at.
        canvas.render(*root);
        ASSERT_NE(shape->rasterContent(1), nullptr);
        EXPECT_EQ(shape->rasterContent(1)->surface, nullptr) << c.name << ": drawn again unchanged, the pixels go";
        c.after(canvas.compositor(), *shape);
        canvas.render(*root);

        // A new shape that carries the end colour from the start and still has its first raster.
        // The pixels must match exactly, so painting again may not bring in even a rounding
        // difference.
        Canvas fresh(120, 100);
        auto freshRoot = Sprite::create();
        auto freshShape = makeShape();
        freshShape->setColorTransform(shape->colorTransform());
        freshRoot->addChild(freshShape);
        fresh.render(*freshRoot);
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 120; ++x)
                ASSERT_EQ(canvas.at(x, y), fresh.at(x, y)) << c.name << " at " << x << "," << y;
    }
}

// Art far larger than the target (a backdrop that bleeds past the stage) is
// rasterised only where it shows, with the pixels a whole raster gives; once
// another part is needed it is rasterised whole.
TEST(Compositor, LargeArtIsRasterisedWhereItShows) {
    // The background rectangle runs from -300.5 to 1099.5 across, and the translucent circles run
    // diagonally over it, so different parts of the drawing can be told apart.
    auto makeArt = [] {
        auto s = Shape::create();
        s->graphics().beginFill(0x88CC44);
        s->graphics().drawRect(-300.5, -200.25, 1400, 1200);
        s->graphics().beginFill(0x3366CC, 0.7);
        for (int i = 0; i < 12; ++i) s->graphics().drawCircle(-250 + i * 110.3, -150 + i * 97.1, 41.7);
        return s;
    };
    const int W = 160, H = 120;
    // The reference: the whole drawing on a target it fits.
    Canvas whole(1400, 1200);
    auto wholeRoot = Sprite::create();
    auto wholeArt = makeArt();
    // Whole-pixel offsets, so the fractional edges cover their pixels just as they do on the small
    // canvas, and the two can be compared exactly.
    wholeArt->setX(301);
    wholeArt->setY(201);
    wholeRoot->addChild(wholeArt);
    whole.render(*wholeRoot);

    Canvas canvas(W, H);
    auto root = Sprite::create();
    auto art = makeArt();
    root->addChild(art);
    struct Step { double x, y; bool culled; };
    // The first step shows the art's part from 0 to 160 across and the second the part from 500 to
    // 660. That one is not in the small raster of the first step, so the art has to be rasterised
    // whole.
    for (Step step : {Step{0, 0, true}, Step{-500, -400, false}}) {
        art->setX(step.x);
        art->setY(step.y);
        canvas.render(*root);
        const RasterContent* rc = art->rasterContent(1);
        ASSERT_NE(rc, nullptr);
        // The whole drawing is about 1400 wide, so a width below 1000 means that just a part was
        // rasterised.
        EXPECT_EQ(rc->localRect.width < 1000, step.culled) << "at " << step.x << ": " << rc->localRect.width;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                ASSERT_EQ(canvas.at(x, y), whole.at(int(x - step.x) + 301, int(y - step.y) + 201))
                    << "at " << step.x << ": " << x << "," << y;
    }
}

// A shape popping through a scale tween (up past its resting size and back,
// at scales that are raster steps and between them, so drawn both as it is
// and stretched) shows at every step what the same shape shows drawn afresh
// at that scale: nothing of a larger step stays in a texture or raster
// reused for a smaller one. After the loop settles the shape is drawn as
// before, its texture made again to fit.
TEST(Compositor, AShapeInAScaleTweenShowsWhatItShowsDrawnAfreshAtEachStep) {
    auto shape = [] {
        auto s = Shape::create();
        auto& g = s->graphics();
        g.beginFill(0xE04020);
        g.drawEllipse(0, 0, 260, 200);
        g.endFill();
        g.beginFill(0x2060C0, 0.7);
        g.drawCircle(180, 70, 60);
        g.endFill();
        g.lineStyle(3, 0x104010);
        g.moveTo(10, 185);
        g.lineTo(250, 20);
        return s;
    };
    struct Case { const char* name; double rotation; bool mirrored; };
    const Case cases[] = {{"upright", 0, false}, {"mirrored", 0, true}, {"turned", 20, false}};
    constexpr int W = 480, H = 380;
    // One raster step, an eighth of an octave or about 1.09. The powers of k are scales drawn from
    // a raster as it is; 1.1, 1.33 and the other plain numbers fall between steps and are
    // stretched.
    const double k = std::exp2(1.0 / 8);
    // Large enough for the steps past the first two to paint over one raster.
    const double scales[] = {1, k, 1.1, k * k, 1.33, k * k * k * k, 1.6, k * k * k * k * k * k, 1.55, 1.4};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto place = [&](Shape& s, double scale) {
            s.setScaleX(c.mirrored ? -scale : scale);
            s.setScaleY(scale);
            s.setRotation(c.rotation);
            // A negative scale makes the shape grow to the left from its origin, so the mirrored
            // case is anchored 20 pixels from the right edge instead.
            s.setX(c.mirrored ? W - 20 : 20);
            s.setY(10);
        };
        Canvas canvas(W, H);
        auto root = Sprite::create();
        auto tweened = shape();
        root->addChild(tweened);
        for (double scale : scales) {
            SCOPED_TRACE(scale);
            place(*tweened, scale);
            // Twice: the second draw lets the raster drop its pixels.
            canvas.frame(*root, 0xFFFFFF, true);
            canvas.frame(*root, 0xFFFFFF, true);
            // New canvas and new shape for each scale, so the reference can't inherit anything
            // from an earlier step.
            Canvas fresh(W, H);
            auto freshRoot = Sprite::create();
            auto alone = shape();
            place(*alone, scale);
            freshRoot->addChild(alone);
            fresh.frame(*freshRoot, 0xFFFFFF, true);
            int differing = 0;
            for (int y = 0; y < H; ++y)
                for (int x = 0; x < W; ++x) differing += canvas.at(x, y) != fresh.at(x, y);
            ASSERT_EQ(differing, 0) << canvas.picture() << "\nafresh:\n" << fresh.picture();
        }
        // The picture at the last scale, 1.4, already shown equal to a fresh drawing.
        std::vector<std::uint32_t> before;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) before.push_back(canvas.at(x, y));
        // Gives up what was kept for the tween to continue, on the compositor's side and the
        // rasters'. The next frame has to upload again, which the reset counter shows, and the
        // pixels may not change by it.
        canvas.compositor().releaseIdle();
        GraphicsRaster::releaseRooms();
        canvas.compositor().resetStats();
        canvas.frame(*root, 0xFFFFFF, true);
        EXPECT_GT(canvas.compositor().stats().uploads, 0u) << "the texture made again";
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) ASSERT_EQ(canvas.at(x, y), before[y * W + x]) << x << "," << y;
    }
}
