/*
 * Exercises TextField layout, formats, markup, scrolling, auto-sizing, cached rasters and, through
 * a Stage, taps and the wheel. Tests mostly build a field with makeField, change it through its
 * setters and read back metrics, character boxes or pixels. The expected geometry rests on the
 * measured constants kLine, kAscent and kHelloWidth, so DejaVu Sans must be installed with those
 * metrics. Text indices are UTF-16 units, and a two-pixel gutter surrounds the text, which is why
 * a box is 4 larger than its content in both directions.
 */
#include <gtest/gtest.h>

#include "runtime/core/AppIdentity.h"

#include <cairo.h>

#include <cmath>
#include <stdexcept>

#include "runtime/display/Stage.h"
#include "runtime/events/MouseEvent.h"
#include "runtime/events/TextEvent.h"
#include "runtime/text/FontLibrary.h"
#include "runtime/text/TextField.h"

using namespace runtime;

namespace {

// The app names its embedded fonts in its identity; these tests use the art's bold one.
const bool appFontNamed = [] {
    // This runs while the file's globals are initialised, so the font is named before any test
    // body starts. The bool exists to give the lambda a variable to initialise.
    runtime::AppIdentity id;
    id.fonts.push_back({"PivvoraBold", "Comic Neue", 700, false});
    runtime::AppIdentity::set(id);
    return true;
}();

// DejaVu Sans at 20 px: the Debian font's metrics, unhinted.
constexpr double kLine = 23.28125;   // ascent + descent
// The descent is the remainder, 23.28125 - 18.5645 = 4.71675. The width below is that of "Hello"
// at size 20, without gutters.
constexpr double kAscent = 18.5645;
constexpr double kHelloWidth = 50.6934;

// The default format goes in first because setText gives new text the default format in force at
// that moment.
TextFieldPtr makeField(const std::string& text, double size = 20, const char* font = "DejaVu Sans") {
    auto tf = TextField::create();
    tf->setDefaultTextFormat(TextFormat(font, size, 0x000000));
    tf->setText(text);
    return tf;
}

// The flush makes pending cairo drawing visible in memory. The stride is in bytes, so the row is
// found on the byte pointer before the cast; this suits surfaces with 32 bits per pixel, and x and
// y are not checked.
std::uint32_t pixel(cairo_surface_t* s, int x, int y) {
    cairo_surface_flush(s);
    auto* row = cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s);
    return reinterpret_cast<std::uint32_t*>(row)[x];
}

// Looks for a pixel with non-zero alpha in a range that excludes x1 and y1. A background would
// count as ink too, so a negative check needs a field without one.
bool anyInk(cairo_surface_t* s, int x0, int y0, int x1, int y1) {
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (pixel(s, x, y) >> 24) return true;
    return false;
}

TEST(TextField, MetricsOfOneLineKeepTheTwoPixelGutter) {
    auto tf = makeField("Hello");
    EXPECT_NEAR(tf->textWidth(), kHelloWidth, 0.01);
    EXPECT_NEAR(tf->textHeight(), kLine, 0.01);
    EXPECT_EQ(tf->numLines(), 1);
    auto first = tf->getCharBoundaries(0);
    ASSERT_TRUE(first);
    EXPECT_DOUBLE_EQ(first->x, TextField::GUTTER);
    EXPECT_DOUBLE_EQ(first->y, TextField::GUTTER);
    EXPECT_NEAR(first->height, kLine, 0.01);
    // Boxes follow each other and add up to the text width.
    double x = first->x;
    for (int i = 0; i < 5; ++i) {
        auto b = tf->getCharBoundaries(i);
        ASSERT_TRUE(b);
        EXPECT_NEAR(b->x, x, 1e-6) << i;
        x += b->width;
    }
    // After the loop x is the right edge of the last box, so taking off the left gutter leaves the
    // sum of the widths.
    EXPECT_NEAR(x - TextField::GUTTER, kHelloWidth, 0.01);
    TextLineMetrics m = tf->getLineMetrics(0);
    EXPECT_NEAR(m.ascent, kAscent, 0.01);
    EXPECT_NEAR(m.ascent + m.descent, kLine, 0.01);
    EXPECT_DOUBLE_EQ(m.x, TextField::GUTTER);
}

