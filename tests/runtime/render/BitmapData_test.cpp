#include <SDL.h>
#include <SDL_image.h>
#include <cairo.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include "runtime/display/Bitmap.h"
#include "runtime/display/BitmapData.h"
#include "runtime/display/Sprite.h"

using namespace runtime;

namespace {

// Row-major dump of a small bitmap, for readable failures.
std::vector<std::uint32_t> dump(const BitmapData& b) { return b.getVector(b.rect()); }

// Premultiplied storage rounds colours at low alpha; allow one step per channel.
::testing::AssertionResult nearPixel(std::uint32_t got, std::uint32_t want, int tol = 1) {
    for (int sh = 0; sh < 32; sh += 8) {
        int g = (got >> sh) & 0xff, w = (want >> sh) & 0xff;
        if (std::abs(g - w) > tol)
            return ::testing::AssertionFailure() << std::hex << "0x" << got << " is not near 0x" << want;
    }
    return ::testing::AssertionSuccess();
}

std::vector<unsigned char> pngBytes(cairo_surface_t* s) {
    std::vector<unsigned char> out;
    cairo_surface_write_to_png_stream(
        s,
        [](void* closure, const unsigned char* data, unsigned int len) {
            auto* v = static_cast<std::vector<unsigned char>*>(closure);
            v->insert(v->end(), data, data + len);
            return CAIRO_STATUS_SUCCESS;
        },
        &out);
    return out;
}

}  // namespace

TEST(BitmapData, CreationFillsAndChecksTheSize) {
    BitmapData t(3, 2);
    EXPECT_TRUE(t.transparent());
    EXPECT_EQ(t.getPixel32(2, 1), 0xFFFFFFFFu);
    BitmapData clear(2, 2, true, 0);
    EXPECT_EQ(clear.getPixel32(0, 0), 0u);
    // An opaque bitmap drops the alpha of its fill colour.
    BitmapData o(2, 2, false, 0x00336699);
    EXPECT_EQ(o.getPixel32(1, 1), 0xFF336699u);

    struct Size { int w, h; };
    for (Size s : {Size{0, 1}, Size{1, 0}, Size{-3, 4}, Size{8192, 1}, Size{4096, 4097}}) {
        try {
            BitmapData bad(s.w, s.h);
            ADD_FAILURE() << s.w << "x" << s.h << " was accepted";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "Invalid BitmapData.");
        }
    }
    EXPECT_NO_THROW(BitmapData(8191, 1));
}

TEST(BitmapData, PixelsRoundTripUnpremultiplied) {
    BitmapData b(2, 2, true, 0);
    struct Case { std::uint32_t in, out; };
    // Premultiplied storage loses little at high alpha and keeps exact
    // values at the ends; alpha 0 keeps no colour.
    for (Case c : {Case{0xFFFF8000, 0xFFFF8000}, Case{0x80FF0000, 0x80FF0000}, Case{0x40FFFFFF, 0x40FFFFFF},
                   Case{0x00FF00FF, 0x00000000}, Case{0xC0123456, 0xC0123456}}) {
        b.setPixel32(1, 0, c.in);
        EXPECT_TRUE(nearPixel(b.getPixel32(1, 0), c.out));
    }
    b.setPixel32(0, 0, 0x80FF0000);
    b.setPixel(0, 0, 0x0000FF);  // keeps alpha
    EXPECT_EQ(b.getPixel32(0, 0), 0x800000FFu);
    EXPECT_EQ(b.getPixel(0, 0), 0x0000FFu);

    // Outside the bitmap: reads give 0, writes are ignored.
    EXPECT_EQ(b.getPixel32(-1, 0), 0u);
    EXPECT_EQ(b.getPixel32(2, 0), 0u);
    b.setPixel32(5, 5, 0xFFFFFFFF);

    BitmapData o(1, 1, false, 0);
    o.setPixel32(0, 0, 0x10FF0000);
    EXPECT_EQ(o.getPixel32(0, 0), 0xFFFF0000u);
}

