/*
 * Checks how the book's lists are split into pages, filled with tiles and answered when tapped.
 * Table tests pin the pure calculations: page capacity, page splits, flip direction, title
 * placement, offsets, icon names and dots. The fixture tests put a real listings view on the
 * stage, in the order the view needs: catalogue assembled, mode set, pagination calculated, page
 * displayed. Bus events are recorded as text in the order they arrive, so a comparison also fails
 * on an extra or misplaced event.
 */
#include "ListingsFixture.h"

#include <cmath>

#include "core/events/NavEvents.h"
#include "core/events/PivvoraServiceEvents.h"
#include "core/models/data/Category.h"
#include "core/models/data/Story.h"
#include "core/utils/PagingUtils.h"
#include "core/view/components/Pagination.h"
#include "core/view/holders/components/BookPages.h"
#include "core/view/holders/components/CategoryPageLayouts.h"
#include "core/view/holders/components/CoreListingsView.h"
#include "core/view/holders/components/HomeCategoryListing.h"
#include "core/view/holders/components/PageLayouts.h"
#include "core/view/holders/components/StoryListing.h"
#include "core/view/loaders/BookPagesBgLoader.h"
#include "core/utils/BitmapUtils.h"

namespace {

using core::CoreListingsView;
using core::ViewManager;
using listingstest::ListingsTest;

// Tile names carry the position in the whole list, not on the page, so the result shows which
// slice of the list a page took.
std::vector<std::string> tileNames(const CoreListingsView& view) {
    std::vector<std::string> names;
    for (const auto& tile : view.listingsItems()) names.push_back(tile->name());
    return names;
}

// Holds one listings view at a time for the tests that need a stage.
class Listings : public ListingsTest {
protected:
    // The view is destroyed before the base fixture takes down what it runs on. A test that has
    // already reset the pointer passes the null check.
    void TearDown() override {
        if (view) view->destroy();
        view.reset();
        ListingsTest::TearDown();
    }
    // A listings view of the mode, on the stage, paginated.
    CoreListingsView& open(const std::string& mode, bool showCurrent = false) {
        // The mode is set first, so it is in force when the view is created and paginated.
        ViewManager::setViewMode(mode);
        auto clip = runtime::Sprite::create();
        view = core::CoreDisplayObjectHolder::create<CoreListingsView>(clip);
        app.stage()->addChild(clip);
        // This only works out the pages. Tiles and the SET_PAGE event wait for
        // displayPageContent(), so a test can turn pages in between without putting anything on
        // the bus.
        view->calculatePagination(showCurrent);
        return *view;
    }
    // open() replaces this pointer without destroying the view it held, and the reference it
    // returned earlier goes with it. A test that opens twice destroys the first view itself.
    std::shared_ptr<CoreListingsView> view;
};

TEST(ListingsPaging, CapacityByViewModeAndFormFactor) {
    struct Case {
        const char* mode;
        bool small;
        int capacity;
    };
    // In both listing modes the large form factor takes two tiles more than the small one. The
    // story and opening modes give 0.
    const Case cases[] = {{ViewManager::MODE_HOME, true, 3},     {ViewManager::MODE_HOME, false, 5},
                          {ViewManager::MODE_CATEGORY, true, 5}, {ViewManager::MODE_CATEGORY, false, 7},
                          {ViewManager::MODE_STORY, false, 0},   {ViewManager::MODE_OPENING, true, 0}};
    for (const auto& c : cases) EXPECT_EQ(CoreListingsView::capacity(c.mode, c.small), c.capacity) << c.mode << c.small;
}

TEST(ListingsPaging, TheSplitBalancesPagesWithTheFullerOnesFirst) {
    struct Case {
        int count, capacity;
        std::vector<int> pages;
    };
    // The page count is the item count divided by the capacity, rounded up, and the remainder goes
    // one each to the first pages. 13 at 5 needs 3 pages of 4 with 1 left over, so 5, 4, 4; 10 at
    // 3 needs 4 pages of 2 with 2 left over, so 3, 3, 2, 2. Zero items still make one page, of
    // zero tiles.
    const Case cases[] = {{11, 5, {4, 4, 3}}, {13, 5, {5, 4, 4}}, {12, 5, {4, 4, 4}}, {6, 5, {3, 3}},
                          {16, 7, {6, 5, 5}}, {10, 3, {3, 3, 2, 2}}, {4, 3, {2, 2}}, {5, 5, {5}}, {0, 7, {0}}};
    for (const auto& c : cases)
        EXPECT_EQ(core::PagingUtils::initPageLayouts(c.count, c.capacity), c.pages) << c.count << " at " << c.capacity;
}

// The flip of a change of view mode: back when leaving a story or coming
// home from a category, forward otherwise.
TEST(ListingsPaging, TheDirectionOfAModeChange) {
    struct Case {
        const char *from, *to;
        int direction;
    };
    // Playback counts as a story when it is left, so it also flips back. A mode changed to itself,
    // and the opening going to home, flip forward.
    const Case cases[] = {{ViewManager::MODE_HOME, ViewManager::MODE_CATEGORY, 1},
                          {ViewManager::MODE_CATEGORY, ViewManager::MODE_HOME, -1},
                          {ViewManager::MODE_HOME, ViewManager::MODE_STORY, 1},
                          {ViewManager::MODE_CATEGORY, ViewManager::MODE_STORY, 1},
                          {ViewManager::MODE_STORY, ViewManager::MODE_HOME, -1},
                          {ViewManager::MODE_STORY, ViewManager::MODE_CATEGORY, -1},
                          {ViewManager::MODE_STORY_PLAYBACK, ViewManager::MODE_CATEGORY, -1},
                          {ViewManager::MODE_STORY, ViewManager::MODE_STORY, 1},
                          {ViewManager::MODE_CATEGORY, ViewManager::MODE_CATEGORY, 1},
                          {ViewManager::MODE_OPENING, ViewManager::MODE_HOME, 1}};
    for (const auto& c : cases) EXPECT_EQ(core::PagesView::flipDirection(c.from, c.to), c.direction) << c.from << " to " << c.to;
}

// The shelf's name goes as high on the pages as it fits, and there as near
// the fold as it fits, kept 8 units from the pages' edges and from what it
// must not cover.
TEST(ShelfTitle, TheSpotIsTheHighestClearOneNearestTheFold) {
    using core::CategoryPageLayouts;
    using runtime::Rectangle;
    // The pages run from x 267 to 1333, which puts the fold at 800. A title 260 wide centred there
    // starts at 800 - 130 = 670, and 8 units below the top edge is 128 + 8 = 136.
    const Rectangle pages{267, 128, 1066, 636};
    struct Case {
        const char* what;
        double w;
        std::vector<Rectangle> keepOut;
        std::optional<runtime::Point> spot;
    };
    // The tile at the fold ends at 900, so 908 is the first clear x on its right; the expected 910
    // and its mirror 430 are both 240 from the centre, and the right one wins. The row along the
    // top ends at 168, which gives y 176. A block down to 400 leaves room lower on the pages, yet
    // no spot is expected, so the search downwards is limited. The 1060 title is narrower than the
    // pages but not once 8 units are kept on both sides: 1076 against 1066.
    const std::vector<Case> cases = {
        {"nothing in the way", 260, {}, runtime::Point{670, 136}},
        {"the home button left of it", 260, {{507, 47, 106, 112}}, runtime::Point{670, 136}},
        {"a tile at the fold's top: aside, the right first", 260, {{700, 100, 200, 100}}, runtime::Point{910, 136}},
        {"a row along the top: below it", 260, {{267, 128, 1066, 40}}, runtime::Point{670, 176}},
        {"no room within reach", 260, {{0, 0, 2000, 400}}, std::nullopt},
        {"wider than the pages", 1060, {}, std::nullopt},
    };
    for (const Case& c : cases) {
        const auto spot = CategoryPageLayouts::titleSpot(pages, c.w, 50, c.keepOut);
        // This has to stop the test on a mismatch, because the lines below read c.spot whenever
        // spot has a value.
        ASSERT_EQ(spot.has_value(), c.spot.has_value()) << c.what;
        if (spot) {
            EXPECT_DOUBLE_EQ(spot->x, c.spot->x) << c.what;
            EXPECT_DOUBLE_EQ(spot->y, c.spot->y) << c.what;
        }
    }
}

TEST_F(Listings, ElevenShelvesOnALargeScreenGivePagesOfFourFourAndThree) {
    assemble(11);
    record({core::NavEvents::SET_PAGE});
    auto& listings = open(ViewManager::MODE_HOME);
    // Eleven shelves at the large home capacity of 5 need three pages.
    EXPECT_EQ(listings.itemCounts(), (std::vector<int>{4, 4, 3}));
    EXPECT_EQ(listings.numPages, 3);
    EXPECT_TRUE(listings.turnPage(1));
    EXPECT_TRUE(listings.turnPage(1));
    EXPECT_FALSE(listings.turnPage(1));  // past the last page it stays
    EXPECT_EQ(listings.pageIndex, 2);
    // The turns above moved only pageIndex, so the single SET_PAGE below comes from this call. The
    // pages before hold 4 + 4 = 8 shelves, so the last one starts at catlisting_8.
    listings.displayPageContent();
    EXPECT_EQ(tileNames(listings), (std::vector<std::string>{"catlisting_8", "catlisting_9", "catlisting_10"}));
    EXPECT_EQ(bus, (std::vector<std::string>{"SET_PAGE pageIndex=2 numPages=3"}));
}

TEST_F(Listings, ComingHomeOpensThePageOfTheCurrentShelf) {
    auto& catalogue = assemble(11);
    // Pages of 4, 4 and 3 put positions 4 to 7 on the second page, and shelf5 is among them.
    catalogue.setCategoryBySlug("shelf5");
    EXPECT_EQ(open(ViewManager::MODE_HOME, true).pageIndex, 1);
    view->destroy();
    catalogue.setCategoryBySlug("nowhere");
    EXPECT_EQ(open(ViewManager::MODE_HOME, true).pageIndex, 0);  // no target: the first page
}

TEST_F(Listings, StoryTilesCarryTheirPlaceOnThePageAndThePageNumber) {
    // The small category capacity is 5, so six stories split into 3 and 3; the large capacity of 7
    // would hold them on one page.
    ViewManager::SCREEN_HEIGHT = 3;  // a phone
    auto& catalogue = assemble(2, 6);
    catalogue.setCategoryBySlug("big");
    record({core::NavEvents::SET_PAGE});
    auto& listings = open(ViewManager::MODE_CATEGORY);
    EXPECT_EQ(listings.itemCounts(), (std::vector<int>{3, 3}));
    ASSERT_TRUE(listings.turnPage(1));
    listings.displayPageContent();
    ASSERT_EQ(tileNames(listings), (std::vector<std::string>{"storylisting_3", "storylisting_4", "storylisting_5"}));
    const auto& click = listings.listingsItems()[2]->holderInfo->clickEvent;
    ASSERT_TRUE(click);
    // Both numbers in the click data count from 1: the third tile has index 3, and the second page
    // is 2. The SET_PAGE event below counts from 0 and calls the same page 1.
    EXPECT_EQ(click->data, (nlohmann::ordered_json{{"slug", "s5"}, {"index", 3}, {"pageIndex", 2}}));
    EXPECT_EQ(bus, (std::vector<std::string>{"SET_PAGE pageIndex=1 numPages=2"}));
}

TEST_F(Listings, AnEmptyListingIsOnePageWithoutTiles) {
    assemble(0, 0);
    record({core::NavEvents::SET_PAGE});
    auto& listings = open(ViewManager::MODE_HOME);
    // The split of zero items is one page of zero tiles, so numPages does not drop to 0 and the
    // page event is still sent.
    EXPECT_EQ(listings.numPages, 1);
    listings.displayPageContent();
    EXPECT_TRUE(listings.listingsItems().empty());
    EXPECT_EQ(bus, (std::vector<std::string>{"SET_PAGE pageIndex=0 numPages=1"}));
}

// The page holds the animation lock from the first tile to the last picture;
// story tiles are added an eighth of a second apart and pop in as they load.
TEST_F(Listings, ACategoryPageIsLockedUntilEveryPictureIsIn) {
    assemble(1, 3);
    core::PivvoraService::getInstance().setCategoryBySlug("big");
    record({core::AppEvents::NOTIFY_ANIMATING_CHANGED, core::AppEvents::THUMBNAILS_LOADED});
    auto& listings = open(ViewManager::MODE_CATEGORY);
    listings.displayPageContent();
    EXPECT_EQ(bus, (std::vector<std::string>{"NOTIFY_ANIMATING_CHANGED doIt=true"}));
    const auto& tiles = listings.listingsItems();
    ASSERT_EQ(tiles.size(), 3u);
    // All three tiles exist at once, and only the parent tells which of them has been added to the
    // page.
    EXPECT_TRUE(tiles[0]->view->parent());
    EXPECT_FALSE(tiles[2]->view->parent());  // its turn comes at 0.25 s
    // The third tile joins at 2 × 0.125 = 0.25 s; the rest of the half second is for its picture
    // to load.
    step(0.5);
    // The lock is released before THUMBNAILS_LOADED goes out, so a listener to that event finds
    // the page free.
    EXPECT_EQ(bus, (std::vector<std::string>{"NOTIFY_ANIMATING_CHANGED doIt=true", "NOTIFY_ANIMATING_CHANGED doIt=false",
                                             "THUMBNAILS_LOADED"}));
    for (const auto& tile : tiles) {
        auto story = std::static_pointer_cast<core::StoryListing>(tile);
        EXPECT_TRUE(story->showing());
        EXPECT_TRUE(story->popupAnim->visible()) << tile->name();
    }
}

TEST_F(Listings, AHomeTapWhileThePageLoadsIsIgnored) {
    assemble(3);
    auto manager = ViewManager::create();
    app.stage()->addChild(manager->view);
    record({core::PivvoraServiceEvents::STORIES_LOADED});
    auto& listings = open(ViewManager::MODE_HOME);
    listings.displayPageContent();
    auto tile = std::static_pointer_cast<core::HomeCategoryListing>(listings.listingsItems()[1]);
    // A tap carries the slug in its data and the tapped tile as a reference under "clickInfo".
    core::GenericDataEvent tap(core::AppEvents::GRID_ITEM_CLICKED, {{"slug", "shelf1"}});
    tap.refs.set("clickInfo", std::make_shared<core::ClickInfo>(tile));
    EXPECT_TRUE(ViewManager::animating());
    core::CoreEventDispatcher::dispatchEvent(tap);
    EXPECT_TRUE(bus.empty());
    ASSERT_TRUE(pageReady());
    EXPECT_FALSE(ViewManager::animating());
    // The same event is sent a second time. Only the lock has changed since, so the lock alone
    // decides whether the tap counts.
    core::CoreEventDispatcher::dispatchEvent(tap);
    EXPECT_EQ(bus, (std::vector<std::string>{"STORIES_LOADED"}));
    EXPECT_EQ(core::PivvoraService::getInstance().categorySlug(), "shelf1");
    // The view goes before the manager, and the reset keeps TearDown() from destroying it again.
    view->destroy();
    view.reset();
    manager->destroy();
}

TEST_F(Listings, AStoryTapMakesItCurrentAndAsksForIt) {
    assemble(1, 5);
    core::PivvoraService::getInstance().setCategoryBySlug("big");
    record({core::PivvoraServiceEvents::LOAD_STORY});
    auto& listings = open(ViewManager::MODE_CATEGORY);
    listings.displayPageContent();
    // Tiles an eighth of a second apart put the fifth at 4 × 0.125 = 0.5 s, so a shorter step
    // would leave the page unfinished at the tap.
    step(0.5);
    auto tile = std::static_pointer_cast<core::StoryListing>(listings.listingsItems()[2]);
    core::GenericDataEvent tap(core::AppEvents::GRID_ITEM_CLICKED, {{"slug", "s2"}, {"index", 3}, {"pageIndex", 1}});
    tap.refs.set("clickInfo", std::make_shared<core::ClickInfo>(tile));
    core::CoreEventDispatcher::dispatchEvent(tap);
    EXPECT_EQ(bus, (std::vector<std::string>{"LOAD_STORY"}));
    EXPECT_EQ(core::PivvoraService::getInstance().storySlug(), "s2");
    // Stops the test before the indexed reads below if fewer reports were sent.
    ASSERT_GE(analytics->sent.size(), 3u);
    EXPECT_EQ(analytics->sent[0], "tap|category-icon|categories|interests/big/page-1");
    EXPECT_EQ(analytics->sent[1], "tap|s2|categories|interests/big/page-1");
    // rfind() from position 0 is a starts-with test; the zone at the end of the name is left open.
    EXPECT_EQ(analytics->sent.back().rfind("tap|book-grid-zone-", 0), 0u);
}

TEST_F(Listings, OfflineTheStoriesThatAreNotSavedAreWhiteAndTakeNoTaps) {
    // The offline flags and the saved file come before assemble(), so the catalogue is built with
    // them in place. The tile order checked at the end depends on it.
    appState.offlineMode = true;
    core::AppController::setInOfflineMode(true);
    saveOnDisk("s1");
    assemble(2, 3);
    core::PivvoraService::getInstance().setCategoryBySlug("big");
    auto& listings = open(ViewManager::MODE_CATEGORY);
    listings.displayPageContent();
    step(0.5);
    // Saved stories come first offline.
    ASSERT_EQ(listings.listingsItems().size(), 3u);
    for (const auto& tile : listings.listingsItems()) {
        auto story = std::static_pointer_cast<core::StoryListing>(tile);
        const bool saved = story->storySlug == "s1";
        EXPECT_EQ(story->disabled, !saved) << story->storySlug;
        const auto tint = story->view->colorTransform();
        // A white tile has its own colours turned down, so a red multiplier below 1 marks it. Of
        // s0, s1 and s2 only s1 keeps its full colour.
        EXPECT_EQ(tint.redMultiplier < 1, !saved) << story->storySlug;
    }
    // Online order would put s0 first; being saved moves s1 ahead of it.
    EXPECT_EQ(std::static_pointer_cast<core::StoryListing>(listings.listingsItems()[0])->storySlug, "s1");
}

TEST_F(Listings, OfflineAShelfWithoutSavedStoriesIsWhiteAndAnUnchangedModeDoesNothing) {
    appState.offlineMode = true;
    core::AppController::setInOfflineMode(true);
    saveOnDisk("s1");
    assemble(2, 3);  // "big" holds s1; "shelf1" holds only s0
    auto& listings = open(ViewManager::MODE_HOME);
    listings.displayPageContent();
    ASSERT_TRUE(pageReady());
    ASSERT_EQ(listings.listingsItems().size(), 2u);
    auto big = std::static_pointer_cast<core::HomeCategoryListing>(listings.listingsItems()[0]);
    auto other = std::static_pointer_cast<core::HomeCategoryListing>(listings.listingsItems()[1]);
    ASSERT_TRUE(big->icon() && other->icon());
    EXPECT_FALSE(big->disabled);
    EXPECT_TRUE(other->disabled);
    EXPECT_EQ(other->lastDisplayMode(), core::ListingData::OFFLINE);
    // Centred on its slot.
    EXPECT_DOUBLE_EQ(big->x(), -core::HomeCategoryListing::HALF_WIDTH);
    // The flag is cleared by hand as a probe. If UPDATE_DISPLAY applied the offline look again, it
    // would turn back to true.
    other->disabled = false;
    core::CoreEventDispatcher::dispatch(core::AppEvents::UPDATE_DISPLAY);
    EXPECT_FALSE(other->disabled);  // the mode did not change: nothing is applied again
}

TEST(ListingTiles, OffsetTexts) {
    struct Case {
        const char* text;
        int x, y;
    };
    // A text needs exactly two parts, or both offsets are 0. Fractions are cut towards zero, so
    // 3.7 gives 3 and -2.9 gives -2. A part that is no number, or is as large as 1e9, gives 0 and
    // leaves the other part as it is.
    const Case cases[] = {{"12,-8", 12, -8}, {"12", 0, 0}, {"1,2,3", 0, 0}, {"3.7,0", 3, 0}, {"a,5", 0, 5}, {"", 0, 0},
                          {"-2.9,1e9", -2, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(core::HomeCategoryListing::parseOffset(c.text), std::make_pair(c.x, c.y)) << c.text;
}

TEST(ListingTiles, ModeIcons) {
    struct Case {
        const char *mode, *type, *icon;
    };
    // The icon number follows the mode, except that mode 0 of a video song takes icon 3. An
    // unknown mode such as 7 gives an empty name, meaning no icon.
    const Case cases[] = {{"0", "interactive-story", "modeIndicatorSmall0"}, {"0", "video-song", "modeIndicatorSmall3"},
                          {"1", "video-song", "modeIndicatorSmall1"},        {"2", "interactive-story", "modeIndicatorSmall2"},
                          {"7", "interactive-story", ""}};
    for (const auto& c : cases) EXPECT_EQ(core::StoryListing::modeIconName(c.mode, c.type), c.icon) << c.mode << c.type;
}

TEST_F(Listings, AVideoSongShowsItsModeIconsInARowUnderTheTitle) {
    assemble(1, 2);  // s1 is a video song of modes 0 and 2
    core::PivvoraService::getInstance().setCategoryBySlug("big");
    auto& listings = open(ViewManager::MODE_CATEGORY);
    listings.displayPageContent();
    step(0.5);
    auto tile = std::static_pointer_cast<core::StoryListing>(listings.listingsItems()[1]);
    ASSERT_TRUE(tile->iconRow());
    ASSERT_EQ(tile->iconRow()->numChildren(), 2);
    const double first = tile->iconRow()->getChildAt(0)->width();
    // The second icon starts where the first one ends plus the gap, so the row adapts to the
    // icon's real width.
    EXPECT_DOUBLE_EQ(tile->iconRow()->getChildAt(1)->x(), first + core::StoryListing::ICON_GAP);
    EXPECT_DOUBLE_EQ(tile->x(), core::StoryListing::SLOT_X);
}

TEST(ListingPagination, DotsOnTheLargeFormFactor) {
    // Ordered comparisons with NaN are false, so an unknown height ends up as the large form
    // factor.
    core::ViewManager::SCREEN_HEIGHT = std::nan("");
    core::Pagination dots(4);
    auto clip = dots.getClip(2);
    std::vector<std::pair<double, double>> circles;  // centre x, alpha
    double alpha = 0;
    // A fill stays in force for the circles drawn after it, so the last alpha seen is stored with
    // each circle.
    for (const auto& cmd : clip->graphics().commands()) {
        if (auto* fill = std::get_if<runtime::gfx::BeginFill>(&cmd)) {
            alpha = fill->alpha;
            EXPECT_EQ(fill->color, 0x4B2A7Bu);
        } else if (auto* c = std::get_if<runtime::gfx::DrawCircle>(&cmd)) {
            EXPECT_DOUBLE_EQ(c->r, 7);
            circles.emplace_back(c->x, alpha);
        }
    }
    // Index 2 is the current page, so the third dot is opaque and the others faint. Centres are 22
    // apart and the radius is 7, which leaves 8 between dots.
    EXPECT_EQ(circles, (std::vector<std::pair<double, double>>{{0, 0.3}, {22, 0.3}, {44, 1}, {66, 0.3}}));
    core::Pagination custom(2, {{"color", 0x123456}, {"sffRadius", 20}});
    EXPECT_EQ(custom.settings.color, 0x123456u);
    // No spacer is passed, only a radius of 20, and the settings still carry one of 32.
    EXPECT_DOUBLE_EQ(custom.settings.sffSpacer, 32);
}

}  // namespace
