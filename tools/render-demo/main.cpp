// Draws one screen of what the renderer can do (shapes, gradients, bitmap
// fills, transforms, alpha and tints, masks, scroll rectangles, filters,
// cached subtrees and bitmap draws) headless into a PNG, to look at.
//   render-demo [--windowed] [out.png]
// --windowed draws in a real window on the accelerated renderer (where there
// is one) instead of headless, to compare the two.
#include <cairo.h>

#include <cmath>
#include <cstdio>
#include <exception>
#include <string>

#include "runtime/core/Application.h"
#include "runtime/display/Bitmap.h"
#include "runtime/display/BitmapData.h"
#include "runtime/display/Sprite.h"
#include "runtime/display/Stage.h"
#include "runtime/render/Window.h"

using namespace runtime;

namespace {

constexpr double kPi = 3.14159265358979323846;
// Panels sit on a grid of 240 by 200 pixels. The window below is four panels wide and three high,
// 960 by 600, so the panel in column 3, row 2 starts at (720, 400).
constexpr int kCellW = 240, kCellH = 200;

// A label drawn with cairo straight into a bitmap's pixels.
BitmapPtr label(const std::string& text) {
    // The strip starts transparent so the panel shows behind the letters. It is 230 pixels wide,
    // and a longer title is cut off at its right edge.
    auto data = BitmapData::create(kCellW - 10, 18, true, 0);
    cairo_t* cr = cairo_create(data->surface());
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, 13);
    cairo_set_source_rgb(cr, 0.15, 0.15, 0.2);
    cairo_move_to(cr, 2, 14);
    cairo_show_text(cr, text.c_str());
    cairo_destroy(cr);
    // Cairo wrote to the surface directly, so the BitmapData has to be told that its pixels
    // changed.
    data->markChanged();
    return Bitmap::create(data);
}

// Fills the whole bitmap with a, then paints every other square with b. The cell size must be
// above zero, since it is both a divisor and the loop step. The calls here all use sizes that are
// multiples of it, so no square crosses an edge.
BitmapDataPtr checker(int w, int h, int cell, std::uint32_t a, std::uint32_t b) {
    auto data = BitmapData::create(w, h, false, a);
    // Odd rows start one square further right. With cell 8, the row at y = 8 paints from x = 8,
    // 24, 40 and so on, while the row at y = 0 paints from 0, 16, 32.
    for (int y = 0; y < h; y += cell)
        for (int x = (y / cell % 2) * cell; x < w; x += 2 * cell) data->fillRect({double(x), double(y), double(cell), double(cell)}, b);
    return data;
}

// Makes one titled panel, puts it on the stage and returns it, so that callers place their
// children in coordinates local to the panel.
SpritePtr cell(Stage& stage, int col, int row, const std::string& title) {
    auto s = Sprite::create();
    s->setX(col * kCellW);
    s->setY(row * kCellH);
    s->graphics().lineStyle(1, 0xB0B8C8);
    s->graphics().beginFill(0xF7F8FB);
    // The half-pixel offset centres the one-pixel outline on whole pixels; at 4 or 5 it would
    // straddle two and look blurred.
    s->graphics().drawRect(4.5, 4.5, kCellW - 9, kCellH - 9);
    s->graphics().endFill();
    auto l = label(title);
    l->setX(8);
    l->setY(8);
    s->addChild(l);
    stage.addChild(s);
    return s;
}

// A five-pointed star around (cx, cy), its points at r and its notches at 0.45 r. With r = 30 the
// notches lie 13.5 from the centre. The first point is straight up, because y grows downwards.
ShapePtr star(double cx, double cy, double r, std::uint32_t color) {
    auto s = Shape::create();
    s->graphics().beginFill(color);
    // Steps of 36 degrees alternate point and notch. Step 10 lands on the starting point again and
    // closes the outline.
    for (int i = 0; i <= 10; ++i) {
        double a = -kPi / 2 + i * kPi / 5, rr = i % 2 ? r * 0.45 : r;
        double x = cx + rr * std::cos(a), y = cy + rr * std::sin(a);
        if (i == 0) s->graphics().moveTo(x, y);
        else s->graphics().lineTo(x, y);
    }
    s->graphics().endFill();
    return s;
}

