/*
 * Drives draggable clips with pointer input through the stage and checks where they end up, which
 * blocks play and what they leave draggable. Board builds a page of drawn boxes, since a pointer
 * can only hit what is drawn, plus marker clips that leave frame 1 when their block plays. A test
 * presses, moves and releases, then steps the app where sticky clips, watchers or falling clips
 * need a tick to act. Tests that loop over cases drop the page after each one, so no position or
 * count carries over.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/display/Stage.h"
#include "story/PageFixture.h"
#include "story/components/ComponentList.h"
#include "story/components/ComponentManager.h"
#include "story/components/CounterComponent.h"
#include "story/components/DraggableComponent.h"
#include "story/components/DragWatcherComponent.h"
#include "story/components/GravityComponent.h"
#include "story/components/PuzzleComponents.h"
#include "story/events/CentralEventDispatcher.h"
#include "story/events/NavigationEvent.h"
#include "story/events/StoryEvent.h"
#include "story/model/PveConfig.h"
#include "story/model/enumerators/AppDimensions.h"
#include "story/model/enumerators/StoryMode.h"

using namespace story;
using Json = nlohmann::ordered_json;
using Lines = std::vector<std::string>;

namespace {

// Gives the drawing commands for one filled rectangle. x and y are in the clip's own coordinates,
// so a negative x draws left of its origin, and alpha 0 gives a shape that is there but invisible.
Json box(double w, double h, double alpha = 1, double x = 0, double y = 0) {
    return Json::array({{{"op", "beginFill"}, {"color", "#FF8800"}, {"alpha", alpha}},
                        {{"op", "drawRect"}, {"x", x}, {"y", y}, {"width", w}, {"height", h}},
                        {{"op", "endFill"}}});
}

// A page whose clips draw boxes a pointer can hit, driven through the
// stage's own input routing; "marker" clips show which blocks played.
class Board : public storytest::PageTest {
protected:
    struct Item {
        std::string name;
        double x, y;
        Json graphics;
        Json components;  // [{"name", "parameters"}]
    };
    void page(const std::vector<Item>& items, const Lines& markers = {}) {
        std::vector<storytest::ClipSpec> clips;
        Json graphics = Json::array(), components = Json::array();
        for (const auto& i : items) {
            clips.push_back({i.name, Json::array(), i.x, 10, i.y, i.graphics});
            graphics.push_back(i.name);
            // A clip without components gets no group; it is just a picture, like the "bg" that
            // most pages lay under everything so that a release has a page clip beneath it.
            if (!i.components.empty()) components.push_back({{"target", i.name}, {"components", i.components}});
        }
        for (const auto& m : markers) {
            // The labelled stretch starts at frame 2, so a marker at rest on frame 1 is told apart
            // from one that was played as soon as its block starts.
            clips.push_back({m, Json::array({{{"name", "go"}, {"frame", 2}}, {{"name", "end"}, {"frame", 6}}}), 0, 6});
            graphics.push_back(m);
        }
        build(clips, Json{{"graphics", graphics}, {"interactiveComponents", components}});
    }
    // A block that plays the named marker.
    static Json plays(const std::string& marker) {
        return {{"sequences", {{{"target", marker}, {"sequenceStart", "go"}, {"sequenceEnd", "end"}}}}};
    }
    // Only looks and does not rewind: a marker keeps counting as played until rewind() puts it
    // back on frame 1, so one check can cover several drags.
    bool played(const std::string& marker) { return clip(marker)->currentFrame() > 1; }
    Lines playedOf(const Lines& markers) {
        Lines out;
        for (const auto& m : markers)
            if (played(m)) out.push_back(m);
        return out;
    }
    void rewind(const Lines& markers) {
        for (const auto& m : markers) clip(m)->gotoAndStop(1);
    }

    runtime::Stage& stage() { return *app.stage(); }
    void down(double x, double y) { stage().handleInput(runtime::input::PointerDown{0, x, y}); }
    void move(double x, double y) { stage().handleInput(runtime::input::PointerMove{0, x, y}); }
    void up(double x, double y) { stage().handleInput(runtime::input::PointerUp{0, x, y}); }
    // Presses at a point, moves by (dx, dy) in steps and releases there.
    void dragBy(double x, double y, double dx, double dy) {
        down(x, y);
        // Four equal steps, the last already at the release point, so the release itself adds no
        // movement.
        for (int s = 1; s <= 4; ++s) move(x + dx * s / 4, y + dy * s / 4);
        up(x + dx, y + dy);
    }
    void ticks(int n) {
        for (int i = 0; i < n; ++i) app.step(0);
    }
    ComponentManager& host() { return *PageTest::page->getComponentManager(); }
    DraggableComponent* draggableOf(const std::string& name) {
        // The cast is guarded by the component's name. A null answer means the clip carries no
        // draggable, which is how the tests see that a placed item can no longer be moved.
        for (auto* c : host().getComponentsOfMovieClip(clip(name).get()))
            if (c->getComponentName() == ComponentList::DRAGGABLE_COMPONENT) return static_cast<DraggableComponent*>(c);
        return nullptr;
    }
    runtime::Point at(const std::string& name) { return {clip(name)->x(), clip(name)->y()}; }
    static Json draggable(Json parameters = Json::object()) { return {{"name", "Draggable"}, {"parameters", parameters}}; }
};

TEST_F(Board, ADragFollowsThePointerAndATapTurnsSticky) {
    // "top" lies above the toy, so that raising the toy during a drag really changes its depth.
    page({{"bg", 0, 0, box(1600, 900), {}}, {"toy", 200, 200, box(100, 100), Json::array({draggable()})}, {"top", 1400, 0, box(10, 10), {}}});
    auto& toy = *clip("toy");
    auto* container = PageTest::page->getAssetsContainer().get();
    const int depth = container->getChildIndex(&toy);

    // Down, moves and an up far from the press: dropped where the pointer left it.
    down(250, 250);
    EXPECT_TRUE(draggableOf("toy")->getIsDragging());
    EXPECT_TRUE(host().getIsUserDragging());
    EXPECT_EQ(container->getChildIndex(&toy), container->numChildren() - 1);  // raised while dragged
    move(300, 260);
    move(400, 300);
    // The toy was grabbed 50 units in from its corner on both axes, and keeps that distance: 400 -
    // 50 and 300 - 50.
    EXPECT_EQ(at("toy"), (runtime::Point{350, 250}));
    up(400, 300);
    EXPECT_FALSE(draggableOf("toy")->getIsDragging());
    EXPECT_FALSE(host().getIsUserDragging());
    EXPECT_EQ(container->getChildIndex(&toy), depth);  // back among its siblings
    EXPECT_EQ(at("toy"), (runtime::Point{350, 250}));

    // A move of 6 pixels is a drag, not a tap.
    dragBy(400, 300, 6, 0);
    EXPECT_FALSE(draggableOf("toy")->getIsDragging());
    EXPECT_EQ(at("toy"), (runtime::Point{356, 250}));

    // Within 5 pixels on both axes: the clip sticks to the pointer, grabbed
    // where it was pressed, until the next release over a page clip.
    dragBy(406, 300, 5, -5);
    auto* d = draggableOf("toy");
    EXPECT_TRUE(d->getIsInStickyMode());
    EXPECT_TRUE(d->getIsDragging());
    EXPECT_EQ(at("toy"), (runtime::Point{361, 245}));
    move(800, 600);
    // A sticky clip takes up the pointer's new place on the tick. The grab offset is still 50, 50,
    // so 800, 600 gives 750, 550.
    ticks(1);
    EXPECT_EQ(at("toy"), (runtime::Point{750, 550}));
    EXPECT_EQ(d->getMousePoint(), (runtime::Point{800, 600}));
    down(800, 600);  // a press while sticky is ignored
    up(800, 600);
    EXPECT_FALSE(d->getIsDragging());
    EXPECT_FALSE(d->getIsInStickyMode());
    EXPECT_FALSE(host().getIsUserDragging());
    // -1, -1 stands for no pointer being followed; the tick after it shows that the toy stays
    // where it is.
    EXPECT_EQ(d->getMousePoint(), (runtime::Point{-1, -1}));
    ticks(1);
    EXPECT_EQ(at("toy"), (runtime::Point{750, 550}));
}

TEST_F(Board, APressDuringTheIntroPauseMovesNothingAndPlaysNothing) {
    PveConfig::getInstance().setStoryMode(StoryMode::READ_TO_ME);
    // The snap point 0, 0 would pull the toy's corner to the pointer on the press alone, so an
    // unchanged place shows that the press was refused as well as the moves.
    page({{"toy", 200, 200, box(100, 100), Json::array({draggable({{"onStartDrag", plays("m")}, {"snapPoint", {{"x", 0}, {"y", 0}}}})})}},
         {"m"});
    PageTest::page->appear();
    ASSERT_TRUE(PageTest::page->getIsIntroPauseActive());
    dragBy(250, 250, 100, 0);
    EXPECT_EQ(at("toy"), (runtime::Point{200, 200}));
    EXPECT_FALSE(draggableOf("toy")->getIsDragging());
    EXPECT_FALSE(played("m"));
}

TEST_F(Board, ASnapPointPutsThatPointUnderThePointer) {
    // One coordinate is a string with a fraction, the other a number; both are accepted. The
    // fraction is cut off: 250 - 40 gives 210, whereas rounding to 41 would give 209.
    page({{"toy", 200, 200, box(100, 100), Json::array({draggable({{"snapPoint", {{"x", "40.7"}, {"y", 40}}}})})}});
    down(250, 270);
    EXPECT_EQ(at("toy"), (runtime::Point{210, 230}));
    up(250, 270);  // a tap: sticky, grabbed at the snap point
    move(500, 500);
    ticks(1);
    EXPECT_EQ(at("toy"), (runtime::Point{460, 460}));
}

TEST_F(Board, StartDragPlaysOnceUnlessTriggeredAlways) {
    struct Case {
        Json triggerAlways;
        int plays;
    };
    // Only the word "true", in upper or lower case, makes the block play on each drag; "yes"
    // counts as no. The null case leaves the key out.
    for (const Case& c : {Case{nullptr, 1}, Case{"true", 3}, Case{"TRUE", 3}, Case{"yes", 1}}) {
        SCOPED_TRACE(c.triggerAlways.dump());
        Json start = plays("m");
        if (!c.triggerAlways.is_null()) start["triggerAlways"] = c.triggerAlways;
        page({{"toy", 200, 200, box(100, 100), Json::array({draggable({{"onStartDrag", start}})})}}, {"m"});
        int count = 0;
        for (int i = 0; i < 3; ++i) {
            rewind({"m"});
            // Each drag moves the toy 20 down, and the next press starts 20 lower to meet it at
            // the same spot. 20 is well over the 5 that would make it a tap and turn the clip
            // sticky.
            dragBy(250, 250 + i * 20, 0, 20);
            count += played("m");
            ticks(10);  // lets the sequence end
        }
        EXPECT_EQ(count, c.plays);
        dropPage();
    }
}

TEST_F(Board, ATabKeepsTheDragInItsRectangleAndLetsGoOffTheClip) {
    // The rectangle is relative to the place where the lever starts. From 500, 500 it allows x =
    // 500 only, because the width is 0, and y from 400 to 500.
    Json rect = {{"x", 0}, {"y", -100}, {"width", 0}, {"height", 100}};
    page({{"bg", 0, 0, box(1600, 900), {}},
          {"lever", 500, 500, box(40, 40), Json::array({draggable(), {{"name", "Tab"}, {"parameters", {{"boundingRectangle", rect}}}}})}});
    down(520, 520);
    move(530, 480);
    // Grabbed at 20, 20, the lever would go to 510, 460; the rectangle holds x at 500.
    EXPECT_EQ(at("lever"), (runtime::Point{500, 460}));  // only vertical
    move(520, 430);
    EXPECT_EQ(at("lever"), (runtime::Point{500, 410}));
    move(520, 300);  // beyond the rectangle: the pointer leaves the clip, which lets go
    // The pointer asks for y = 280 and the limit holds the lever at 400. It then covers 400 to
    // 440, the pointer at 300 is off it, and the drag ends before the release.
    EXPECT_EQ(at("lever"), (runtime::Point{500, 400}));
    EXPECT_FALSE(draggableOf("lever")->getIsDragging());
    up(520, 300);

    // Sticky mode keeps the same limits.
    down(520, 420);
    up(520, 420);
    ASSERT_TRUE(draggableOf("lever")->getIsInStickyMode());
    move(900, 700);
    ticks(1);
    // The pointer asks for 880, 680; both axes are held, y now at the lower end of the range.
    EXPECT_EQ(at("lever"), (runtime::Point{500, 500}));
}

TEST_F(Board, ADropWatcherPlaysOnlyForADropOnItsDrawnShape) {
    // The zone draws a disc in its 100 x 100 box, a fully transparent strip
    // at its bottom and a square left of its origin.
    Json zone = Json::array({{{"op", "beginFill"}, {"color", "#3366FF"}}, {{"op", "drawCircle"}, {"x", 50}, {"y", 50}, {"radius", 40}},
                             {{"op", "endFill"}}});
    for (const auto& part : box(100, 10, 0, 0, 90)) zone.push_back(part);
    for (const auto& part : box(50, 50, 1, -60, 20)) zone.push_back(part);
    struct Case {
        const char* where;
        double x, y;
        bool plays;
    };
    // In the zone's own coordinates the drops lie at 50, 50 in the disc; at 3, 3, about 66 from
    // the centre with a radius of 40; at 50, 95 in the transparent strip; and at -40, 40 on the
    // square. That last one is drawn and opaque, yet a drop left of the origin does not count.
    for (const Case& c : {Case{"on the disc", 850, 450, true}, Case{"a transparent corner of the box", 803, 403, false},
                          Case{"a transparent fill", 850, 495, false}, Case{"left of the origin", 760, 440, false}}) {
        SCOPED_TRACE(c.where);
        page({{"bg", 0, 0, box(1600, 900), {}}, {"zone", 800, 400, zone, Json::array({{{"name", "DropWatcher"}, {"parameters", {{"onStopDrag", plays("m")}}}}})},
              {"toy", 100, 100, box(20, 20), Json::array({draggable()})}},
             {"m"});
        // The press point is subtracted, so the pointer is released exactly at the case's
        // coordinates.
        dragBy(110, 110, c.x - 110, c.y - 110);
        EXPECT_EQ(played("m"), c.plays);
        dropPage();
    }
}

TEST_F(Board, DragWatchersSucceedOnceEachAndTheLastPlaysItsSuccessAll) {
    auto watcher = [&](const std::string& m, bool withSuccess = true) {
        Json p = {{"onSuccessAll", plays(m + "All")}, {"onCorrectTolerance", {{"value", "low"}}}};
        // A watcher without this block still succeeds and is counted; it merely has nothing to
        // play.
        if (withSuccess) p["onSuccess"] = plays(m);
        return Json::array({{{"name", "DragWatcher"}, {"parameters", p}}});
    };
    const Lines markers{"a", "aAll", "b", "bAll", "c", "cAll"};
    page({{"bg", 0, 0, box(1600, 900), {}},
          {"wa", 300, 500, box(100, 100), watcher("a")},
          {"wb", 600, 500, box(100, 100), watcher("b", false)},
          {"wc", 900, 500, box(100, 100), watcher("c")},
          {"toy", 100, 100, box(20, 20), Json::array({draggable()})}},
         markers);
    EXPECT_EQ(host().getCounterComponent()->getCount(), 3);
    auto over = [&](double x, double y) {
        move(x, y);
        ticks(1);
    };
    down(110, 110);
    over(350, 550);
    over(360, 560);  // already succeeded: once only
    EXPECT_EQ(playedOf(markers), (Lines{"a"}));
    over(650, 550);
    // From 3 down to 1: "wa" counted once although the toy passed it twice, and "wb" counted
    // without a block.
    EXPECT_EQ(host().getCounterComponent()->getCount(), 1);
    // The drag is broken off over "wb" and taken up again from there, so the remaining success
    // comes in a second drag and the count must last from one to the other.
    up(650, 550);
    ticks(1);
    down(650, 550);
    over(950, 550);
    up(950, 550);
    // Only the watcher that succeeds last plays its success-all block, so "aAll" and "bAll" stay
    // silent.
    EXPECT_EQ(playedOf(markers), (Lines{"a", "c", "cAll"}));
    EXPECT_EQ(host().getCounterComponent()->getCount(), 0);
}

TEST_F(Board, PuzzleToleranceByValueAndFormFactor) {
    struct Case {
        Json value;
        int small, large;
    };
    // Words ignore case and may depend on the form factor: "medium" is 60 on small and 40 on
    // large, "high" 100 and 70, "low" 20 on both. An unknown word counts as "low", a missing value
    // as 0. Numbers work as numbers or as text and lose their fraction, so 35.9 becomes 35.
    const std::vector<Case> cases{{nullptr, 0, 0},   {"", 0, 0},         {0, 0, 0},         {"low", 20, 20},
                                  {"medium", 60, 40}, {"high", 100, 70}, {"HIGH", 100, 70}, {"wobbly", 20, 20},
                                  {35, 35, 35},       {"35", 35, 35},    {35.9, 35, 35},    {"35.9", 35, 35}};
    std::vector<Item> items;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        Json params = Json::object();
        if (!cases[i].value.is_null()) params["onCorrectTolerance"] = {{"value", cases[i].value}};
        items.push_back({"slot" + std::to_string(i), 0, 0, box(10, 10), Json::array({{{"name", "PuzzleCanvas"}, {"parameters", params}}})});
    }
    page(items);
    auto slots = host().getComponentsOfName(ComponentList::PUZZLECANVAS_COMPONENT);
    // Stops the test if a slot is missing, because the loop below pairs slots and cases by
    // position.
    ASSERT_EQ(slots.size(), cases.size());
    for (const char* form : {"small", "large"}) {
        // The form factor changes while the page stays the same, so the tolerance has to be worked
        // out when it is asked for and not once at construction.
        AppDimensions::getInstance().setFORM_FACTOR(form);
        for (std::size_t i = 0; i < cases.size(); ++i) {
            SCOPED_TRACE(std::string(form) + " " + cases[i].value.dump());
            EXPECT_EQ(static_cast<PuzzleCanvasComponent*>(slots[i])->getPixelTolerance(),
                      std::string(form) == "small" ? cases[i].small : cases[i].large);
        }
    }
}

TEST_F(Board, APieceSnapsWithinTheToleranceAndReturnsBeyondIt) {
    AppDimensions::getInstance().setFORM_FACTOR("large");
    struct Case {
        double dx, dy;
        bool snaps;
    };
    // "medium" on a large form factor allows 40, inclusive, on each axis by itself: 40, -40 still
    // snaps though the straight distance is about 57, while 41 on one axis is already too far.
    for (const Case& c : {Case{40, -40, true}, Case{-40, 40, true}, Case{41, 0, false}, Case{0, -41, false}}) {
        SCOPED_TRACE(std::to_string(c.dx) + "," + std::to_string(c.dy));
        page({{"bg", 0, 0, box(1600, 900), {}},
              {"slot", 800, 400, box(100, 100),
               Json::array({{{"name", "PuzzleCanvas"}, {"parameters", {{"onCorrectTolerance", {{"value", "medium"}}}, {"onSuccess", plays("win")}}}}})},
              {"piece", 100, 100, box(100, 100), Json::array({draggable(), {{"name", "PuzzlePiece"}, {"parameters", {{"onFailure", plays("miss")}}}}})}},
             {"win", "miss"});
        // A move of 700, 300 would bring the piece exactly onto the slot, so dx and dy are how far
        // it misses.
        dragBy(150, 150, 700 + c.dx, 300 + c.dy);
        EXPECT_EQ(at("piece"), c.snaps ? (runtime::Point{800, 400}) : (runtime::Point{100, 100}));
        EXPECT_EQ(playedOf({"win", "miss"}), c.snaps ? Lines{"win"} : Lines{"miss"});
        EXPECT_EQ(draggableOf("piece") == nullptr, c.snaps);  // a placed piece can no longer be dragged
        dropPage();
    }
}

TEST_F(Board, EachPlacementPlaysTheBlockItsRemainingCountChooses) {
    struct Case {
        const char* item;
        const char* canvas;
        std::vector<Lines> expected;  // per placement
    };
    // After the four placements 3, 2, 1 and 0 items remain. With 2 left the canvas plays "well",
    // with 0 left "all". A puzzle plays the canvas block in place of the piece's own; a sticker
    // plays both.
    const std::vector<Case> cases{
        {"PuzzlePiece", "PuzzleCanvas", {{"p0"}, {"well"}, {"p2"}, {"all"}}},
        {"Sticker", "StickerCanvas", {{"p0"}, {"well", "p1"}, {"p2"}, {"all", "p3"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        std::vector<Item> items{{"bg", 0, 0, box(1600, 900), {}},
                                {"board", 1000, 300, box(400, 400),
                                 Json::array({{{"name", c.canvas}, {"parameters", {{"onSuccess", plays("all")}, {"onDoingWell", plays("well")}}}}})}};
        Lines markers{"all", "well"};  // the order playedOf answers in
        for (int i = 0; i < 4; ++i) {
            const std::string p = "p" + std::to_string(i);
            items.push_back({"item" + std::to_string(i), 100.0 + i * 150, 100, box(50, 50),
                             Json::array({draggable(), {{"name", c.item}, {"parameters", {{"onSuccess", plays(p)}}}}})});
            markers.push_back(p);
        }
        page(items, markers);
        EXPECT_EQ(host().getCounterComponent()->getCount(), 4);
        for (int i = 0; i < 4; ++i) {
            rewind(markers);
            // Each item lands with its position on the board's and the pointer on it.
            const double x = 125 + i * 150;
            // x - 25 is the item's own x. Item 2 is pressed at 425 and moves by 600, from 400 to
            // 1000; y goes from 100 to 300. The canvas has no tolerance set, so the item is put
            // exactly on the board's position.
            dragBy(x, 125, 1000 - (x - 25), 200);
            EXPECT_EQ(playedOf(markers), c.expected[i]) << "placement " << i + 1;
            EXPECT_EQ(draggableOf("item" + std::to_string(i)), nullptr);
        }
        EXPECT_EQ(host().getCounterComponent()->getCount(), 0);

        // A page reset puts the items home and makes them draggable again.
        host().reset();
        EXPECT_EQ(at("item0"), (runtime::Point{100, 100}));
        EXPECT_NE(draggableOf("item0"), nullptr);
        EXPECT_EQ(host().getCounterComponent()->getCount(), 4);
        dropPage();
    }
}

TEST_F(Board, AStickerMissingOneCanvasFailsOnceBeforeTheHit) {
    const Json fail = {{"onFailure", plays("miss")}, {"onSuccess", plays("win")}};
    page({{"bg", 0, 0, box(1600, 900), {}},
          {"left", 300, 500, box(200, 200), Json::array({{{"name", "StickerCanvas"}}})},
          {"right", 900, 500, box(200, 200), Json::array({{{"name", "StickerCanvas"}, {"parameters", {{"onCorrectTolerance", {{"value", "low"}}}}}}})},
          {"sticker", 100, 100, box(50, 50), Json::array({draggable(), {{"name", "Sticker"}, {"parameters", fail}}})}},
         {"miss", "win"});
    // Nowhere: fails once per canvas and goes home.
    dragBy(125, 125, 600, 0);
    EXPECT_EQ(at("sticker"), (runtime::Point{100, 100}));
    EXPECT_EQ(playedOf({"miss", "win"}), Lines{"miss"});
    rewind({"miss", "win"});
    // On the second canvas: it stays where it was dropped.
    dragBy(125, 125, 880, 480);
    EXPECT_EQ(at("sticker"), (runtime::Point{980, 580}));
    EXPECT_EQ(playedOf({"miss", "win"}), (Lines{"miss", "win"}));
    EXPECT_EQ(draggableOf("sticker"), nullptr);
}

TEST_F(Board, ADroppedClipFallsFasterEachTickUntilItLandsOnARigidBody) {
    struct Case {
        double x;
        bool rests;
    };
    // At 200 the ball lies wholly above the body, 200 to 240 over 200 to 600, yet falls past it: a
    // ball whose left edge equals the body's is not held up, so the comparison is strict.
    for (const Case& c : {Case{300, true}, Case{200, false}}) {  // 200: exactly above the body's left edge
        SCOPED_TRACE(c.x);
        page({{"bg", 0, 0, box(1600, 900), {}},
              {"ground", 200, 600, box(400, 40), Json::array({{{"name", "RigidBody"}}})},
              {"ball", c.x, 100, box(40, 40), Json::array({draggable(), {{"name", "Gravity"}}})}});
        ticks(5);
        EXPECT_EQ(at("ball").y, 100);  // never dropped: never falls
        // Moves by 10 so that the release is a drop; up to 5 it would be a tap and the ball would
        // stick to the pointer.
        dragBy(c.x + 20, 120, 0, 10);
        EXPECT_EQ(at("ball").y, 110);
        ticks(3);
        EXPECT_EQ(at("ball").y, 116) << "1, 2, then 3 units";
        ticks(26);  // 1 + 2 + ... + 29 units: its lower edge 15 units above the ground
        EXPECT_EQ(at("ball").y, 545);
        ticks(1);  // 30 more would sink it in: it lands on the top
        // A fall of 30 from 545 would put the lower edge at 615, below the ground's top at 600.
        // The ball is set on it instead, at 600 - 40 = 560; the one that is not held goes on to
        // 575.
        EXPECT_EQ(at("ball").y, c.rests ? 560 : 575);
        ticks(20);
        // Still falling: 31 + 32 + ... + 48, then 48 twice, the most it reaches.
        EXPECT_EQ(at("ball").y, c.rests ? 560 : 1382) << "on the ground, or still falling";
        dropPage();
    }
}

TEST_F(Board, TheCursorEditionTakesThePointerFromCursorUpdatesAndEveryReleaseSticks) {
    // This setting on the shared configuration makes each release turn the clip sticky, whatever
    // the distance. It is put back at the end so that later tests do not inherit it.
    PveConfig::getInstance().setPartnerId(6);
    page({{"bg", 0, 0, box(1600, 900), {}}, {"toy", 200, 200, box(100, 100), Json::array({draggable()})}});
    auto cursor = [](double x, double y) {
        // The added 0.6 shows that fractions are cut off: 900.6 is read back as 900, where
        // rounding would give 901.
        StoryEvent update(StoryEvent::CURSOR_UPDATE, Json{{"x", x + 0.6}, {"y", y}});
        CentralEventDispatcher::getInstance().dispatchEvent(update);
    };
    cursor(250, 250);
    down(250, 250);
    cursor(600, 400);
    move(600, 400);
    up(600, 400);  // far from the press, yet sticky
    auto* d = draggableOf("toy");
    ASSERT_TRUE(d->getIsInStickyMode());
    // Only a cursor update, with no pointer move on the stage, and still the toy follows: 900 - 50
    // and 700 - 50.
    cursor(900, 700);
    ticks(1);
    EXPECT_EQ(at("toy"), (runtime::Point{850, 650}));
    EXPECT_EQ(d->getMousePoint(), (runtime::Point{900, 700}));
    // A press and release while the clip is sticky ends the drag in this edition too, rather than
    // making it stick again.
    down(900, 700);
    up(900, 700);
    EXPECT_FALSE(d->getIsDragging());
    dropPage();
    PveConfig::getInstance().setPartnerId(0);
}

TEST_F(Board, AQuickSideStrokeThatMovedAClipDoesNotTurnThePage) {
    PveConfig::getInstance().setStoryMode(StoryMode::READ_IT_MYSELF);
    page({{"bg", 0, 0, box(1600, 900), {}}, {"toy", 700, 400, box(100, 100), Json::array({draggable()})}});
    // Lets the page itself listen for touches on its clips, so that strokes can turn it at all.
    PageTest::page->addTouchListenersToElements(true);
    int turns = 0;
    CentralEventDispatcher::getInstance().addEventListener(NavigationEvent::NEXT,
                                                            runtime::Listener::lambda([&](runtime::Event&) { ++turns; }));
    dragBy(750, 450, -400, 0);
    EXPECT_EQ(at("toy"), (runtime::Point{300, 400}));
    EXPECT_EQ(turns, 0);
    // Proves the check above is not empty: a stroke of the same length and direction does turn the
    // page when no clip moves with it.
    dragBy(1200, 200, -400, 0);  // the same stroke on the page's picture turns it
    EXPECT_GT(turns, 0);
}

}  // namespace
