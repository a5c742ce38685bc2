// Where the book, its turn arrows and the grown-ups' button go on windows of
// every shape: each stays inside the visible part of the design stage, and the
// button stays clear of the book.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/view/BookLayout.h"

namespace {

using core::book_layout::Box;
namespace layout = core::book_layout;

// The open book's boards and, with them, the turn arrows that straddle their
// side edges, as the interface art draws them (design units).
const Box kBoards{230, 99, 1141, 717};
const Box kWithArrows{170, 99, 1260, 717};
// The button's resting area around its own origin.
const Box kButton{-48, -48, 96, 96};
constexpr double kMargin = 8, kEdge = 14, kGap = 8;

bool overlaps(const Box& a, const Box& b) {
    return a.x < b.right() && b.x < a.right() && a.y < b.bottom() && b.y < a.bottom();
}

TEST(BookLayout, EveryWindowShapeShowsTheBookTheArrowsAndTheButtonWhole) {
    struct Case {
        const char* name;
        double xMin, xMax;    // the visible edges of the design stage
        double buttonScale;   // the form factor's button size
        double bookScale;     // expected
    };
    const Case cases[] = {
        {"16:9", 0, 1600, 1.2, 1},
        {"20:9, the whole stage shows", 0, 1600, 1.2, 1},
        {"16:10", 80, 1520, 1.2, 1},
        {"3:2, just wide enough", 125, 1475, 1.2, 1},
        {"4:3", 200, 1400, 1.2, (600 - kMargin) / 630.0},
        {"5:4", 237.5, 1362.5, 1.2, (562.5 - kMargin) / 630.0},
        {"phone 16:9, large button", 0, 1600, 2.5, 1},
        {"small 4:3 tablet", 200, 1400, 2.5, (600 - kMargin) / 630.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const double scale = layout::fitScale(c.xMin, c.xMax, kWithArrows, kMargin);
        EXPECT_NEAR(scale, c.bookScale, 1e-9);
        const Box book = layout::scaledAboutCentre(kWithArrows, scale);
        EXPECT_GE(book.x, c.xMin + kMargin - 1e-9) << "the previous-page arrow is cut";
        EXPECT_LE(book.right(), c.xMax - kMargin + 1e-9) << "the next-page arrow is cut";

        const Box boards = layout::scaledAboutCentre(kBoards, scale);
        const auto place = layout::placeCornerButton(c.xMax, boards, kButton, c.buttonScale, kEdge, kGap);
        const Box button{place.x + kButton.x * place.scale, place.y + kButton.y * place.scale,
                         kButton.width * place.scale, kButton.height * place.scale};
        EXPECT_LE(place.scale, c.buttonScale);
        EXPECT_NEAR(button.right(), c.xMax - kEdge, 1e-9) << "the top right corner of the visible area";
        EXPECT_NEAR(button.y, kEdge, 1e-9);
        EXPECT_FALSE(overlaps(button, boards)) << "the button covers the book's corner";
        // As large as the room allows: touching the gap beside or above the book.
        if (place.scale < c.buttonScale)
            EXPECT_TRUE(std::abs(button.x - (boards.right() + kGap)) < 1e-6 ||
                        std::abs(button.bottom() - (boards.y - kGap)) < 1e-6);
    }
}

TEST(BookLayout, A16By9WindowKeepsTheButtonAtItsSize) {
    const auto place = layout::placeCornerButton(1600, kBoards, kButton, 1.2, kEdge, kGap);
    EXPECT_DOUBLE_EQ(place.scale, 1.2);
    EXPECT_DOUBLE_EQ(place.x, 1600 - kEdge - 48 * 1.2);
    EXPECT_DOUBLE_EQ(place.y, kEdge + 48 * 1.2);
}

TEST(BookLayout, WithoutABookTheButtonKeepsItsSizeInTheCorner) {
    const auto place = layout::placeCornerButton(1400, Box{}, kButton, 2.5, kEdge, kGap);
    EXPECT_DOUBLE_EQ(place.scale, 2.5);
    EXPECT_DOUBLE_EQ(place.x, 1400 - kEdge - 48 * 2.5);
    EXPECT_DOUBLE_EQ(layout::fitScale(200, 1400, Box{}, kMargin), 1);
}

TEST(BookLayout, ARoomTooSmallForAFingerKeepsTheSmallestButton) {
    // A book reaching the window's top and right edges leaves no room; the
    // button stays large enough to press.
    const auto place = layout::placeCornerButton(1400, Box{100, 0, 1300, 900}, kButton, 1.2, kEdge, kGap);
    EXPECT_DOUBLE_EQ(place.scale, 0.6);
}

TEST(BookLayout, UniteAndScaleAboutTheStageCentre) {
    EXPECT_EQ(layout::unite(Box{}, kBoards).x, kBoards.x);
    const Box u = layout::unite(Box{0, 10, 10, 10}, Box{20, 0, 10, 5});
    EXPECT_DOUBLE_EQ(u.x, 0);
    EXPECT_DOUBLE_EQ(u.y, 0);
    EXPECT_DOUBLE_EQ(u.right(), 30);
    EXPECT_DOUBLE_EQ(u.bottom(), 20);
    const Box s = layout::scaledAboutCentre(Box{700, 400, 200, 100}, 0.5);
    EXPECT_DOUBLE_EQ(s.x, 750);
    EXPECT_DOUBLE_EQ(s.y, 425);
    EXPECT_DOUBLE_EQ(s.width, 100);
}

}  // namespace
