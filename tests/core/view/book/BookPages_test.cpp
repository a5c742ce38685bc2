/*
 * Follows a page turn from the captured old pages to the new background on both sides of the book.
 * setCapturePages builds a hidden flip, setUpPageFlips asks for the background, and the turn
 * starts once that picture is answered. One side changes at the start and the other when the flip
 * ends, while the start, the animating lock and the end go over the core bus, where the fixture
 * records them. The turn direction and the page info are class state of BookPages, so a test sets
 * the direction it depends on.
 */
#include "BookFixture.h"
#include "core/events/AppEvents.h"
#include "core/models/data/PageInfo.h"
#include "core/utils/BitmapUtils.h"
#include "core/view/holders/components/BookPages.h"
#include "core/view/holders/components/PageFlip.h"

using core::BookPages;
using core::ViewManager;

namespace {

constexpr std::uint32_t OLD_LEFT = 0xFF112233, OLD_RIGHT = 0xFF445566, NEW_BG = 0xFFCC8844;

class Pages : public test::BookTest {
protected:
    void SetUp() override {
        BookTest::SetUp();
        record({core::AppEvents::PAGE_FLIP_START, core::AppEvents::PAGE_FLIP_ANIM_FINISHED,
                core::AppEvents::NOTIFY_ANIMATING_CHANGED});
        auto clip = core::BitmapUtils::makeSymbol("BookPagesMC");
        ASSERT_TRUE(clip);
        app.stage()->addChild(clip);
        pages = core::CoreDisplayObjectHolder::create<BookPages>(clip);
        auto category = std::make_shared<core::Category>();
        category->slug = "animals";
        category->category_screen_bg_image = "http://cdn.example/animals.png";
        // The category is entered under its slug and as categoryRecord before the view mode is
        // set, so the mode doesn't name a category the catalogue can't answer for.
        links->catalogue.categoriesBySlug["animals"] = category;
        links->catalogue.categoryRecord = category;
        ViewManager::setViewMode(ViewManager::MODE_CATEGORY);
    }
    void TearDown() override {
        pages->destroy();
        BookTest::TearDown();
    }
    static runtime::BitmapPtr capture(std::uint32_t argb, double x) {
        auto b = runtime::Bitmap::create(runtime::BitmapData::create(534, 636, true, argb));
        b->setX(x);
        return b;
    }
    // Gives 0 for a side without a bitmap and for one whose data is disposed. The colours used
    // here are opaque, so 0 can't be mistaken for one of them.
    std::uint32_t sideColour(int side) const {
        auto b = pages->sideBitmap(side);
        return b && b->bitmapData() && !b->bitmapData()->disposed() ? b->bitmapData()->getPixel32(200, 300) : 0;
    }
    // Steps at most 99 frames and returns how many it took, or -1 if the event didn't come. The
    // bus isn't cleared first, so an event recorded earlier ends the search after one step; a
    // caller that needs a fresh one must clear it.
    int framesUntil(const std::string& event) {
        for (int i = 1; i < 100; ++i) {
            app.step(1000.0 / 24);
            if (std::find(bus.begin(), bus.end(), event) != bus.end()) return i;
        }
        return -1;
    }
    std::shared_ptr<BookPages> pages;
};

TEST_F(Pages, ForwardTurnChangesTheRightSideFirstAndTheLeftAtTheEnd) {
    BookPages::setPageDirection(BookPages::DIR_FORWARD);
    pages->setCapturePages(capture(OLD_LEFT, 0), capture(OLD_RIGHT, -1));
    auto flip = pages->flip();
    ASSERT_TRUE(flip);
    EXPECT_FALSE(flip->view->visible()) << "hidden until started";
    pages->setUpPageFlips();
    answer(NEW_BG);
    EXPECT_EQ(sideColour(1), NEW_BG) << "the right side at once";
    // No background was set before this turn, so the left side reads 0 until the flip ends.
    EXPECT_EQ(sideColour(0), 0u);
    ASSERT_TRUE(flip->flipImage());
    EXPECT_EQ(flip->flipImage()->bitmapData()->getPixel32(200, 300), NEW_BG);
    ASSERT_GT(framesUntil("PAGE_FLIP_ANIM_FINISHED"), 0);
    EXPECT_EQ(sideColour(0), NEW_BG) << "the left side at the end";
    // The page cut shares the spread's columns either side of the fold.
    EXPECT_EQ(pages->sideBitmap(0)->bitmapData()->width(), 534);
    EXPECT_EQ(pages->sideBitmap(1)->x(), -1);
}

TEST_F(Pages, ATurnRunsOnlyOnceItsBackgroundHasArrived) {
    BookPages::setPageDirection(BookPages::DIR_BACK);
    EXPECT_FALSE(BookPages::flippingForward());
    EXPECT_EQ(BookPages::pageDirection(), -1);
    pages->setCapturePages(capture(OLD_LEFT, 0), capture(OLD_RIGHT, -1));
    auto flip = pages->flip();
    ASSERT_TRUE(flip);
    pages->setUpPageFlips();
    // While the picture is pending there is neither a start event nor a lock, so a slow fetch
    // doesn't leave the book locked.
    EXPECT_TRUE(bus.empty());
    ASSERT_EQ(fetched, (std::vector<std::string>{"http://cdn.example/animals.jpg"}));
    answer(NEW_BG);

    // Back: the left side changes at once, under the turning page.
    const auto newColour = sideColour(0);
    EXPECT_NE(newColour, 0u);
    EXPECT_EQ(sideColour(1), 0u) << "the right side keeps its old background until the end";
    EXPECT_EQ(bus, (std::vector<std::string>{"PAGE_FLIP_START", "NOTIFY_ANIMATING_CHANGED doIt=true id=pageFlip"}));
    EXPECT_TRUE(flip->view->visible());

    const int halfway = flip->mc->frameOfLabel("halfway");
    while (flip->mc->currentFrame() < halfway) app.step(1000.0 / 24);
    // Both casts are unchecked: they rely on the art nesting a container inside nextPage under
    // these names. The lookup waits for the halfway frame, from which the back of the page is in
    // view.
    auto next = std::static_pointer_cast<runtime::DisplayObjectContainer>(
        std::static_pointer_cast<runtime::DisplayObjectContainer>(flip->doc->getChildByName("nextPage"))->getChildByName("container"));
    ASSERT_EQ(next->numChildren(), 1) << "the back of the turning page shows the new page";
    EXPECT_EQ(next->getChildAt(0), flip->flipImage());

    bus.clear();
    ASSERT_GT(framesUntil("PAGE_FLIP_ANIM_FINISHED"), 0);
    // The lock goes at the last frame and once more as the ended flip is destroyed.
    EXPECT_EQ(bus, (std::vector<std::string>{"NOTIFY_ANIMATING_CHANGED doIt=false id=pageFlip", "PAGE_FLIP_ANIM_FINISHED",
                                             "NOTIFY_ANIMATING_CHANGED doIt=false id=pageFlip"}));
    EXPECT_EQ(sideColour(1), newColour) << "the other side at the end";
    EXPECT_EQ(pages->sideBitmapCount(0), 1);
    EXPECT_EQ(pages->sideBitmapCount(1), 1);
    EXPECT_FALSE(pages->flip()) << "the flip is gone";
}

TEST_F(Pages, ANewTurnReplacesAFlipThatIsStillRunning) {
    pages->setCapturePages(capture(OLD_LEFT, 0), capture(OLD_RIGHT, -1));
    auto first = pages->flip();
    pages->setUpPageFlips();
    answer(NEW_BG);
    app.step(1000.0 / 24);
    bus.clear();
    // The second flip is built but not started, so an end event in the frames that follow could
    // come from the first alone.
    pages->setCapturePages(capture(OLD_LEFT, 0), capture(OLD_RIGHT, -1));
    EXPECT_NE(pages->flip(), first);
    // The replaced flip lets go of the lock; its end never comes.
    EXPECT_EQ(bus, (std::vector<std::string>{"NOTIFY_ANIMATING_CHANGED doIt=false id=pageFlip"}));
    for (int i = 0; i < 30; ++i) app.step(1000.0 / 24);
    EXPECT_EQ(std::count(bus.begin(), bus.end(), "PAGE_FLIP_ANIM_FINISHED"), 0);
}

TEST_F(Pages, DirectionValuesOtherThanBackTurnForward) {
    for (int d : {0, 1, 2}) {
        // The direction is static, so each round puts it back to DIR_BACK; otherwise the forward
        // result for 0 would still stand when 1 and 2 are tried.
        BookPages::setPageDirection(BookPages::DIR_BACK);
        BookPages::setPageDirection(d);
        EXPECT_TRUE(BookPages::flippingForward()) << d;
    }
}

TEST_F(Pages, UpdateFadesTheNewBackgroundInAndKeepsOneBitmapPerSide) {
    pages->setBG();
    answer(OLD_LEFT);
    auto old = pages->sideBitmap(1);
    // The next request is for another spread (a story with its colour).
    auto story = std::make_shared<core::Story>();
    story->slug = "tortoise";
    story->bgColor = "0x336699";
    links->catalogue.storiesBySlug["tortoise"] = story;
    links->catalogue.storyRecord = story;
    ViewManager::setViewMode(ViewManager::MODE_STORY);
    // The story has a colour and no saved cover, so its spread needs no fetch and no answer()
    // follows. Old and new bitmaps share the side until the fade ends, and sideBitmap gives the
    // newer one.
    pages->updateBG();
    EXPECT_EQ(pages->sideBitmapCount(1), 2);
    EXPECT_EQ(pages->sideBitmap(1)->alpha(), 0);
    // 0.75 s is 18 frames, somewhere inside the fade; the wide limits leave its exact curve open.
    // The further second takes it past its end, when the old bitmap is removed and its data
    // disposed.
    wait(0.75);
    EXPECT_GT(pages->sideBitmap(1)->alpha(), 0.2);
    EXPECT_LT(pages->sideBitmap(1)->alpha(), 0.8);
    wait(1);
    EXPECT_EQ(pages->sideBitmapCount(0), 1);
    EXPECT_EQ(pages->sideBitmapCount(1), 1);
    EXPECT_NE(pages->sideBitmap(1), old);
    EXPECT_TRUE(old->bitmapData()->disposed());
}

TEST_F(Pages, DestroyEndsTheFlipAndClearsTheTarget) {
    core::BookPages::pageInfo().type = ViewManager::MODE_CATEGORY;
    // This flip isn't started, yet destroying it still releases the lock, so a listener must
    // accept doIt=false without a doIt=true before it.
    pages->setCapturePages(capture(OLD_LEFT, 0), capture(OLD_RIGHT, -1));
    pages->destroy();
    EXPECT_EQ(core::BookPages::pageInfo().type, "");
    EXPECT_EQ(bus, (std::vector<std::string>{"NOTIFY_ANIMATING_CHANGED doIt=false id=pageFlip"}));
    // TearDown calls destroy on pages, so a fresh holder takes the place of the one destroyed
    // here.
    pages = core::CoreDisplayObjectHolder::create<BookPages>(core::BitmapUtils::makeSymbol("BookPagesMC"));
}

}  // namespace