TEST(BitmapData, FillRectIsClippedToTheBitmap) {
    BitmapData b(4, 3, true, 0);
    b.fillRect({-2, 1, 4, 10}, 0xFF00FF00);
    std::vector<std::uint32_t> want = {0, 0, 0, 0,  //
                                       0xFF00FF00, 0xFF00FF00, 0, 0,  //
                                       0xFF00FF00, 0xFF00FF00, 0, 0};
    EXPECT_EQ(dump(b), want);
}

TEST(BitmapData, CopyPixelsClipsAtEveryEdge) {
    BitmapData src(3, 3, true, 0);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x) src.setPixel32(x, y, 0xFF000000u | (y * 3 + x + 1));
    BitmapData dst(3, 3, true, 0);
    // Source rect partly outside the source, destination partly outside the target.
    dst.copyPixels(src, {1, 1, 5, 5}, {-1, 0});
    std::vector<std::uint32_t> want = {0xFF000006, 0, 0,  //
                                       0xFF000009, 0, 0,  //
                                       0, 0, 0};
    EXPECT_EQ(dump(dst), want);
}

TEST(BitmapData, CopyPixelsWithAnAlphaBitmap) {
    // The picture's colours inside the template's outline: the masking of a
    // page background.
    BitmapData picture(3, 1, false, 0xFF0000);
    BitmapData outline(4, 1, true, 0);
    outline.setPixel32(0, 0, 0xFF000000);
    outline.setPixel32(1, 0, 0x80000000);
    outline.setPixel32(3, 0, 0xFF00FF00);  // beyond the picture
    auto copy = outline.clone();
    copy->copyPixels(picture, outline.rect(), {0, 0}, &outline, {0, 0}, false);
    EXPECT_EQ(copy->getPixel32(0, 0), 0xFFFF0000u);
    EXPECT_EQ(copy->getPixel32(1, 0), 0x80FF0000u);
    EXPECT_EQ(copy->getPixel32(2, 0), 0u);
    EXPECT_EQ(copy->getPixel32(3, 0), 0xFF00FF00u) << "pixels the picture does not reach stay";

    // The alpha point shifts where the mask is read.
    BitmapData shifted(3, 1, true, 0);
    shifted.copyPixels(picture, picture.rect(), {0, 0}, &outline, {1, 0}, false);
    EXPECT_EQ(shifted.getPixel32(0, 0), 0x80FF0000u);
    EXPECT_EQ(shifted.getPixel32(1, 0), 0u);
}

TEST(BitmapData, CopyPixelsMergesOverOpaqueWhite) {
    // A page cut: opaque white, with a half-transparent source copied in with its alpha.
    BitmapData src(2, 1, true, 0);
    src.setPixel32(0, 0, 0x80000000);
    src.setPixel32(1, 0, 0xFF0000FF);
    BitmapData page(3, 1, false, 0xFFFFFF);
    page.copyPixels(src, {0, 0, 3, 1}, {0, 0}, nullptr, {}, true);
    EXPECT_EQ(page.getPixel32(0, 0), 0xFF7F7F7Fu);
    EXPECT_EQ(page.getPixel32(1, 0), 0xFF0000FFu);
    EXPECT_EQ(page.getPixel32(2, 0), 0xFFFFFFFFu) << "beyond the source stays white";

    // Without merging, an opaque target takes the colour and drops the alpha.
    BitmapData plain(1, 1, false, 0xFFFFFF);
    BitmapData half(1, 1, true, 0x80FF0000);
    plain.copyPixels(half, half.rect(), {0, 0});
    EXPECT_EQ(plain.getPixel32(0, 0), 0xFFFF0000u);
}

TEST(BitmapData, CopyPixelsWithinOneBitmapOverlaps) {
    BitmapData b(4, 1, true, 0);
    for (int x = 0; x < 4; ++x) b.setPixel32(x, 0, 0xFF000000u | (x + 1));
    b.copyPixels(b, {0, 0, 3, 1}, {1, 0});
    std::vector<std::uint32_t> want = {0xFF000001, 0xFF000001, 0xFF000002, 0xFF000003};
    EXPECT_EQ(dump(b), want);
}