TEST(TextField, CharacterBoxesCountUtf16Units) {
    // a, é (2 bytes), 😀 (4 bytes, two units), b, a break, c.
    auto tf = makeField("a\xC3\xA9\xF0\x9F\x98\x80" "b\nc");
    // The units are 1 + 1 + 2 + 1 + 1 + 1 = 7, although the string has 10 bytes.
    ASSERT_EQ(tf->length(), 7);
    auto box = [&](int i) { return tf->getCharBoundaries(i); };
    ASSERT_TRUE(box(0) && box(1) && box(2) && box(3) && box(4) && box(6));
    EXPECT_NEAR(box(1)->x, box(0)->right(), 1e-6);
    EXPECT_NEAR(box(2)->x, box(1)->right(), 1e-6);
    EXPECT_EQ(*box(3), *box(2));  // both halves of the pair
    EXPECT_NEAR(box(4)->x, box(2)->right(), 1e-6);
    EXPECT_FALSE(box(5));  // the paragraph break
    EXPECT_DOUBLE_EQ(box(6)->x, TextField::GUTTER);
    EXPECT_GT(box(6)->y, box(0)->y);
    EXPECT_FALSE(box(7));
    EXPECT_FALSE(box(-1));

    struct Probe { int index, line; };
    // The paragraph break at 5 belongs to the line it ends. Index 7, just past the last character,
    // still has a line though it has no box, which gives the end of the text a place; 8 and -1 are
    // out of range.
    for (Probe p : {Probe{0, 0}, Probe{2, 0}, Probe{3, 0}, Probe{5, 0}, Probe{6, 1}, Probe{7, 1}, Probe{8, -1}, Probe{-1, -1}})
        EXPECT_EQ(tf->getLineIndexOfChar(p.index), p.line) << p.index;

    // The point at the middle of each box finds its character again.
    for (int i : {0, 1, 2, 4, 6}) {
        auto b = box(i);
        EXPECT_EQ(tf->getCharIndexAtPoint(b->x + b->width / 2, b->y + b->height / 2), i) << i;
    }
    EXPECT_EQ(tf->getLineText(0), "a\xC3\xA9\xF0\x9F\x98\x80" "b\n");
    EXPECT_EQ(tf->getLineOffset(1), 6);
    EXPECT_EQ(tf->getLineLength(0), 6);
}

TEST(TextField, PointsOffTheTextFindNoCharacter) {
    auto tf = makeField("Hello");
    tf->setWidth(300);
    struct Case { double x, y; int expected; };
    // The text covers x from 2 to 52.69 and y from 2 to 25.28. So 1 is in the gutter, 60 is past
    // the last letter even though the box is 300 wide, and 40 is below the line; (51, 24) is still
    // inside the "o", index 4.
    for (Case c : {Case{1, 10, -1}, Case{60, 10, -1}, Case{10, 40, -1}, Case{10, -1, -1}, Case{3, 3, 0}, Case{51, 24, 4}})
        EXPECT_EQ(tf->getCharIndexAtPoint(c.x, c.y), c.expected) << c.x << "," << c.y;
}

TEST(TextField, WrappedLinesCoverTheTextExactly) {
    auto tf = makeField("The quick brown fox jumps over the lazy dog and keeps running.\nSecond paragraph here.");
    tf->setWordWrap(true);
    tf->setWidth(150);
    int n = tf->numLines();
    ASSERT_GT(n, 3);
    int total = 0;
    std::string joined;
    for (int i = 0; i < n; ++i) {
        // Each line must start where the one before it ended: blanks at a wrap and paragraph
        // breaks stay part of a line, so the pieces join up to the original text.
        EXPECT_EQ(tf->getLineOffset(i), total);
        total += tf->getLineLength(i);
        joined += tf->getLineText(i);
        // The usable width is the box less both gutters, 146; the 0.01 allows for rounding.
        EXPECT_LE(tf->getLineMetrics(i).width, 150 - 4 + 0.01);
    }
    EXPECT_EQ(total, tf->length());
    EXPECT_EQ(joined, tf->text());
    EXPECT_THROW(tf->getLineOffset(n), std::range_error);
    EXPECT_THROW(tf->getLineLength(-1), std::range_error);
    EXPECT_THROW(tf->getLineMetrics(n), std::range_error);

    // Narrower box, more lines: the layout follows the width.
    tf->setWidth(80);
    EXPECT_GT(tf->numLines(), n);
    // The first paragraph has 62 characters and its break, so the second starts at 63 and has 22
    // characters with no break after it. Narrowing the box must not alter these numbers, since
    // wrapping does not make paragraphs.
    EXPECT_EQ(tf->getFirstCharInParagraph(70), 63);
    EXPECT_EQ(tf->getParagraphLength(70), 22);
    EXPECT_EQ(tf->getParagraphLength(3), 63);
    EXPECT_EQ(tf->getFirstCharInParagraph(200), -1);
}

