/*
 * Builds vector drawings through the Graphics command calls and checks the bounding box, the hit
 * test and the command list that come out. The geometry tests draw a shape, compare its box with
 * worked numbers, then probe points on either side of each edge through a shared table helper. The
 * last test treats the drawing as data: it copies the commands, edits the copy, puts it back, and
 * follows the version and the change callback.
 */
#include <gtest/gtest.h>

#include "runtime/display/Graphics.h"

using namespace runtime;

namespace {

struct Probe {
    const char* what;
    Point p;
    bool hit;
};

// Uses EXPECT, so one wrong point doesn't hide the results of those after it.
void expectProbes(const Graphics& g, std::initializer_list<Probe> probes) {
    for (auto& pr : probes) EXPECT_EQ(g.hitTest(pr.p), pr.hit) << pr.what << " at " << pr.p.x << "," << pr.p.y;
}

}  // namespace

TEST(Graphics, FilledRectangleTakesItsLeftAndTopEdgesButNotItsRightAndBottom) {
    Graphics g;
    g.beginFill(0xFF0000);
    g.drawRect(10, 20, 30, 40);
    g.endFill();
    EXPECT_EQ(g.bounds(), (Rectangle{10, 20, 30, 40}));
    expectProbes(g, {
        {"top-left corner", {10, 20}, true},
        {"inside the bottom-right pixel", {39.99, 59.99}, true},
        {"right edge", {40, 30}, false},
        {"bottom edge", {20, 60}, false},
        {"just left", {9.99, 30}, false},
        {"just above", {20, 19.99}, false},
    });
}

TEST(Graphics, ShapesHitOnTheirOutlineNotTheirBox) {
    Graphics circle;
    circle.beginFill(0, 0);  // fully transparent still counts
    circle.drawCircle(50, 50, 10);
    EXPECT_EQ(circle.bounds(), (Rectangle{40, 40, 20, 20}));
    // (41,41) lies 9 left of and 9 above the centre, about 12.7 away, so it is in the box but
    // beyond the radius of 10.
    expectProbes(circle, {
        {"centre", {50, 50}, true},
        {"box corner outside the disc", {41, 41}, false},
        {"near the right of the disc", {59.9, 50}, true},
    });

    Graphics ring;  // two rectangles in one fill: the overlap is a hole
    ring.beginFill(0);
    ring.drawRect(0, 0, 20, 20);
    ring.drawRect(5, 5, 10, 10);
    ring.endFill();
    expectProbes(ring, {{"hole", {10, 10}, false}, {"ring", {2, 2}, true}});

    Graphics triangle;  // an open path is closed for the fill
    triangle.beginFill(0);
    triangle.moveTo(0, 0);
    triangle.lineTo(10, 0);
    triangle.lineTo(10, 10);
    // The closing edge runs from (10,10) back to (0,0), so points with y below x are inside. There
    // is no endFill here: an open fill already counts.
    expectProbes(triangle, {{"inside", {8, 2}, true}, {"beyond the closing edge", {2, 8}, false}});
}

TEST(Graphics, StrokesCountHalfTheirWidthAndRoundCapsInBoundsAndHits) {
    Graphics line;
    line.lineStyle(4, 0);
    line.moveTo(0, 0);
    line.lineTo(100, 0);
    EXPECT_EQ(line.bounds(), (Rectangle{-2, -2, 104, 4}));
    expectProbes(line, {
        {"within half the width", {50, 1.9}, true},
        {"beyond it", {50, 2.1}, false},
        {"on the round cap", {101.9, 0}, true},
    });

    Graphics hairline;
    hairline.lineStyle(0, 0);
    hairline.moveTo(0, 0);
    hairline.lineTo(100, 0);
    // Thickness 0 is measured as 1 wide, half a unit on each side.
    EXPECT_EQ(hairline.bounds(), (Rectangle{-0.5, -0.5, 101, 1}));

    Graphics noLine;  // lineStyle() without thickness draws nothing
    noLine.lineStyle();
    noLine.moveTo(0, 0);
    noLine.lineTo(100, 0);
    EXPECT_TRUE(noLine.bounds().isEmpty());
    EXPECT_FALSE(noLine.hitTest({50, 0}));
}

TEST(Graphics, CommandsReadBackAndReplaceWithChangeNotices) {
    int changes = 0;
    Graphics g([&] { ++changes; });
    g.beginFill(0x00FF00);
    g.drawRect(0, 0, 10, 10);
    ASSERT_EQ(g.commands().size(), 2u);
    EXPECT_EQ(std::get<gfx::BeginFill>(g.commands()[0]).color, 0x00FF00u);
    // Reading the bounds before the replace matters: a box kept from this call would show up as 10
    // again below.
    EXPECT_EQ(g.bounds().width, 10);

    auto copy = g.commands();
    std::get<gfx::DrawRect>(copy[1]).w = 50;
    auto before = g.version();
    g.setCommands(copy);
    EXPECT_GT(g.version(), before);
    EXPECT_EQ(g.bounds().width, 50) << "bounds are recomputed after a replace";

    g.clear();
    EXPECT_TRUE(g.empty());
    EXPECT_FALSE(g.hitTest({5, 5}));
    int after = changes;
    g.clear();  // clearing nothing is not a change
    EXPECT_EQ(changes, after);
    // Four notices: beginFill, drawRect, setCommands and the first clear.
    EXPECT_EQ(after, 4);
}