TEST(BitmapData, ColourTransformAndColourMatrix) {
    BitmapData b(2, 1, true, 0);
    b.setPixel32(0, 0, 0xFF204080);
    b.setPixel32(1, 0, 0x80000000);
    // Whitening halfway: half the channel plus half of 255, alpha kept.
    ColorTransform white{0.5, 0.5, 0.5, 1, 127.5, 127.5, 127.5, 0};
    b.colorTransform({0, 0, 1, 1}, white);
    EXPECT_EQ(b.getPixel32(0, 0), 0xFF90A0C0u);
    EXPECT_EQ(b.getPixel32(1, 0), 0x80000000u) << "outside the rectangle";

    ColorTransform tint;
    tint.setColor(0x00FF00);
    b.colorTransform(b.rect(), tint);
    EXPECT_EQ(b.getPixel32(1, 0), 0x8000FF00u);

    // Colour matrix: red and blue swapped, alpha halved.
    BitmapData c(1, 1, true, 0xFF112233);
    ColorMatrixFilter swap{{0, 0, 1, 0, 0,  0, 1, 0, 0, 0,  1, 0, 0, 0, 0,  0, 0, 0, 0.5, 0}};
    c.applyFilter(c, c.rect(), {0, 0}, swap);
    EXPECT_TRUE(nearPixel(c.getPixel32(0, 0), 0x80332211u));
}

// Each pixel gets the result of its own value, whatever came before it:
// runs, a value coming back after another, a row starting with the value
// the last row ended on, and a clear first pixel that the matrix colours.
TEST(BitmapData, ColourMatrixGivesEachPixelItsOwnValuesResult) {
    const std::vector<std::vector<std::uint32_t>> rows = {
        {0x00000000, 0x00000000, 0xFF204080, 0xFF204080, 0x80102030},
        {0x80102030, 0xFF204080, 0x00000000, 0xFF204080, 0xFF204081},
        {0xFF204081, 0xFF204081, 0xFF204081, 0x00000000, 0x40000000},
    };
    // Red from blue, green kept, blue from red, alpha halved plus a quarter.
    const ColorMatrixFilter matrix{{0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0.5, 64}};
    BitmapData all(5, 3, true, 0);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) all.setPixel32(x, y, rows[y][x]);
    // Into another bitmap, and in place (the whole bitmap filtered where it lies).
    BitmapData into(5, 3, true, 0);
    into.applyFilter(all, all.rect(), {0, 0}, matrix);
    all.applyFilter(all, all.rect(), {0, 0}, matrix);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) {
            BitmapData one(1, 1, true, 0);
            one.setPixel32(0, 0, rows[y][x]);
            BitmapData oneInto(1, 1, true, 0);
            oneInto.applyFilter(one, one.rect(), {0, 0}, matrix);
            EXPECT_EQ(into.getPixel32(x, y), oneInto.getPixel32(0, 0)) << "pixel " << x << "," << y;
            EXPECT_EQ(all.getPixel32(x, y), oneInto.getPixel32(0, 0)) << "in place, pixel " << x << "," << y;
        }
}

TEST(BitmapData, BlurFilterSpreadsIntoTheDestination) {
    BitmapData src(5, 1, true, 0);
    src.setPixel32(2, 0, 0xFFFFFFFF);
    BitmapData dst(5, 1, true, 0);
    dst.applyFilter(src, src.rect(), {0, 0}, BlurFilter{2, 0, 1});
    EXPECT_EQ(dst.getPixel32(0, 0), 0u);
    EXPECT_GT(dst.getPixel32(1, 0) >> 24, 0u);
    EXPECT_EQ(dst.getPixel32(1, 0) >> 24, dst.getPixel32(3, 0) >> 24);
    EXPECT_LT(dst.getPixel32(2, 0) >> 24, 255u);
}