TEST(TextField, ScrollsByWholeLines) {
    std::string text;
    for (int i = 0; i < 10; ++i) text += "line " + std::to_string(i) + (i < 9 ? "\n" : "");
    auto tf = makeField(text);
    // The inner height is 74.84, or about 3.2 lines, so three whole lines count as visible.
    tf->setHeight(3 * kLine + 4 + 5);  // three lines and part of a fourth
    EXPECT_EQ(tf->numLines(), 10);
    EXPECT_EQ(tf->scrollV(), 1);
    EXPECT_EQ(tf->bottomScrollV(), 3);
    // Scroll positions are 1-based: with 10 lines and 3 visible, the last useful top line is 10 -
    // 3 + 1 = 8.
    EXPECT_EQ(tf->maxScrollV(), 8);

    int scrolls = 0;
    tf->addEventListener(Event::SCROLL, Listener::lambda([&](Event&) { ++scrolls; }));
    tf->setScrollV(5);
    EXPECT_EQ(tf->scrollV(), 5);
    EXPECT_EQ(tf->bottomScrollV(), 7);
    tf->setScrollV(5);
    tf->setScrollV(99);
    EXPECT_EQ(tf->scrollV(), 8);
    EXPECT_EQ(tf->bottomScrollV(), 10);
    tf->setScrollV(-3);
    EXPECT_EQ(tf->scrollV(), 1);
    // The three events are 1 to 5, 5 to 8 (99 is clamped) and 8 to 1 (-3 is clamped). Setting 5 a
    // second time changes nothing and sends none.
    EXPECT_EQ(scrolls, 3);

    tf->setScrollV(5);
    // The first visible line is line 4 (0-based); boxes stay where the text
    // puts them, hit tests see what is shown.
    EXPECT_EQ(tf->getLineIndexOfChar(tf->getCharIndexAtPoint(5, 2 + kLine / 2)), 4);
    EXPECT_EQ(tf->getLineIndexAtPoint(5, 2 + kLine * 1.5), 5);
    EXPECT_EQ(tf->getLineIndexAtPoint(5, 2 + kLine * 3.1), -1);  // the part line is not shown
    EXPECT_NEAR(tf->getCharBoundaries(tf->getLineOffset(4))->y, 2 + 4 * kLine, 0.01);

    // Less text: the scroll position comes back within range.
    tf->setText("one\ntwo");
    EXPECT_EQ(tf->maxScrollV(), 1);
    EXPECT_EQ(tf->scrollV(), 1);
}

TEST(TextField, LinesThatDoNotFitAreNotDrawn) {
    auto tf = makeField("AAAA\nBBBB\nCCCC");
    // Two lines fit, and the 10 extra pixels leave a strip in which a partly drawn third line
    // would show.
    tf->setHeight(2 * kLine + 4 + 10);
    const RasterContent* rc = tf->rasterContent(1);
    ASSERT_NE(rc, nullptr);
    cairo_surface_t* s = rc->surface;
    // The third line would begin at 2 + 46.56 = 48.56; rounding up to 49 keeps a pixel row shared
    // with the second line out of the empty strip.
    int third = static_cast<int>(std::ceil(2 + 2 * kLine));
    EXPECT_TRUE(anyInk(s, 0, 2, 60, third));
    EXPECT_FALSE(anyInk(s, 0, third, 60, cairo_image_surface_get_height(s)));
    tf->setScrollV(2);
    // The raster is asked for again because it depends on the scroll position; the surface fetched
    // earlier must not be relied on after the change.
    s = tf->rasterContent(1)->surface;
    EXPECT_TRUE(anyInk(s, 0, static_cast<int>(2 + kLine), 60, third));
}

struct AutoSizeCase {
    TextFieldAutoSize mode;
    double expectedX;  // for a field at x = 100, 100 wide, showing "Hello"
};

class AutoSizeTable : public ::testing::TestWithParam<AutoSizeCase> {};

TEST_P(AutoSizeTable, SizesToTheTextAboutTheAnchor) {
    auto tf = makeField("");
    tf->setX(100);
    tf->setWidth(100);
    tf->setHeight(50);
    // The mode is set while the field is empty, so the box may already shrink to its gutters here.
    // The anchor has to hold through that and the later growth: left edge 100, centre 150 or right
    // edge 200.
    tf->setAutoSize(GetParam().mode);
    tf->setText("Hello");
    double w = kHelloWidth + 4;
    if (GetParam().mode == TextFieldAutoSize::None) w = 100;
    EXPECT_NEAR(tf->boxWidth(), w, 0.01);
    EXPECT_NEAR(tf->width(), w, 0.01);
    EXPECT_NEAR(tf->x(), GetParam().expectedX, 0.01);
    EXPECT_NEAR(tf->boxHeight(), GetParam().mode == TextFieldAutoSize::None ? 50 : kLine + 4, 0.01);
}

