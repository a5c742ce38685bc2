#include "ListingsFixture.h"

#include "core/events/NavEvents.h"
#include "core/utils/BitmapUtils.h"
#include "core/view/holders/components/BookPages.h"
#include "core/view/holders/components/CoreListingsView.h"
#include "core/view/holders/components/PageContentViewBase.h"
#include "core/view/loaders/BookPagesBgLoader.h"

namespace {

using core::PagesView;
using core::ViewManager;

// The page switcher on the book's page clip, with the book layer showing
// (a manager on the stage) and backgrounds answered at once.
class Switcher : public listingstest::ListingsTest {
protected:
    void SetUp() override {
        ListingsTest::SetUp();
        core::BookPagesBgLoader::setImageFetch([](const std::string&, core::BookPagesBgLoader::Callback done) {
            done(runtime::BitmapData::create(1200, 700, true, 0xFFFFF1D6));
        });
        assemble(11, 16);
        manager = ViewManager::create();
        app.stage()->addChild(manager->view);
        auto clip = core::BitmapUtils::makeSymbol("BookPagesViewMC");
        ASSERT_TRUE(clip);
        pages = core::CoreDisplayObjectHolder::create<PagesView>(clip);
        manager->addChildTo(clip);
        record({core::AppEvents::PAGE_FLIP_START, core::AppEvents::PAGE_FLIP_FINISHED, core::AppEvents::HIDE_SHOW_MAIN,
                core::NavEvents::SET_PAGE});
    }
    void TearDown() override {
        if (pages) pages->destroy();
        pages.reset();
        if (manager) manager->destroy();
        manager.reset();
        core::BookPagesBgLoader::setImageFetch(nullptr);
        ListingsTest::TearDown();
    }
    std::string firstTile() const {
        auto view = std::dynamic_pointer_cast<core::CoreListingsView>(pages->currentView());
        return view && !view->listingsItems().empty() ? view->listingsItems()[0]->name() : "";
    }
    std::shared_ptr<ViewManager> manager;
    std::shared_ptr<PagesView> pages;
};

TEST_F(Switcher, TheFirstPageShowsAtOnceAndLaterChangesTurnThePage) {
    ViewManager::setModeOpening();
    ViewManager::setModeHome();
    // The first content after the book opens: no flip.
    EXPECT_EQ(bus, (std::vector<std::string>{"HIDE_SHOW_MAIN show=true", "SET_PAGE pageIndex=0 numPages=3",
                                             "PAGE_FLIP_FINISHED"}));
    EXPECT_EQ(firstTile(), "catlisting_0");
    EXPECT_EQ(PagesView::getTotalPages(), 3);

    // A turn inside the view: captured on the next frame, flipped, then shown.
    bus.clear();
    pages->turnPage(1);
    EXPECT_TRUE(bus.empty());
    step(0.1);
    EXPECT_EQ(bus, (std::vector<std::string>{"PAGE_FLIP_START"}));
    EXPECT_EQ(PagesView::getPageIndex(), 1);
    EXPECT_TRUE(pages->showPending());
    EXPECT_EQ(firstTile(), "");  // the old page's tiles go when the flip starts
    ASSERT_TRUE(pageReady(1));
    EXPECT_EQ(bus, (std::vector<std::string>{"PAGE_FLIP_START", "SET_PAGE pageIndex=1 numPages=3", "PAGE_FLIP_FINISHED"}));
    EXPECT_EQ(firstTile(), "catlisting_4");
    EXPECT_FALSE(pages->bookPages->flip());

    // Into a shelf: forward; its stories open on the first page.
    bus.clear();
    core::PivvoraService::getInstance().setCategoryBySlug("big");
    ViewManager::setModeCategory();
    ASSERT_TRUE(pageReady(1));
    EXPECT_TRUE(core::BookPages::flippingForward());
    EXPECT_EQ(bus, (std::vector<std::string>{"PAGE_FLIP_START", "SET_PAGE pageIndex=0 numPages=3", "PAGE_FLIP_FINISHED"}));
    EXPECT_EQ(firstTile(), "storylisting_0");

    // Home again: backward, on the page that holds the shelf just left.
    bus.clear();
    core::PivvoraService::getInstance().setCategoryBySlug("shelf5");
    ViewManager::setModeHome();
    step(0.1);
    EXPECT_FALSE(core::BookPages::flippingForward());
    ASSERT_TRUE(pageReady(1));
    EXPECT_EQ(PagesView::getPageIndex(), 1);
    EXPECT_EQ(firstTile(), "catlisting_4");
}

TEST_F(Switcher, ATurnPastTheLastPageDoesNothing) {
    ViewManager::setModeOpening();
    ViewManager::setModeHome();
    bus.clear();
    pages->turnPage(-1);
    step(0.5);
    EXPECT_TRUE(bus.empty());
    EXPECT_FALSE(pages->showPending());
}

TEST_F(Switcher, UpdateDisplayRedrawsTheSamePage) {
    ViewManager::setModeOpening();
    ViewManager::setModeHome();
    bus.clear();
    core::CoreEventDispatcher::dispatch(core::AppEvents::UPDATE_DISPLAY);
    EXPECT_EQ(bus, (std::vector<std::string>{"SET_PAGE pageIndex=0 numPages=3", "PAGE_FLIP_FINISHED"}));
}

// The story screen plugs its view in; the switcher builds it for the current
// story and shows it when the turn ends.
TEST_F(Switcher, AStoryModeBuildsTheRegisteredStoryView) {
    struct StoryScreen : core::PageContentViewBase {
        int shown = 0;
        void displayPageContent() override { ++shown; }
    };
    std::shared_ptr<StoryScreen> built;
    std::string forStory;
    PagesView::setStoryViewFactory([&](const std::shared_ptr<core::Story>& story) {
        forStory = story ? story->slug : "";
        built = core::CoreDisplayObjectHolder::create<StoryScreen>(runtime::Sprite::create());
        return built;
    });
    ViewManager::setModeOpening();
    ViewManager::setModeHome();
    bus.clear();
    core::PivvoraService::getInstance().setStoryBySlug("s3");
    ViewManager::setModeStory();
    ASSERT_TRUE(built);
    EXPECT_EQ(forStory, "s3");
    step(1);
    EXPECT_EQ(built->shown, 1);
    EXPECT_EQ(pages->currentView(), built);
    EXPECT_EQ(bus, (std::vector<std::string>{"PAGE_FLIP_START", "PAGE_FLIP_FINISHED"}));
    PagesView::setStoryViewFactory(nullptr);
}

}  // namespace