TEST(BitmapData, FilterValuesOutOfRangeAreHarmless) {
    const double nan = std::nan("");
    BitmapData b(4, 4, true, 0xFFFF0000);
    std::vector<BitmapFilter> filters = {
        BlurFilter{1e12, nan, 1000},
        DropShadowFilter{1e12, nan, 0, nan, 1e9, -3, nan, 99, true, false, false},
        GlowFilter{0, 2, nan, 1e30, 1e30, -5, false, true},
        ColorMatrixFilter{{nan, 1e300, -1e300, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0}},
    };
    for (auto& f : filters) b.applyFilter(b, b.rect(), {0, 0}, f);
    EXPECT_EQ(b.width(), 4);
    EXPECT_LE(b.getPixel32(0, 0) >> 24, 255u);
}

TEST(BitmapData, ColorBoundsFindsTheDrawnPixels) {
    BitmapData b(6, 5, true, 0);
    EXPECT_TRUE(b.getColorBoundsRect(0xFF000000, 0, false).isEmpty());
    b.setPixel32(1, 3, 0x10000000);
    b.setPixel32(4, 1, 0xFF00FF00);
    EXPECT_EQ(b.getColorBoundsRect(0xFF000000, 0, false), (Rectangle{1, 1, 4, 3}));
    EXPECT_EQ(b.getColorBoundsRect(0xFFFFFFFF, 0xFF00FF00, true), (Rectangle{4, 1, 1, 1}));
}

TEST(BitmapData, CloneIsIndependentAndDisposeEmpties) {
    BitmapData b(2, 2, true, 0xFF0000FF);
    auto c = b.clone();
    c->setPixel32(0, 0, 0);
    EXPECT_EQ(b.getPixel32(0, 0), 0xFF0000FFu);
    b.dispose();
    EXPECT_TRUE(b.disposed());
    EXPECT_EQ(b.width(), 0);
    EXPECT_EQ(b.getPixel32(0, 0), 0u);
    b.setPixel32(0, 0, 0xFFFFFFFF);
    b.fillRect({0, 0, 2, 2}, 0xFFFFFFFF);
    c->copyPixels(b, {0, 0, 2, 2}, {0, 0});
    EXPECT_EQ(c->getPixel32(1, 1), 0xFF0000FFu) << "a disposed source copies nothing";
    EXPECT_THROW(b.clone(), std::runtime_error);
}