// The box becomes 54.69 wide, leaving 45.31 of the former 100. Left keeps x at 100, Center adds
// half the slack for about 122.65, and Right adds all of it for about 145.31.
INSTANTIATE_TEST_SUITE_P(
    Modes, AutoSizeTable,
    ::testing::Values(AutoSizeCase{TextFieldAutoSize::None, 100}, AutoSizeCase{TextFieldAutoSize::Left, 100},
                      AutoSizeCase{TextFieldAutoSize::Center, 100 + (100 - kHelloWidth - 4) / 2},
                      AutoSizeCase{TextFieldAutoSize::Right, 200 - kHelloWidth - 4}));

TEST(TextField, AutoSizeWithWordWrapKeepsTheWidthAndGrowsDown) {
    auto tf = makeField("");
    tf->setX(10);
    tf->setWidth(120);
    tf->setWordWrap(true);
    // Center would shift x if the width changed, so an x that stays at 10 shows that word wrap
    // pins the width and leaves the height alone to follow the text.
    tf->setAutoSize(TextFieldAutoSize::Center);
    tf->setText("one two three four five six seven");
    EXPECT_DOUBLE_EQ(tf->boxWidth(), 120);
    EXPECT_DOUBLE_EQ(tf->x(), 10);
    EXPECT_GT(tf->numLines(), 1);
    EXPECT_NEAR(tf->boxHeight(), tf->textHeight() + 4, 1e-9);
    // The box has grown to hold every line, so there is nothing to scroll.
    EXPECT_EQ(tf->maxScrollV(), 1);
}

TEST(TextField, EmptyFieldHasOneLineAndNoTextSize) {
    auto tf = makeField("");
    tf->setAutoSize(TextFieldAutoSize::Left);
    EXPECT_EQ(tf->numLines(), 1);
    EXPECT_EQ(tf->textWidth(), 0);
    EXPECT_EQ(tf->textHeight(), 0);
    // Only the two gutters remain, 2 + 2 in each direction, even though numLines still reports one
    // line.
    EXPECT_DOUBLE_EQ(tf->boxWidth(), 4);
    EXPECT_DOUBLE_EQ(tf->boxHeight(), 4);
    EXPECT_FALSE(tf->getCharBoundaries(0));
    EXPECT_EQ(tf->getCharIndexAtPoint(3, 3), -1);
    // With no text, background or border there is nothing to draw, and the result is null rather
    // than a blank surface; callers have to check for it.
    EXPECT_EQ(tf->rasterContent(1), nullptr);
}

TEST(TextField, ParagraphFormatsPlaceTheLines) {
    auto tf = makeField("Hello\nHello");
    tf->setWidth(200);
    struct Case {
        TextFormat format;
        double firstX, secondX;  // left edge of each line
    };
    // Each case gives every paragraph property, so none carries over.
    auto para = [](TextFormatAlign a, double lm, double rm, double indent) {
        TextFormat f;
        f.align = a;
        f.leftMargin = lm;
        f.rightMargin = rm;
        f.indent = indent;
        return f;
    };
    // The space left beside "Hello" is 200 - 4 - 50.69 = 145.31; alignment decides how it is
    // split.
    double free = 200 - 4 - kHelloWidth;
    // Both lines start paragraphs of their own, so the indent of 7 moves each of them to 9.
    // Margins narrow the space before alignment applies: centred with a left margin of 10, the
    // line starts at 12 + 135.31 / 2, about 79.65.
    std::vector<Case> cases = {
        {para(TextFormatAlign::Left, 0, 0, 0), 2, 2},
        {para(TextFormatAlign::Center, 0, 0, 0), 2 + free / 2, 2 + free / 2},
        {para(TextFormatAlign::Right, 0, 0, 0), 2 + free, 2 + free},
        {para(TextFormatAlign::Left, 10, 0, 0), 12, 12},
        {para(TextFormatAlign::Left, 0, 0, 7), 9, 9},
        {para(TextFormatAlign::Right, 0, 6, 0), 2 + free - 6, 2 + free - 6},
        {para(TextFormatAlign::Center, 10, 0, 0), 12 + (free - 10) / 2, 12 + (free - 10) / 2},
    };
    for (const Case& c : cases) {
        tf->setTextFormat(c.format);
        EXPECT_NEAR(tf->getCharBoundaries(0)->x, c.firstX, 0.01);
        // Index 5 is the break, so 6 is the first letter of the second line.
        EXPECT_NEAR(tf->getCharBoundaries(6)->x, c.secondX, 0.01);
    }
    // The same with wrapping on: pango places the lines.
    tf->setWordWrap(true);
    for (const Case& c : cases) {
        tf->setTextFormat(c.format);
        EXPECT_NEAR(tf->getCharBoundaries(0)->x, c.firstX, 0.02);
        EXPECT_NEAR(tf->getCharBoundaries(6)->x, c.secondX, 0.02);
    }
}

