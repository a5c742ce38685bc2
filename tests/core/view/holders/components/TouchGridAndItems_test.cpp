/*
 * Checks the mapping of stage points to the nine zones of TouchGrid, and the delayed building of
 * scrolling list items. The grid measures its centre box once and keeps it, so the stage size must
 * be set before the first point is converted.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "core/events/CoreEventDispatcher.h"
#include "core/view/ViewManager.h"
#include "core/view/holders/components/ScrollingItemBase.h"
#include "core/view/holders/components/TouchGrid.h"
#include "runtime/core/Application.h"
#include "runtime/display/Sprite.h"
#include "runtime/display/Stage.h"
#include "support/AttachedSince.h"

using core::TouchGrid;

TEST(TouchGrid, NineZonesAroundTheCentreBoxMeasuredOnce) {
    runtime::Application app{{}, std::make_unique<runtime::ManualClock>()};
    // The measure and the screen manager's class state go with the test.
    testsupport::AttachedSince made;
    core::CoreEventDispatcher::init();
    // A 16:9 screen at stage scale 1.2.
    app.stage()->setStageSize(1920, 1080);
    auto manager = core::ViewManager::create();
    app.stage()->addChild(manager->view);

    struct Case {
        double x, y;
        int zone;
    };
    // Zones run left to right, then top to bottom, so the top middle is 2 and the left middle 4.
    // The centre box spans x 720 to 1200 and y 360 to 720; its left and top edges belong to it,
    // its right and bottom edges to the next zone. A NAN coordinate gives the centre whatever the
    // other one is: y 100 alone would lie in the top row.
    const Case cases[] = {
        {960, 540, 5},                                  // the middle
        {5, 5, 1},     {1915, 1075, 9},                 // the corners
        {720, 360, 5}, {719.5, 359.5, 1},               // the box's top-left edge
        {1199, 719, 5}, {1200, 720, 9},                 // its bottom-right edge
        {960, 0, 2},   {0, 540, 4},   {1919, 540, 6},   {960, 1079, 8},
        {-500, -500, 1}, {5000, 5000, 9},               // off the screen: clamped
        {NAN, 100, 5},
    };
    for (const auto& c : cases) EXPECT_EQ(TouchGrid::convertLoc(c.x, c.y), c.zone) << c.x << "," << c.y;
    EXPECT_DOUBLE_EQ(TouchGrid::stageCenterW(), 480);
    EXPECT_DOUBLE_EQ(TouchGrid::stageCenterH(), 360);
    EXPECT_EQ(TouchGrid::stageCenterLeft(), 720);
    EXPECT_EQ(TouchGrid::stageCenterTop(), 360);

    app.stage()->setStageSize(1600, 900);
    EXPECT_EQ(TouchGrid::convertLoc(960, 540), 5) << "the box stays as first measured";
    EXPECT_EQ(TouchGrid::stageCenterLeft(), 720);

    // The manager goes before the dispatcher that was started ahead of it.
    manager->destroy();
    core::CoreEventDispatcher::destroy();
}

namespace {

// Counts the calls to init and passes each one on, so the base class still does its own set-up.
class CountingItem : public core::ScrollingItemBase {
public:
    int inits = 0;

protected:
    void init() override {
        ++inits;
        ScrollingItemBase::init();
    }
};

}  // namespace

TEST(ScrollingItem, BuildsItsContentAtTheFirstShowingOnly) {
    testsupport::AttachedSince made;
    auto item = core::CoreDisplayObjectHolder::create<CountingItem>(runtime::Sprite::create());
    item->setListIndex(3);
    item->setData(std::string("the-owl"));
    item->show(false);
    EXPECT_EQ(item->inits, 0) << "hiding builds nothing";
    item->show(true, true);
    item->show(true);
    EXPECT_EQ(item->inits, 1);
    EXPECT_TRUE(item->visible());
    EXPECT_EQ(item->listIndex(), 3);
    EXPECT_EQ(std::any_cast<std::string>(item->data()), "the-owl");

    item->destroy();
    EXPECT_FALSE(item->initted());
    EXPECT_FALSE(item->data().has_value());
    // Destroying cleared both the built flag and the data, so showing the item on a new sprite
    // runs init a second time.
    item->attach(runtime::Sprite::create());
    item->show();
    EXPECT_EQ(item->inits, 2) << "after destroy the next showing builds again";
}
