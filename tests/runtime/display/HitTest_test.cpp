#include <gtest/gtest.h>

#include "runtime/core/Application.h"
#include "runtime/display/Bitmap.h"
#include "runtime/display/Sprite.h"
#include "runtime/display/Stage.h"

using namespace runtime;

namespace {

template <class T = Sprite>
std::shared_ptr<T> rect(const std::string& name, double x, double y, double w, double h) {
    auto s = std::make_shared<T>();
    s->setName(name);
    s->graphics().beginFill(0, 0.5);
    s->graphics().drawRect(x, y, w, h);
    s->graphics().endFill();
    return s;
}

struct Probe {
    double x, y;
    const char* want;  // name of the target
};

// One small scene; every group of probes sits in its own column of the stage.
class PointerTargets : public ::testing::Test {
protected:
    void SetUp() override {
        auto& s = *app.stage();
        s.setName("stage");

        s.addChild(rect("back", 0, 0, 100, 100));
        auto hidden = rect("hidden", 0, 0, 100, 50);
        hidden->setVisible(false);
        s.addChild(hidden);
        auto glass = rect("glass", 0, 50, 100, 50);  // lets everything through
        glass->setMouseEnabled(false);
        glass->setMouseChildren(false);
        glass->addChild(rect("glassChild", 0, 50, 100, 50));
        s.addChild(glass);

        auto group = rect("group", 200, 0, 100, 100);  // takes nothing itself
        group->setMouseEnabled(false);
        group->addChild(rect("item", 200, 0, 50, 50));
        auto label = rect("label", 200, 50, 50, 20);  // like a text label
        label->setMouseEnabled(false);
        group->addChild(label);
        s.addChild(group);

        auto button = rect("button", 400, 0, 100, 100);
        button->setMouseChildren(false);
        button->addChild(rect("inner", 400, 0, 50, 50));
        button->addChild(rect("outside", 400, 150, 50, 50));  // still the button's
        s.addChild(button);

        auto card = rect("card", 600, 0, 100, 100);
        card->addChild(rect("cardItem", 600, 0, 100, 50));
        card->addChild(rect<Shape>("cover", 600, 0, 50, 50));  // a shape over the item
        s.addChild(card);

        auto zone = rect("zone", 800, 0, 100, 100);
        zone->setVisible(false);
        s.addChild(zone);
        auto hot = rect("hot", 800, 150, 100, 50);  // its own drawing no longer counts
        hot->setHitArea(zone);
        hot->addChild(rect("hotChild", 850, 0, 50, 20));
        hot->addChild(rect<Shape>("hotShape", 800, 80, 100, 20));
        s.addChild(hot);

        auto masked = rect("masked", 1000, 0, 100, 100);
        auto maskShape = rect<Shape>("maskShape", 1000, 0, 50, 100);
        s.addChild(maskShape);
        masked->setMask(maskShape);
        s.addChild(masked);

        auto window = Sprite::create();
        window->setName("window");
        window->setX(1200);
        window->setScrollRect(Rectangle{25, 0, 50, 50});
        window->addChild(rect("scrolled", 0, 0, 100, 100));
        s.addChild(window);

        auto flip = rect("flip", 0, 0, 50, 50);
        flip->setX(1400);
        flip->setScaleX(-1);  // covers 1350..1400
        s.addChild(flip);
        auto frame = Sprite::create();  // a picture inside an undrawn sprite
        frame->setName("frame");
        frame->setY(300);
        auto picture = Bitmap::create(BitmapData::create(40, 40));
        picture->setName("picture");
        frame->addChild(picture);
        s.addChild(frame);

        auto flat = rect("flat", 0, 0, 50, 50);
        flat->setX(1450);
        flat->setScaleY(0);
        s.addChild(flat);
    }

    Application app{{}, std::make_unique<ManualClock>()};
};

}  // namespace