// A wrapped line lets the blank that ends it hang past the wrap width; a
// centred or right-aligned line is placed by its visible part, so a full
// line starts at the box's inner edge, not left of it, where its first
// letter would be cut off.
TEST(TextField, WrappedLinesArePlacedWithoutTheirEndingBlank) {
    struct Case {
        const char* text;
        TextFormatAlign align;
        // With room 10 the second word does not fit and the line breaks after the blank. With room
        // 0 the word alone fills the width, so the blank has to hang outside.
        double room;            // wrap width beyond one "Hello"
        // A secondX of -1 means there is no second line, and the check on index 6 is skipped.
        double firstX, secondX;  // left edge of each line
    };
    const std::vector<Case> cases = {
        // "Hello " then "Hello": both lines centre on the word.
        {"Hello Hello", TextFormatAlign::Center, 10, 2 + 5, 2 + 5},
        {"Hello Hello", TextFormatAlign::Right, 10, 2 + 10, 2 + 10},
        // One line that fills the box but for its blank.
        {"Hello ", TextFormatAlign::Center, 0, 2, -1},
        {"Hello ", TextFormatAlign::Right, 0, 2, -1},
        // Without a blank at the end nothing changes.
        {"Hello", TextFormatAlign::Center, 10, 2 + 5, -1},
    };
    for (const Case& c : cases) {
        auto tf = makeField(c.text);
        tf->setWordWrap(true);
        tf->setMultiline(true);
        tf->setWidth(4 + kHelloWidth + c.room);
        TextFormat f;
        f.align = c.align;
        tf->setTextFormat(f);
        EXPECT_NEAR(tf->getCharBoundaries(0)->x, c.firstX, 0.02) << c.text << " " << static_cast<int>(c.align);
        EXPECT_NEAR(tf->getLineMetrics(0).x, c.firstX, 0.02) << "the line is drawn where its letters are reported";
        if (c.secondX >= 0) EXPECT_NEAR(tf->getCharBoundaries(6)->x, c.secondX, 0.02) << c.text;
        // Hit testing must use the same shifted line position as drawing, so a point one pixel
        // into the first letter finds index 0.
        EXPECT_EQ(tf->getCharIndexAtPoint(c.firstX + 1, 5), 0) << c.text;
    }
}

TEST(TextField, LeadingAddsSpaceBetweenLines) {
    auto tf = makeField("A\nB\nC");
    TextFormat f;
    f.leading = 6;
    tf->setTextFormat(f);
    // Lines are 23.28 + 6 = 29.28 apart, which puts B at about 31.28 and C at about 60.56.
    EXPECT_NEAR(tf->getCharBoundaries(2)->y, 2 + kLine + 6, 0.01);
    EXPECT_NEAR(tf->getCharBoundaries(4)->y, 2 + 2 * (kLine + 6), 0.01);
    // Three lines have two gaps, so the leading after the last line is not counted: 69.84 + 12 =
    // 81.84.
    EXPECT_NEAR(tf->textHeight(), 3 * kLine + 2 * 6, 0.01);
    EXPECT_NEAR(tf->getLineMetrics(0).leading, 6, 1e-9);
}

TEST(TextField, CharacterFormatsChangeTheWidths) {
    auto plain = makeField("Hello");
    struct Case {
        const char* name;
        TextFormat format;
    };
    auto fmt = [](auto set) { TextFormat f; set(f); return f; };
    for (const Case& c : {Case{"bold", fmt([](TextFormat& f) { f.bold = true; })},
                          Case{"letter spacing", fmt([](TextFormat& f) { f.letterSpacing = 3; })},
                          Case{"size", fmt([](TextFormat& f) { f.size = 30; })},
                          Case{"product font", fmt([](TextFormat& f) { f.font = "PivvoraBold"; f.size = 40; })}}) {
        auto tf = makeField("Hello");
        tf->setTextFormat(c.format);
        // The margin of one pixel keeps rounding from passing as a real change of width.
        EXPECT_GT(tf->textWidth(), plain->textWidth() + 1) << c.name;
    }
    auto spaced = makeField("Hello");
    TextFormat ls;
    ls.letterSpacing = 3;
    spaced->setTextFormat(ls);
    // Spacing goes between letters: four gaps in five letters.
    EXPECT_NEAR(spaced->textWidth(), kHelloWidth + 4 * 3, 0.05);
}