TEST(BitmapData, DecodesPngAndJpegAndRefusesGarbage) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 3, 2);
    cairo_t* cr = cairo_create(s);
    cairo_set_source_rgba(cr, 1, 0, 0, 0.5);
    cairo_paint(cr);
    cairo_destroy(cr);
    auto png = pngBytes(s);
    cairo_surface_destroy(s);
    auto fromPng = BitmapData::fromBytes(png.data(), png.size());
    EXPECT_EQ(fromPng->width(), 3);
    EXPECT_EQ(fromPng->height(), 2);
    EXPECT_TRUE(fromPng->transparent());
    EXPECT_EQ(fromPng->getPixel32(2, 1) >> 24, 0x80u);
    EXPECT_EQ(fromPng->getPixel32(2, 1) & 0xFFFFFF, 0xFF0000u);

    SDL_Surface* rgb = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 24, SDL_PIXELFORMAT_RGB24);
    SDL_FillRect(rgb, nullptr, SDL_MapRGB(rgb->format, 0, 0, 255));
    std::vector<unsigned char> jpg(64 * 1024);
    SDL_RWops* out = SDL_RWFromMem(jpg.data(), static_cast<int>(jpg.size()));
    ASSERT_EQ(IMG_SaveJPG_RW(rgb, out, 0, 95), 0) << IMG_GetError();
    jpg.resize(static_cast<std::size_t>(SDL_RWtell(out)));
    SDL_RWclose(out);
    SDL_FreeSurface(rgb);
    auto fromJpg = BitmapData::fromBytes(jpg.data(), jpg.size());
    EXPECT_FALSE(fromJpg->transparent());
    std::uint32_t p = fromJpg->getPixel32(4, 4);
    EXPECT_EQ(p >> 24, 0xFFu);
    EXPECT_GT(p & 0xFF, 0xF0u);
    EXPECT_LT((p >> 16) & 0xFF, 0x10u);

    // A header that claims a huge picture is refused before anything is decoded.
    std::vector<unsigned char> bomb = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R',
                                       0, 1, 0x86, 0xA0, 0, 1, 0x86, 0xA0, 8, 6, 0, 0, 0};
    try {
        BitmapData::fromBytes(bomb.data(), bomb.size());
        ADD_FAILURE() << "a 100000 x 100000 picture was decoded";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "BitmapData: image size out of range");
    }
    // Only PNG, JPEG and GIF are read.
    SDL_Surface* small = SDL_CreateRGBSurfaceWithFormat(0, 2, 2, 32, SDL_PIXELFORMAT_ARGB8888);
    std::vector<unsigned char> bmp(4096);
    SDL_RWops* bout = SDL_RWFromMem(bmp.data(), static_cast<int>(bmp.size()));
    ASSERT_EQ(SDL_SaveBMP_RW(small, bout, 0), 0);
    bmp.resize(static_cast<std::size_t>(SDL_RWtell(bout)));
    SDL_RWclose(bout);
    SDL_FreeSurface(small);
    EXPECT_THROW(BitmapData::fromBytes(bmp.data(), bmp.size()), std::runtime_error);
    // A truncated PNG gets the decoder's error, not a crash.
    EXPECT_THROW(BitmapData::fromBytes(png.data(), png.size() / 2), std::runtime_error);

    const char junk[] = "not an image at all";
    EXPECT_THROW(BitmapData::fromBytes(junk, sizeof junk), std::runtime_error);
    EXPECT_THROW(BitmapData::fromBytes(nullptr, 0), std::runtime_error);
    EXPECT_THROW(BitmapData::fromFile("/nonexistent/picture.png"), std::runtime_error);
}

TEST(BitmapData, PixelChangesInvalidateTheBitmapsShowingThem) {
    auto data = BitmapData::create(2, 2);
    auto parent = Sprite::create();
    auto a = Bitmap::create(data);
    auto b = Bitmap::create(data, PixelSnapping::Never, true);
    parent->addChild(a);
    parent->addChild(b);
    auto before = parent->renderVersion();
    data->setPixel32(0, 0, 0);
    EXPECT_GT(parent->renderVersion(), before);
    EXPECT_GT(a->renderVersion(), 1u);

    // Both show the same pixels with their own options.
    const RasterContent* ra = a->rasterContent(1);
    const RasterContent* rb = b->rasterContent(1);
    ASSERT_TRUE(ra && rb);
    EXPECT_EQ(ra->surface, rb->surface);
    EXPECT_FALSE(ra->smoothing);
    EXPECT_TRUE(rb->smoothing);
    EXPECT_EQ(a->getBounds(a.get()), (Rectangle{0, 0, 2, 2}));

    b->setBitmapData(nullptr);
    before = b->renderVersion();
    data->setPixel32(1, 1, 0);
    EXPECT_EQ(b->renderVersion(), before) << "a bitmap stops following data it no longer shows";
    data->dispose();
    EXPECT_EQ(a->rasterContent(1), nullptr);
}