TEST_F(PointerTargets, ProbesReachTheDeepestEnabledObject) {
    const Probe probes[] = {
        {1550, 500, "stage"},
        {50, 20, "back"},             // under an invisible sprite
        {0, 0, "back"},               // top-left edge pixel
        {99.99, 99.99, "back"},       // last pixel
        {100, 20, "stage"},           // right edge is outside
        {50, 70, "back"},             // disabled overlay and its children let it through
        {220, 20, "item"},            // child of a disabled container
        {280, 20, "stage"},           // the disabled container's own drawing
        {220, 60, "stage"},           // disabled label over a disabled container
        {420, 20, "button"},          // mouseChildren off: the child is the button's
        {480, 80, "button"},
        {420, 170, "button"},         // even a child outside the button's drawing
        {620, 20, "card"},            // a shape covers the item below it
        {680, 20, "cardItem"},
        {650, 80, "card"},
        {850, 50, "hot"},             // inside the hit area
        {870, 10, "hotChild"},        // interactive children still come first
        {850, 90, "hot"},             // a shape child is replaced by the hit area too
        {850, 170, "stage"},          // the hot sprite's own drawing is replaced
        {1020, 50, "masked"},
        {1070, 50, "stage"},          // masked away
        {1210, 10, "scrolled"},
        {1249.99, 49.99, "scrolled"},
        {1250, 10, "stage"},          // outside the scroll window
        {1375, 25, "flip"},
        {1401, 25, "stage"},
        {1460, 0, "stage"},           // scaled to nothing
        {20, 320, "frame"},           // a bitmap is part of its parent's area
        {40, 320, "stage"},
    };
    for (auto& p : probes) {
        DisplayObject* t = app.stage()->hitTarget(p.x, p.y);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->name(), p.want) << "at " << p.x << "," << p.y;
    }
}

TEST(HitTestPoint, BoundsAgainstDrawnShapeInStageCoordinates) {
    auto root = Sprite::create();
    root->setX(100);
    auto disc = Sprite::create();
    disc->graphics().beginFill(0, 0);
    disc->graphics().drawCircle(0, 0, 10);
    disc->setScale(2);  // radius 20 around (100, 0)
    root->addChild(disc);
    auto hiddenChild = rect("hc", 50, 50, 10, 10);
    hiddenChild->setVisible(false);
    disc->addChild(hiddenChild);  // local 50..60, stage 200..220

    struct Case { double x, y; bool bounds, shape; };
    const Case cases[] = {
        {100, 0, true, true},
        {82, -18, true, false},     // box corner, outside the disc
        {119.9, 0, true, true},
        {120, 0, true, false},      // right edge of the disc's box, but the hidden child widens it
        {210, 110, true, false},    // an invisible child counts for the box only
        {79.9, 0, false, false},
    };
    for (auto& c : cases) {
        EXPECT_EQ(disc->hitTestPoint(c.x, c.y, false), c.bounds) << "bounds at " << c.x << "," << c.y;
        EXPECT_EQ(disc->hitTestPoint(c.x, c.y, true), c.shape) << "shape at " << c.x << "," << c.y;
    }
    disc->setVisible(false);
    EXPECT_TRUE(disc->hitTestPoint(100, 0, true)) << "the object's own visibility is not asked";

    auto other = rect("o", 0, 0, 10, 10);
    other->setX(200);
    other->setY(100);
    EXPECT_TRUE(disc->hitTestObject(*other));
    other->setX(221);
    EXPECT_FALSE(disc->hitTestObject(*other));
}

// The pointer search skips containers by cached boxes; each change that moves
// what can be hit must show in the next search.
TEST(PointerSearch, FollowsEveryChangeBeneathItsCachedBoxes) {
    Application app({}, std::make_unique<ManualClock>());
    auto& stage = *app.stage();
    auto outer = Sprite::create();
    auto inner = Sprite::create();
    auto leaf = rect("leaf", 0, 0, 10, 10);
    stage.addChild(outer);
    outer->addChild(inner);
    inner->addChild(leaf);
    auto at = [&](double x, double y) { return stage.hitTarget(x, y)->name(); };
    stage.setName("stage");
    ASSERT_EQ(at(5, 5), "leaf");

    leaf->setX(200);  // a grandchild moves
    EXPECT_EQ(at(5, 5), "stage");
    EXPECT_EQ(at(205, 5), "leaf");
    inner->setScale(2);  // its parent scales
    EXPECT_EQ(at(415, 15), "leaf");
    leaf->graphics().beginFill(0);
    leaf->graphics().drawRect(0, 100, 10, 10);  // the drawing grows
    EXPECT_EQ(at(405, 205), "leaf");
    leaf->setVisible(false);
    EXPECT_EQ(at(405, 205), "stage");
    leaf->setVisible(true);
    auto late = rect("late", 900, 800, 10, 10);  // a child added far away
    inner->addChild(late);
    EXPECT_EQ(at(1799, 1599), "stage");
    EXPECT_EQ(at(1801, 1601), "late");
    inner->removeChild(late.get());
    EXPECT_EQ(at(1801, 1601), "stage");

    // A hit area far outside everything drawn still takes the point.
    auto zone = rect("zone", 1000, 0, 100, 100);
    zone->setVisible(false);
    stage.addChild(zone);
    auto button = rect("button", 0, 500, 10, 10);
    outer->addChild(button);
    EXPECT_EQ(at(1050, 50), "stage");
    button->setHitArea(zone);
    EXPECT_EQ(at(1050, 50), "button");
    button->setHitArea(nullptr);
    EXPECT_EQ(at(1050, 50), "stage");
}