TEST(TextField, RangeFormatsAndMixedReadBack) {
    auto tf = makeField("Hello world\nSecond");
    TextFormat red;
    red.color = 0xFF0000;
    // Ranges exclude their end, so this colours units 2 and 3, the two l's.
    tf->setTextFormat(red, 2, 4);
    EXPECT_EQ(tf->getTextFormat(2, 4).color, 0xFF0000u);
    EXPECT_EQ(tf->getTextFormat(1).color, 0x000000u);
    // A range with mixed values reports the property as unset, while the font, the same
    // throughout, is still given.
    EXPECT_FALSE(tf->getTextFormat(0, 5).color.has_value());
    EXPECT_EQ(tf->getTextFormat(0, 5).font, "DejaVu Sans");
    EXPECT_FALSE(tf->getTextFormat().color.has_value());

    // A paragraph property on part of a paragraph covers the whole of it.
    TextFormat centre;
    centre.align = TextFormatAlign::Center;
    tf->setTextFormat(centre, 3, 4);
    EXPECT_EQ(tf->getTextFormat(0, 12).align, TextFormatAlign::Center);
    // The first paragraph is units 0 to 11 with its break, so the second starts at 12 and keeps
    // its own alignment.
    EXPECT_EQ(tf->getTextFormat(12, 18).align, TextFormatAlign::Left);
    EXPECT_FALSE(tf->getTextFormat().align.has_value());

    // New text takes the default format; the old ranges are gone.
    tf->setText("Fresh");
    EXPECT_EQ(tf->getTextFormat().color, 0x000000u);
    EXPECT_EQ(tf->getTextFormat().align, TextFormatAlign::Left);
    // Out-of-range indices are clamped, not fatal.
    tf->setTextFormat(red, 3, 99);
    EXPECT_EQ(tf->getTextFormat(3, 5).color, 0xFF0000u);
    // Both ends lie past the five characters and clamp to an empty range, so nothing is coloured
    // and the first three letters stay black.
    tf->setTextFormat(red, 50, 60);
    EXPECT_EQ(tf->getTextFormat(0, 3).color, 0x000000u);
}

TEST(TextField, InsertedTextTakesTheFormatBeforeIt) {
    auto tf = makeField("ab");
    TextFormat bold;
    bold.bold = true;
    tf->setTextFormat(bold, 1, 2);
    tf->appendText("cd");
    EXPECT_EQ(tf->text(), "abcd");
    // The appended text follows the bold b and takes over its format, not the default one.
    EXPECT_EQ(tf->getTextFormat(2, 4).bold, true);
    // The new text replaces the plain a at the very start, where nothing precedes it, and stays
    // plain. It has four bytes but two units, so bold now starts at index 2.
    tf->replaceText(0, 1, "\xC3\xA9\xC3\xA9");
    EXPECT_EQ(tf->text(), "\xC3\xA9\xC3\xA9" "bcd");
    EXPECT_EQ(tf->getTextFormat(0, 2).bold, false);
    EXPECT_EQ(tf->getTextFormat(2, 5).bold, true);
}

TEST(TextField, TextColorColoursEverythingAndTheDefault) {
    auto tf = makeField("ab");
    tf->setTextColor(0x123456);
    EXPECT_EQ(tf->textColor(), 0x123456u);
    // The default changes along with the existing text, so text set later has the colour too.
    EXPECT_EQ(tf->defaultTextFormat().color, 0x123456u);
    EXPECT_EQ(tf->getTextFormat().color, 0x123456u);
}

TEST(TextField, HtmlTextReadsBackAsWrittenUntilChanged) {
    auto tf = makeField("");
    const std::string html = "<vcenter/><p align='center'>Tap <a href='event:modal|HELP'>here</a></p>";
    tf->setHtmlText(html);
    // The markup comes back exactly as given, unknown tag included, as long as the field itself
    // has not been changed.
    EXPECT_EQ(tf->htmlText(), html);
    EXPECT_EQ(tf->text(), "Tap here");
    EXPECT_TRUE(tf->hasCustomTag("VCENTER"));
    // "here" covers units 4 to 7. Index 1 is in "Tap", where linkAt gives an empty result.
    EXPECT_EQ(tf->linkAt(5), "event:modal|HELP");
    EXPECT_FALSE(tf->linkAt(1));

    // After a format change the markup is made from the field: it still
    // reads back to the same text, formats and link.
    TextFormat big;
    big.size = 30;
    tf->setTextFormat(big, 0, 3);
    std::string made = tf->htmlText();
    EXPECT_NE(made.find("</a>"), std::string::npos);
    // The generated markup is judged by what a fresh field reads from it, not by its spelling, so
    // its exact form may change freely.
    auto copy = makeField("");
    copy->setHtmlText(made);
    EXPECT_EQ(copy->text(), tf->text());
    EXPECT_EQ(copy->getTextFormat(0, 3), tf->getTextFormat(0, 3));
    EXPECT_EQ(copy->getTextFormat(4, 8), tf->getTextFormat(4, 8));
}