// Fills eleven of the twelve grid places; column 3 of row 2 stays empty. Within a panel, children
// added later are drawn over earlier ones.
void build(Stage& stage) {
    auto photo = checker(64, 64, 8, 0xFFE0A030, 0xFF3060C0);

    // Shapes and lines.
    auto shapes = cell(stage, 0, 0, "shapes and lines");
    auto g = Shape::create();
    auto& gr = g->graphics();
    gr.beginFill(0xE04040); gr.drawRect(16, 36, 60, 40); gr.endFill();
    gr.beginFill(0x40A040, 0.8); gr.drawRoundRect(90, 36, 70, 40, 20); gr.endFill();
    gr.beginFill(0x4060E0); gr.drawCircle(195, 56, 22); gr.endFill();
    gr.beginFill(0xA040C0); gr.drawEllipse(16, 92, 90, 40); gr.endFill();
    gr.lineStyle(4, 0x202020);
    gr.moveTo(120, 130); gr.curveTo(160, 60, 220, 130);
    gr.lineStyle(0, 0x202020);
    gr.moveTo(120, 140); gr.lineTo(220, 140);
    gr.lineStyle(8, 0xE08020);
    gr.moveTo(20, 170); gr.lineTo(100, 150); gr.lineTo(140, 180);
    // Turns the stroke off, or the next shape would get the thick orange outline too.
    gr.lineStyle();
    // The curve ends straight below its start, and ending the fill closes the left side.
    gr.beginFill(0x20A0A0); gr.moveTo(170, 150); gr.cubicCurveTo(230, 140, 230, 200, 170, 185); gr.endFill();
    shapes->addChild(g);

    // Gradients.
    auto grads = cell(stage, 1, 0, "linear and radial gradients");
    auto lin = Shape::create();
    // The gradient box matches the rectangle drawn below, so the colours run exactly from edge to
    // edge; the ratio 128 of 255 puts yellow about halfway.
    lin->graphics().beginGradientFill(GradientType::Linear, {0xFF3030, 0xFFE040, 0x30C0FF}, {1, 1, 1}, {0, 128, 255},
                                      Matrix::createGradientBox(210, 60, 0, 15, 36));
    lin->graphics().drawRect(15, 36, 210, 60);
    grads->addChild(lin);
    auto rad = Shape::create();
    // This box is centred on (60, 148) and 80 wide, the same as the circle, so the outer colour is
    // reached at the rim.
    rad->graphics().beginGradientFill(GradientType::Radial, {0xFFFFFF, 0x2040A0}, {1, 1}, {0, 255},
                                      Matrix::createGradientBox(80, 80, 0, 20, 108));
    rad->graphics().drawCircle(60, 148, 40);
    grads->addChild(rad);
    auto fade = Shape::create();
    // Both stops have the same green and differ in alpha alone. The quarter turn, given in
    // radians, makes the fade run from clear at the top to solid at the bottom.
    fade->graphics().beginGradientFill(GradientType::Linear, {0x008040, 0x008040}, {0, 1}, {0, 255},
                                       Matrix::createGradientBox(100, 80, kPi / 2, 120, 108));
    fade->graphics().drawRoundRect(120, 108, 100, 80, 20);
    grads->addChild(fade);

    // Bitmap fills.
    auto fills = cell(stage, 2, 0, "bitmap fills: scaled, repeated");
    auto bf = Shape::create();
    auto small = checker(4, 4, 2, 0xFF202020, 0xFFF0F0F0);
    // Scaled by 12, the 4-pixel pattern covers 48 pixels, so the 100-pixel rectangle reaches past
    // it and shows what a fill without repeat does there.
    bf->graphics().beginBitmapFill(small, Matrix{12, 0, 0, 12, 16, 36}, false, false);
    bf->graphics().drawRect(16, 36, 100, 100);
    bf->graphics().beginBitmapFill(small, Matrix{12, 0, 0, 12, 124, 36}, false, true);
    bf->graphics().drawRect(124, 36, 48, 48);
    // At half scale a tile is 32 pixels wide, so the 72-pixel circle shows more than two of them
    // across.
    bf->graphics().beginBitmapFill(photo, Matrix{0.5, 0, 0, 0.5, 0, 0}, true, true);
    bf->graphics().drawCircle(190, 150, 36);
    fills->addChild(bf);

    // Transforms.
    auto tf = cell(stage, 3, 0, "transforms");
    struct T { double x, y, sx, sy, rot; };
    // Position, scales and rotation in degrees. The scale of -1 mirrors about the bitmap's own
    // left edge, so that copy covers x = 20 to 84, not 84 to 148.
    for (T t : {T{20, 36, 1, 1, 0}, T{120, 36, 0.6, 0.6, 30}, T{168, 40, 1, 0.5, 0}, T{84, 120, -1, 1, 0},
                T{105, 170, 0.6, 0.6, -60}}) {
        auto b = Bitmap::create(photo, PixelSnapping::Auto, true);
        b->setX(t.x);
        b->setY(t.y);
        b->setScaleX(t.sx);
        b->setScaleY(t.sy);
        b->setRotation(t.rot);
        tf->addChild(b);
    }
    auto skewed = Bitmap::create(photo, PixelSnapping::Never, true);
    // A skew that scale and rotation cannot express together. The corner (64, 64) lands at x = 32
    // + 25.6 + 175 = 232.6 and y = 12.8 + 38.4 + 90 = 141.2.
    skewed->setMatrix(Matrix{0.5, 0.2, 0.4, 0.6, 175, 90});
    tf->addChild(skewed);

    // Alpha and colour transforms.
    auto ct = cell(stage, 0, 1, "alpha, tint, whitening");
    for (int i = 0; i < 3; ++i) {
        auto c = Shape::create();
        c->graphics().beginFill(i == 0 ? 0xFF0000 : i == 1 ? 0x00C000 : 0x0000FF);
        // The middle circle hangs 30 lower, so that each circle overlaps the other two and the
        // mixed colours show.
        c->graphics().drawCircle(50 + i * 28, 80 + (i == 1 ? 30 : 0), 30);
        c->setAlpha(0.55);
        ct->addChild(c);
    }
    auto tinted = Bitmap::create(photo);
    tinted->setX(150);
    tinted->setY(36);
    ColorTransform tint;
    tint.setColor(0xC02080);
    tinted->setColorTransform(tint);
    ct->addChild(tinted);
    auto white = Bitmap::create(photo);
    white->setX(150);
    white->setY(110);
    // Each colour channel becomes half its value plus 127.5: 0 turns to 127.5, 48 to 151.5, and
    // 255 stays 255.
    white->setColorTransform(ColorTransform{0.5, 0.5, 0.5, 1, 127.5, 127.5, 127.5, 0});
    ct->addChild(white);
    auto dark = Bitmap::create(photo);
    dark->setX(20);
    dark->setY(130);
    dark->setScale(0.8);
    // Subtracting 90 takes 224 to 134, while 48 would fall below zero, so this also exercises the
    // bottom of the range.
    dark->setColorTransform(ColorTransform{1, 1, 1, 1, -90, -90, -90, 0});
    ct->addChild(dark);

    // Masks.
    auto masks = cell(stage, 1, 1, "masks: shape, cached alpha");
    auto masked = Bitmap::create(checker(100, 140, 10, 0xFFE04040, 0xFF404040));
    masked->setX(12);
    masked->setY(40);
    // Centred on the checker, which starts at (12, 40) and is 100 by 140. The star serves as a
    // mask, so its black is not seen.
    auto circle = star(62, 110, 55, 0x000000);
    masks->addChild(circle);
    masks->addChild(masked);
    masked->setMask(circle);
    auto content = Sprite::create();
    content->addChild(Bitmap::create(checker(100, 140, 10, 0xFF4080E0, 0xFFFFFFFF)));
    content->setX(128);
    content->setY(40);
    auto rampData = BitmapData::create(100, 140, true, 0);
    // One row at a time, alpha rises from 0 to 255; dividing by 139, the last row's index, makes
    // that row fully opaque. Row 69 gets 126. The cast comes before the shift because 255 << 24
    // does not fit a signed int.
    for (int y = 0; y < 140; ++y) rampData->fillRect({0, double(y), 100, 1}, static_cast<std::uint32_t>(255 * y / 139) << 24);
    auto ramp = Sprite::create();
    ramp->addChild(Bitmap::create(rampData));
    ramp->setX(128);
    ramp->setY(40);
    masks->addChild(ramp);
    masks->addChild(content);
    // Mask and content are both cached so that the ramp's alpha fades the content row by row,
    // instead of its rectangle just cutting an outline.
    content->setCacheAsBitmap(true);
    ramp->setCacheAsBitmap(true);
    content->setMask(ramp);

    // Scroll rectangles.
    auto scroll = cell(stage, 2, 1, "scrollRect: plain and turned");
    auto big = Sprite::create();
    big->addChild(Bitmap::create(checker(300, 300, 15, 0xFF30A060, 0xFFF0E0A0)));
    // Skips three 15-pixel squares each way, then shows six across and eight down, with the corner
    // of the cut at the sprite's position.
    big->setScrollRect(Rectangle{45, 45, 90, 120});
    big->setX(16);
    big->setY(40);
    scroll->addChild(big);
    auto turned = Sprite::create();
    turned->addChild(Bitmap::create(checker(300, 300, 15, 0xFF8030C0, 0xFFF0E0A0)));
    turned->setScrollRect(Rectangle{0, 0, 80, 80});
    turned->setX(170);
    turned->setY(60);
    turned->setRotation(30);
    scroll->addChild(turned);

    // Filters.
    auto filters = cell(stage, 3, 1, "glow, shadow, blur, matrix");
    // The loop below takes these by index, so its limit of 4 must match the list. The colour
    // matrix gives red, green and blue the same weighted sum: the star's 0x2080E0 becomes a grey
    // of about 110, with alpha unchanged.
    BitmapFilter list[] = {GlowFilter{0xFFD000, 1, 10, 10, 3, 1, false, false},
                           DropShadowFilter{6, 45, 0x000000, 0.6, 6, 6, 1, 1, false, false, false},
                           BlurFilter{6, 6, 2},
                           ColorMatrixFilter{{0.3, 0.59, 0.11, 0, 0, 0.3, 0.59, 0.11, 0, 0, 0.3, 0.59, 0.11, 0, 0, 0, 0, 0, 1, 0}}};
    for (int i = 0; i < 4; ++i) {
        auto holder = Sprite::create();
        // Drawn around the origin, so the holder's position is the star's centre.
        holder->addChild(star(0, 0, 30, 0x2080E0));
        holder->setX(60 + (i % 2) * 110);
        holder->setY(80 + (i / 2) * 75);
        holder->setFilters({list[i]});
        filters->addChild(holder);
    }

    // Cached subtree and bitmap draws.
    auto draws = cell(stage, 0, 2, "cacheAsBitmap, draw()");
    auto group = Sprite::create();
    for (int i = 0; i < 5; ++i) {
        // Each step adds 0x20 to red and 0x10 to blue. The fifth star is 0xA08080, so no channel
        // carries into its neighbour.
        auto s = star(30 + i * 14, 60, 18, 0x208040 + i * 0x200010);
        group->addChild(s);
    }
    group->setCacheAsBitmap(true);
    group->setRotation(-10);
    group->setY(10);
    draws->addChild(group);
    auto snapshot = BitmapData::create(120, 60, true, 0);
    // The matrix shrinks the group to 0.8 and lifts it by 10, taking the stars' centres from y =
    // 60 to 38, so the row fits the 60-pixel height.
    snapshot->drawWithQuality(*group, Matrix{0.8, 0, 0, 0.8, 0, -10}, std::nullopt, std::nullopt, true, StageQuality::Best);
    for (int i = 0; i < 2; ++i) {
        auto shown = Bitmap::create(snapshot, PixelSnapping::Auto, true);
        shown->setX(20 + i * 110);
        shown->setY(110);
        shown->setScale(i ? 1.3 : 1);
        draws->addChild(shown);
    }

    // Copies through an alpha mask: a picture cut to an outline, then onto opaque white.
    auto quality = cell(stage, 1, 2, "copyPixels with an alpha mask");
    auto outline = BitmapData::create(100, 100, true, 0);
    {
        cairo_t* cr = cairo_create(outline->surface());
        cairo_arc(cr, 50, 50, 46, 0, 2 * kPi);
        cairo_set_source_rgba(cr, 0, 0, 0, 1);
        cairo_fill(cr);
        cairo_destroy(cr);
        outline->markChanged();
    }
    auto cut = outline->clone();
    // The outline is passed as the mask while its clone receives the pixels, so the mask is not
    // overwritten during the copy. Without merging, the result replaces what the clone held.
    cut->copyPixels(*checker(100, 100, 10, 0xFFE08020, 0xFF2040A0), outline->rect(), {0, 0}, outline.get(), {0, 0}, false);
    auto cutShown = Bitmap::create(cut);
    cutShown->setX(20);
    cutShown->setY(50);
    quality->addChild(cutShown);
    auto page = BitmapData::create(90, 100, false, 0xFFFFFF);
    // Of the 90 columns asked for from x = 30, the 100-pixel source has 70, so the page's last 20
    // stay white. Merging blends the disc's soft edge into the white.
    page->copyPixels(*cut, {30, 0, 90, 100}, {0, 0}, nullptr, {}, true);
    auto pageShown = Bitmap::create(page);
    pageShown->setX(135);
    pageShown->setY(50);
    quality->addChild(pageShown);

    // The same drawing at two qualities, enlarged without smoothing.
    auto qual = cell(stage, 2, 2, "quality: low, best");
    // The ring is never put on the stage; it serves as the source for both bitmaps.
    auto ring = Sprite::create();
    ring->graphics().lineStyle(3, 0x803000);
    ring->graphics().beginFill(0xF0A040);
    ring->graphics().drawCircle(16, 16, 12);
    for (int i = 0; i < 2; ++i) {
        auto px = BitmapData::create(34, 34, true, 0);
        px->drawWithQuality(*ring, {}, std::nullopt, std::nullopt, false, i ? StageQuality::Best : StageQuality::Low);
        auto shown = Bitmap::create(px);
        shown->setScale(3);
        shown->setX(14 + i * 112);
        shown->setY(40);
        qual->addChild(shown);
    }
}

}  // namespace

int main(int argc, char** argv) {
    std::string out = "render-demo.png";
    bool windowed = false;
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) == "--windowed") windowed = true;
        else out = argv[i];
    }
    AppOptions options;
    options.headless = !windowed;
    options.windowWidth = kCellW * 4;
    options.windowHeight = kCellH * 3;
    // With a single frame to run, the stage must be complete before run() is called.
    options.frames = 1;
    options.screenshot = out;
    try {
        Application app(options, std::make_unique<ManualClock>());
        app.stage()->setColor(0xE8EAF0);
        // Declared after the application it refers to, so it is destroyed first.
        Window window(app);
        build(*app.stage());
        app.run();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "render-demo: %s\n", e.what());
        return 1;
    }
    // Reached when nothing above threw; a failure returns 1 without this message.
    std::printf("render-demo: wrote %s\n", out.c_str());
    return 0;
}