// A bitmap whose pixels are still decoding has their size at once and asks
// for them once, when first drawn or asked for; none leaves it empty.
TEST(Bitmap, APendingBitmapTakesItsPixelsOnceWhenFirstNeeded) {
    struct Case {
        const char* name;
        bool decodes;
        bool throughRaster;  // drawn, rather than asked for its pixels
    };
    for (const Case& c : {Case{"asked for", true, false}, Case{"drawn", true, true}, Case{"undecodable", false, true}}) {
        SCOPED_TRACE(c.name);
        int calls = 0;
        auto pixels = BitmapData::create(30, 20, true, 0xFF00FF00);
        auto bitmap = Bitmap::pending(
            [&]() -> std::shared_ptr<BitmapData> {
                ++calls;
                return c.decodes ? pixels : nullptr;
            },
            30, 20);
        auto parent = Sprite::create();
        parent->addChild(bitmap);
        bitmap->setX(5);
        EXPECT_DOUBLE_EQ(parent->width(), 30);
        EXPECT_DOUBLE_EQ(bitmap->getBounds(parent.get()).x, 5);
        EXPECT_EQ(calls, 0) << "layout alone does not wait for the pixels";
        if (c.throughRaster) {
            EXPECT_EQ(bitmap->rasterContent(1) != nullptr, c.decodes);
        }
        EXPECT_EQ(bitmap->bitmapData(), c.decodes ? pixels : nullptr);
        EXPECT_EQ(bitmap->rasterContent(1) != nullptr, c.decodes);
        EXPECT_EQ(calls, 1);
        EXPECT_DOUBLE_EQ(parent->width(), c.decodes ? 30 : 0);
    }
}

// Pixels set by hand win over ones still on their way.
TEST(Bitmap, SettingPixelsOnAPendingBitmapDropsThePendingOnes) {
    int calls = 0;
    auto bitmap = Bitmap::pending(
        [&]() -> std::shared_ptr<BitmapData> {
            ++calls;
            return BitmapData::create(30, 20, true, 0);
        },
        30, 20);
    auto own = BitmapData::create(8, 4, true, 0);
    bitmap->setBitmapData(own);
    EXPECT_EQ(bitmap->bitmapData(), own);
    EXPECT_DOUBLE_EQ(bitmap->width(), 8);
    EXPECT_EQ(calls, 0);
}

// A command-line tool draws with no application running: what a large draw
// gives back must still be there when it is blended in, twice in a row.
TEST(BitmapData, ADrawOverAPlainFillGivesWhatItGivesOverAnyOther) {
    // A translucent, soft-edged drawing; over a plain fill the draw is laid
    // over that colour in place, over anything else through a surface of its
    // own: where the two bitmaps held the same pixel they must agree.
    auto art = Sprite::create();
    art->graphics().beginFill(0x3366CC, 0.6);
    art->graphics().drawCircle(10, 8, 6.5);
    art->graphics().endFill();
    art->graphics().beginFill(0xFF0000, 1);
    art->graphics().drawRect(2, 2, 3, 3);
    art->graphics().endFill();
    struct Case {
        const char* name;
        bool transparent;
        std::uint32_t fill;
    } cases[] = {{"opaque white", false, 0xFFFFFF}, {"transparent", true, 0}, {"half-clear green", true, 0x8000FF00}};
    for (const auto& c : cases) {
        auto plain = BitmapData::create(20, 16, c.transparent, c.fill);
        auto marked = BitmapData::create(20, 16, c.transparent, c.fill);
        marked->setPixel32(19, 15, 0xFF123456u);
        plain->draw(*art);
        marked->draw(*art);
        int differing = 0;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 20; ++x)
                if (x != 19 || y != 15) differing += plain->getPixel32(x, y) != marked->getPixel32(x, y);
        EXPECT_EQ(differing, 0) << c.name;
        EXPECT_EQ(plain->getPixel32(3, 3), 0xFFFF0000u) << c.name;
        EXPECT_EQ(plain->getPixel32(19, 0), c.transparent ? c.fill : (0xFF000000u | c.fill)) << c.name;
        EXPECT_NE(plain->getPixel32(10, 8), plain->getPixel32(19, 0)) << c.name;
    }
}

TEST(BitmapData, LargeDrawsWithoutAnApplicationKeepTheirPixels) {
    for (int round = 0; round < 2; ++round) {
        auto src = std::make_shared<BitmapData>(700, 600, true, 0xFF2040C0u);
        BitmapData dst(700, 600, true, 0);
        dst.draw(src, Matrix{}, std::nullopt, std::nullopt, false);
        EXPECT_TRUE(nearPixel(dst.getPixel32(350, 300), 0xFF2040C0u)) << "round " << round;
        EXPECT_TRUE(nearPixel(dst.getPixel32(699, 599), 0xFF2040C0u)) << "round " << round;
    }
}