TEST(TextField, PlainTextReadsBackAsEscapedMarkup) {
    auto tf = makeField("a<b & c");
    auto copy = makeField("");
    copy->setHtmlText(tf->htmlText());
    // The plain text contains characters that mean something in markup; they must return as text
    // and not as a tag or an entity.
    EXPECT_EQ(copy->text(), "a<b & c");
}

TEST(TextField, StyleSheetAndCondenseWhiteRestyleTheMarkup) {
    auto tf = makeField("");
    tf->setHtmlText("<p class='big'>  a   b  </p>");
    EXPECT_EQ(tf->text(), "  a   b  ");
    auto sheet = StyleSheet::create();
    sheet->parseCSS(".big { font-size: 40px }");
    // The sheet and the condense setting arrive after the markup, so the field must keep the
    // source and read it again. The shown text alone has lost the class name that leads to size
    // 40.
    tf->setStyleSheet(sheet);
    tf->setCondenseWhite(true);
    EXPECT_EQ(tf->text(), "a b");
    EXPECT_EQ(tf->getTextFormat().size, 40);
}

TEST(TextField, PasswordShowsOneMaskPerUnit) {
    auto tf = makeField("a\xF0\x9F\x98\x80" "W");
    tf->setDisplayAsPassword(true);
    EXPECT_EQ(tf->text(), "a\xF0\x9F\x98\x80" "W");
    double w = tf->getCharBoundaries(0)->width;
    // The field has 1 + 2 + 1 = 4 units and shows four equal masks, so both halves of the pair get
    // a box of their own, unlike in normal display. Real glyphs would differ, W being wider than
    // a, while text() still returns the real content.
    for (int i = 1; i < 4; ++i) EXPECT_NEAR(tf->getCharBoundaries(i)->width, w, 1e-9);
    EXPECT_NEAR(tf->textWidth(), 4 * w, 1e-6);
}

TEST(TextField, RasterIsCachedUntilSomethingVisibleChanges) {
    auto tf = makeField("Hi");
    tf->setWidth(40);
    tf->setHeight(30);
    tf->setBackground(true);
    tf->setBackgroundColor(0x00FF00);
    const RasterContent* rc = tf->rasterContent(1);
    ASSERT_NE(rc, nullptr);
    // The version is copied out because rc is fetched again after each step and cannot serve as a
    // record of the earlier state.
    auto v = rc->version;
    EXPECT_EQ(cairo_image_surface_get_width(rc->surface), 40);
    EXPECT_EQ(rc->localRect, (Rectangle{0, 0, 40, 30}));
    EXPECT_EQ(pixel(rc->surface, 39, 29), 0xFF00FF00u);  // opaque green, premultiplied ARGB
    EXPECT_TRUE(anyInk(rc->surface, 2, 2, 20, 20));

    struct Step {
        const char* name;
        std::function<void()> change;
        bool redraws;
    };
    // The steps run in order on one field and build on each other: the border colour set without a
    // border causes no redraw, but must be remembered for the later step that turns the border on.
    std::vector<Step> steps = {
        {"same scale", [] {}, false},
        {"same text", [&] { tf->setText("Hi"); }, false},
        {"same background", [&] { tf->setBackground(true); }, false},
        {"border colour without border", [&] { tf->setBorderColor(0xFF0000); }, false},
        {"text", [&] { tf->setText("Ho"); }, true},
        {"border", [&] { tf->setBorder(true); }, true},
        {"colour", [&] { tf->setTextColor(0xFF0000); }, true},
    };
    for (const Step& s : steps) {
        auto renderBefore = tf->renderVersion();
        s.change();
        rc = tf->rasterContent(1);
        EXPECT_EQ(rc->version != v, s.redraws) << s.name;
        // The raster's version and the field's render version have to agree: a change in one
        // without the other would mean a missed redraw or a needless one.
        EXPECT_EQ(tf->renderVersion() != renderBefore, s.redraws) << s.name;
        v = rc->version;
    }
    EXPECT_EQ(pixel(rc->surface, 0, 0), 0xFFFF0000u);  // the border, in the colour set before

    // A slightly different scale reuses the raster; a clearly different one redraws it.
    EXPECT_EQ(tf->rasterContent(1.05)->version, v);
    // At scale 2 the surface doubles to 80 pixels, while localRect stays in the field's own units,
    // so the drawn size does not change.
    rc = tf->rasterContent(2);
    EXPECT_NE(rc->version, v);
    EXPECT_EQ(cairo_image_surface_get_width(rc->surface), 80);
    EXPECT_EQ(rc->localRect, (Rectangle{0, 0, 40, 30}));
    // A scale of zero has no raster, so null is returned.
    EXPECT_EQ(tf->rasterContent(0), nullptr);
}

TEST(TextField, HugeScalesAreCappedToABoundedRaster) {
    auto tf = makeField("x");
    tf->setWidth(1000);
    tf->setHeight(10);
    const RasterContent* rc = tf->rasterContent(100);
    ASSERT_NE(rc, nullptr);
    // Uncapped, the surface would be 1000 * 100 = 100,000 pixels wide. The cap lowers the
    // resolution only: localRect must still span the full 1000, give or take a pixel.
    EXPECT_LE(cairo_image_surface_get_width(rc->surface), TextRaster::MAX_SIDE);
    EXPECT_NEAR(rc->localRect.width, 1000, 1);
}

TEST(TextField, SettingWidthThroughAScaleChangesTheBox) {
    auto tf = makeField("x");
    tf->setScaleX(2);
    tf->setWidth(300);
    // Width is measured after scaling, so 300 at scale 2 means a box of 150. The scale itself is
    // left alone, and the text wraps or aligns in the new box instead of being stretched.
    EXPECT_DOUBLE_EQ(tf->boxWidth(), 150);
    EXPECT_DOUBLE_EQ(tf->scaleX(), 2);
    EXPECT_NEAR(tf->width(), 300, 1e-9);
}

}  // namespace

namespace {

TEST(TextField, TappingALinkSendsItsTarget) {
    auto stage = std::make_shared<Stage>();
    auto tf = makeField("");
    tf->setWidth(300);
    tf->setHeight(40);
    tf->setX(50);
    tf->setY(20);
    tf->setHtmlText("Tap <a href='event:modal|HELP'>here</a> or <a href='url|http://x'>there</a>");
    stage->addChild(tf);
    std::vector<std::string> links;
    // The listener sits on the stage, not on the field, so the link event must travel up from the
    // field to be seen.
    stage->addEventListener(TextEvent::LINK, Listener::lambda([&](Event& e) { links.push_back(e.as<TextEvent>()->text); }));
    auto tapAt = [&](int charIndex) {
        auto b = tf->getCharBoundaries(charIndex);
        // Boxes are in the field's coordinates, but input is given in the stage's; without the
        // conversion the offset of (50, 20) would make the taps miss.
        Point p = tf->localToGlobal({b->x + b->width / 2, b->y + b->height / 2});
        stage->handleInput(input::PointerDown{0, p.x, p.y});
        stage->handleInput(input::PointerUp{0, p.x, p.y});
    };
    tapAt(5);   // "here"
    tapAt(1);   // plain text
    tapAt(14);  // "there"
    // The tap on plain text adds nothing. The "event:" prefix is removed from the first target,
    // and the second, which has none, is passed on as written.
    EXPECT_EQ(links, (std::vector<std::string>{"modal|HELP", "url|http://x"}));

    // Without links the field stops listening for taps.
    tf->setText("plain");
    EXPECT_FALSE(tf->hasEventListener(MouseEvent::CLICK));
}

}  // namespace

namespace {

TEST(TextField, TheWheelScrollsUnlessTurnedOff) {
    auto stage = std::make_shared<Stage>();
    auto tf = makeField("1\n2\n3\n4\n5\n6");
    // Two of the six lines are visible, so positions up to 5 are possible and the limit does not
    // interfere with the steps below.
    tf->setHeight(2 * kLine + 4);
    stage->addChild(tf);
    auto wheel = [&](double dy) {
        // The move places the pointer over the field first, so that the wheel event has a target.
        stage->handleInput(input::PointerMove{0, 10, 10});
        stage->handleInput(input::Wheel{0, dy});
    };
    wheel(-2);  // towards the user: later lines
    EXPECT_EQ(tf->scrollV(), 3);
    wheel(1);
    // The wheel moves one line per unit, with the sign reversed: -2 goes from 1 to 3, and +1 goes
    // back to 2.
    EXPECT_EQ(tf->scrollV(), 2);
    tf->setMouseWheelEnabled(false);
    wheel(-3);
    // With the wheel disabled the position stays at 2; otherwise -3 would have taken it to the
    // limit of 5.
    EXPECT_EQ(tf->scrollV(), 2);
}

}  // namespace
