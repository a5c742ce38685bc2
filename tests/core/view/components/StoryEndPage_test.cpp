/*
 * Checks the page that follows a story in its three layouts: which test arm picks which, what is
 * shown by network and related slugs, the row arithmetic, and what replay, close and a chosen
 * related story report. open() builds the page through StoryView::makeEndPage; prepareEndScreen()
 * then settles the contents for one showing and appear() starts it. Analytics payloads are
 * gathered in actions, and the bus events go to the fixture's log.
 */
#include "core/view/components/StoryEndPage.h"

#include <gtest/gtest.h>

#include "../StoryScreenFixture.h"
#include "core/anx/enumerators/AnxEvents.h"
#include "core/controller/AppController.h"
#include "core/view/components/EndScreenStoryIcon.h"
#include "core/view/components/RelatedStoriesView.h"
#include "core/view/components/RelatedStoryItem.h"
#include "support/FakeRoles.h"
#include "core/view/components/StoryEndPageVarEmphasizeYMAL.h"
#include "core/view/components/StoryEndPageVarEmphasizeYMAL2.h"
#include "core/view/holders/components/StoryView.h"
#include "story/model/enumerators/AppDimensions.h"

namespace {

using core::StoryEndPage;
using core::StoryEndPageVarEmphasizeYMAL;
using core::StoryEndPageVarEmphasizeYMAL2;

class EndPage : public test::StoryScreenTest {
protected:
    void SetUp() override {
        test::StoryScreenTest::SetUp();
        story::AppDimensions::getInstance().setDevice(1600, 900, "large");
        // The cast is unchecked and relies on this event being sent as a GenericDataEvent. The
        // payload is copied, so it can be read after the dispatch is over.
        core::CoreEventDispatcher::addEventListener(core::AnxEvents::STORY_END_SCREEN_ACTION,
                                                    runtime::Listener::lambda([this](runtime::Event& e) {
                                                        actions.push_back(static_cast<core::GenericDataEvent&>(e).data);
                                                    }));
        auto& bus = story::CentralEventDispatcher::getInstance();
        for (const char* name : {story::StoryEvent::RETURN_TO_TITLE_SCREEN, story::StoryEvent::START_NARRATION})
            bus.addEventListener(name, runtime::Listener::lambda([this](runtime::Event& e) {
                auto& s = static_cast<story::StoryEvent&>(e);
                // An object payload is appended to the type as compact JSON, so a return with
                // {"fromEndScreen":true} is logged under a longer string than a plain one.
                log(std::string(e.type()) + (s.infoObj.is_object() ? " " + s.infoObj.dump() : ""));
            }));
    }
    void TearDown() override {
        if (page) page->destroy();
        page.reset();
        // Offline mode is static and would otherwise carry over into the next test.
        core::AppController::setInOfflineMode(false);
        test::StoryScreenTest::TearDown();
    }
    // The mode and the type go into the shared config before the page is made. The type is set to
    // "interactive-story" on each call, so a test that wants another has to set it again
    // afterwards.
    std::shared_ptr<StoryEndPage> open(const std::string& alias, std::vector<std::string> related, const char* mode = "0") {
        story::PveConfig::getInstance().setStoryMode(mode);
        story::PveConfig::getInstance().setStoryType("interactive-story");
        auto s = makeStory({"0", "2"});
        s->setRelatedStorySlugs(std::move(related));
        // The member is simply overwritten, and an earlier page is not destroyed here. Tests that
        // open several pages call destroy() between them, or the old page would go on listening.
        page = core::StoryView::makeEndPage(s, alias);
        app.stage()->addChild(page);
        return page;
    }
    // Related slugs the catalogue knows; the page leaves out any it cannot resolve.
    void knownStories(const std::vector<std::string>& slugs) {
        // A record with nothing but its slug is enough for the page to resolve it and make a tile.
        for (const auto& slug : slugs) {
            auto record = std::make_shared<core::Story>();
            record->slug = slug;
            fakes->storiesBySlug[slug] = record;
        }
    }
    // A part counts as on the page when it hangs directly in the elements container. A part that
    // is null, detached or nested deeper gives false.
    static bool onPage(const StoryEndPage& p, const runtime::DisplayObjectPtr& part) {
        return part && part->parent() == p.elementsContainer().get();
    }
    std::shared_ptr<StoryEndPage> page;
    std::vector<nlohmann::ordered_json> actions;
};

TEST_F(EndPage, TheTestArmChoosesTheLayout) {
    const std::vector<std::string> related = {"a"};
    // page keeps the object alive, so the raw pointer taken from the returned temporary stays
    // valid for the cast.
    EXPECT_TRUE(dynamic_cast<StoryEndPageVarEmphasizeYMAL2*>(open("emphasize YMAL 2", related).get()));
    page->destroy();
    EXPECT_TRUE(dynamic_cast<StoryEndPageVarEmphasizeYMAL*>(open("emphasize YMAL", related).get()));
    page->destroy();
    // "original" alone is not the name of the plain layout; that takes the full "original end
    // screen" used below.
    for (const char* other : {"", "original", "EMPHASIZE YMAL"}) {
        SCOPED_TRACE(other);
        EXPECT_TRUE(dynamic_cast<StoryEndPageVarEmphasizeYMAL*>(open(other, related).get())) << "unknown arms fall back";
        page->destroy();
    }
    auto original = open("original end screen", related);
    EXPECT_FALSE(dynamic_cast<StoryEndPageVarEmphasizeYMAL*>(original.get()));
    EXPECT_FALSE(dynamic_cast<StoryEndPageVarEmphasizeYMAL2*>(original.get()));
}

// What each layout shows at a preparation, by the network and the related slugs.
TEST_F(EndPage, PreparationShowsTheRowOnlyOnlineWithRelatedStories) {
    struct Case {
        const char* alias;
        bool offline;
        std::size_t related;
        bool row;
        bool blue;
        bool icon;
        double buttonY;  // -1: not checked
    };
    // Being offline and having no related stories both remove the row, but the blue background
    // goes just in the cases without related stories. "emphasize YMAL" puts the story's picture
    // back when it has no row, while "emphasize YMAL 2" leaves it out even offline.
    const Case cases[] = {
        {"original end screen", false, 3, true, true, true, 175},
        {"original end screen", true, 3, false, true, true, 175},
        {"original end screen", false, 0, false, false, true, 520},
        {"emphasize YMAL", false, 3, true, true, false, 0},
        {"emphasize YMAL", true, 3, false, true, true, 0},
        {"emphasize YMAL", false, 0, false, false, true, 520},
        {"emphasize YMAL 2", false, 3, true, true, false, -1},
        {"emphasize YMAL 2", true, 3, false, true, false, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.alias) + (c.offline ? " offline " : " online ") + std::to_string(c.related));
        // Set before the page is prepared, since the preparation is what applies the online rule.
        core::AppController::setInOfflineMode(c.offline);
        std::vector<std::string> slugs;
        for (std::size_t i = 0; i < c.related; ++i) slugs.push_back("story-" + std::to_string(i));
        knownStories(slugs);
        open(c.alias, slugs);
        page->prepareEndScreen(false);
        EXPECT_EQ(page->relatedRowShown(), c.row);
        EXPECT_EQ(onPage(*page, page->relatedLabel()), c.row);
        EXPECT_EQ(page->bgBlue()->visible(), c.blue);
        EXPECT_EQ(onPage(*page, page->storyIcon()), c.icon);
        if (c.buttonY >= 0) EXPECT_DOUBLE_EQ(page->replayButton()->y(), c.buttonY);
        if (c.row) EXPECT_EQ(page->relatedRow()->stories().size(), c.related);
        page->destroy();
    }
}

TEST_F(EndPage, TheTilesShowTheCataloguesRecordsOfTheirSlugs) {
    testsupport::FakeCatalogue catalogue;
    for (const char* slug : {"story-0", "story-1"}) {
        auto record = std::make_shared<core::Story>();
        record->slug = slug;
        record->title = std::string("Title of ") + slug;
        catalogue.storiesBySlug[slug] = record;
    }
    // This scope puts the local catalogue in place of the fixture's. The catalogue is declared
    // first so that it outlives the scope that points to it.
    core::FakeRolesScope fakes{{.catalogue = &catalogue}};
    open("original end screen", {"story-0", "story-1", "story-gone"});
    page->prepareEndScreen(false);
    // An ASSERT, because the loop below dereferences the row.
    ASSERT_TRUE(page->relatedRowShown());
    std::vector<std::shared_ptr<core::Story>> shown;
    // Shared pointers compare by address, so the tiles must hold the catalogue's own records, in
    // the order of the slugs; equal copies would fail.
    for (const auto& tile : page->relatedRow()->stories()) shown.push_back(tile->story());
    // The slug the catalogue cannot resolve gets no tile.
    EXPECT_EQ(shown, (std::vector<std::shared_ptr<core::Story>>{catalogue.storiesBySlug["story-0"],
                                                                 catalogue.storiesBySlug["story-1"]}));
}

TEST_F(EndPage, TheOnlineRuleIsAppliedAtEachShowingAndLeavesOneRow) {
    knownStories({"a", "b"});
    open("emphasize YMAL", {"a", "b"});
    // Going offline after the page was made shows that the rule is read at the preparation, not at
    // construction.
    core::AppController::setInOfflineMode(true);
    page->prepareEndScreen(false);
    page->appear(false);
    EXPECT_TRUE(onPage(*page, page->storyIcon()));
    EXPECT_FALSE(page->relatedRowShown());
    // The network comes back while the page shows: nothing changes until the next showing.
    core::AppController::setInOfflineMode(false);
    until(1);
    EXPECT_FALSE(page->relatedRowShown());
    page->prepareEndScreen(false);
    page->appear(false);
    EXPECT_TRUE(page->relatedRowShown());
    EXPECT_FALSE(onPage(*page, page->storyIcon()));
    // The container is searched because relatedRow() gives one row and could not reveal a second
    // one left by the repeated preparation. The cast also counts rows of derived types.
    int rows = 0;
    for (int i = 0; i < page->elementsContainer()->numChildren(); ++i)
        rows += dynamic_cast<core::RelatedStoriesView*>(page->elementsContainer()->getChildAt(i).get()) != nullptr;
    EXPECT_EQ(rows, 1);
}

// The static helpers are checked with plain numbers, without a page. In the first case three tiles
// of 228 with gaps of 110 take 3 * 338 - 110 = 904, since no gap follows the last tile, and the
// row starts at (1600 - 904) / 2 = 348.
TEST_F(EndPage, RowLayoutArithmetic) {
    // Plain rows: centred on the viewport, scaled about their left edge.
    EXPECT_DOUBLE_EQ(StoryEndPage::rowX(1600, 3, 228, 110, 1), (1600 - (3 * 338 - 110)) / 2.0);
    // Two tiles take 2 * 258 - 30 = 486, or 729 at scale 1.5, which leaves a start of 302.5.
    EXPECT_DOUBLE_EQ(StoryEndPage::rowX(1334, 2, 228, 30, 1.5), (1334 - 1.5 * (2 * 258 - 30)) / 2.0);
    // An empty row starts at the middle. The plain formula would subtract a gap that does not
    // exist and give 855.
    EXPECT_DOUBLE_EQ(StoryEndPage::rowX(1600, 0, 228, 110, 1), 800);
    EXPECT_DOUBLE_EQ(core::RelatedStoriesView::tileX(2, 228, 110), 676);
    // "emphasize YMAL": three tiles across, 5:8 high, halved on phones; the row shrinks to fit.
    const auto large = StoryEndPageVarEmphasizeYMAL::tileSize(1200, 60, false);
    // Two gaps are taken off the viewport, the rest is split in three and 100 comes off each
    // share: (1200 - 120) / 3 - 100 = 260, and 260 * 5 / 8 = 162.5.
    EXPECT_DOUBLE_EQ(large.width, 260);
    EXPECT_DOUBLE_EQ(large.height, 162.5);
    const auto small = StoryEndPageVarEmphasizeYMAL::tileSize(1200, 30, true);
    // With gaps of 30 the share is 1140 / 3 = 380, less 100 is 280, and the phone's half is 140.
    EXPECT_DOUBLE_EQ(small.width, (1140.0 / 3 - 100) / 2);
    EXPECT_DOUBLE_EQ(small.height, small.width * 0.625);
    // A row that fits with its side margins keeps its scale.
    EXPECT_DOUBLE_EQ(StoryEndPageVarEmphasizeYMAL::fitScale(1170 + 2 * StoryEndPageVarEmphasizeYMAL::SIDE_MARGIN, 3, 260, 60, 1.3), 1.3)
        << "fits: kept";
    // The case above sits exactly on the limit: its row is 900 wide, 1170 at 1.3, and still keeps
    // its scale. Here the tiles are 393.33 wide and the row 1300, so 1.3 would need 1690 of 1600
    // and the scale must drop until the row fills what the margins leave.
    const auto wide = StoryEndPageVarEmphasizeYMAL::tileSize(1600, 60, false);
    const double fitted = StoryEndPageVarEmphasizeYMAL::fitScale(1600, 3, wide.width, 60, 1.3);
    EXPECT_LT(fitted, 1.3);
    EXPECT_NEAR(fitted * (3 * (wide.width + 60) - 60), 1600 - 2 * StoryEndPageVarEmphasizeYMAL::SIDE_MARGIN, 1e-9);
    // "emphasize YMAL 2": the space is what the frames leave, in n + 2 parts.
    EXPECT_EQ(StoryEndPageVarEmphasizeYMAL2::tileSpace(1600, 3, 1), 96);
    // The result is cut to a whole number, not rounded: 1334 - 895.2 = 438.8, a quarter of that is
    // 109.7, and the space is 109. In the case above, 481 / 5 = 96.2 becomes 96.
    EXPECT_EQ(StoryEndPageVarEmphasizeYMAL2::tileSpace(1334, 2, 1.2), static_cast<int>((1334 - 2 * 373 * 1.2) / 4));
    core::RelatedStoriesViewYMAL2 row({"a", "b", "c"}, 96, 353, 280, "RelatedStoryTitleYMALvar2");
    row.init();
    // After init() storyX is the right edge of the last tile with no gap behind it: 1119 + 192 =
    // 1311, which is the third tile's x of 938 plus 373.
    EXPECT_EQ(row.storyX, 3 * 373 + 2 * 96);
    EXPECT_DOUBLE_EQ(row.stories()[2]->x(), 2 * (373 + 96));
}

TEST_F(EndPage, ModeIconsByModeAndKind) {
    using core::RelatedStoryItem;
    // Songs have icons of their own for modes 0 and 1 and share the one for mode 2. A video story
    // takes the plain story icons, and an unlisted mode such as 3 gives an empty name.
    EXPECT_EQ(RelatedStoryItem::modeIconName("0", "interactive-song"), "modeIndicatorSmall3");
    EXPECT_EQ(RelatedStoryItem::modeIconName("1", "interactive-song"), "modeIndicatorSmall4");
    EXPECT_EQ(RelatedStoryItem::modeIconName("2", "interactive-song"), "modeIndicatorSmall2");
    EXPECT_EQ(RelatedStoryItem::modeIconName("0", "video-story"), "modeIndicatorSmall0");
    EXPECT_EQ(RelatedStoryItem::modeIconName("1", "interactive-story"), "modeIndicatorSmall1");
    EXPECT_EQ(RelatedStoryItem::modeIconName("3", "interactive-story"), "");
    // One icon takes 34 and three take 3 * 34 + 2 * 10 = 122, so the lines start at 97 and 53 on a
    // tile 228 wide.
    EXPECT_DOUBLE_EQ(RelatedStoryItem::modeLineX(228, 1), (228 - 34) / 2.0);
    EXPECT_DOUBLE_EQ(RelatedStoryItem::modeLineX(228, 3), (228 - 122) / 2.0);
}

TEST_F(EndPage, ReadAgainIsTakenOncePerAppearance) {
    open("original end screen", {"a"});
    page->prepareEndScreen(false);
    page->appear(false);
    until(2);
    press(*page->replayButton());
    until(2.05);
    // A second press 50 ms after the first must add neither a return nor an analytics entry.
    press(*page->replayButton());
    until(4);
    EXPECT_EQ(count(story::StoryEvent::RETURN_TO_TITLE_SCREEN), 1);
    ASSERT_EQ(actions.size(), 1u);
    EXPECT_EQ(actions[0]["endscreen_action"], "replay button");
    EXPECT_EQ(actions[0]["story_slug"], "sleepy-owl");
    // The next appearance re-arms it; the story's picture reads again too.
    page->prepareEndScreen(false);
    page->appear(true);
    press(*page->storyIcon());
    until(5.5);
    EXPECT_EQ(count(story::StoryEvent::RETURN_TO_TITLE_SCREEN), 2);
    ASSERT_EQ(actions.size(), 2u);
    EXPECT_EQ(actions[1]["endscreen_action"], "replay image");
}

TEST_F(EndPage, CloseGoesBackToTheCategoryAndNarrationFollowsTheMode) {
    struct Case {
        const char* mode;
        bool narrates;
    };
    for (const auto& c : {Case{"0", true}, Case{"1", true}, Case{"2", false}}) {
        SCOPED_TRACE(c.mode);
        // The fixture lives through the whole loop, so the log and the payloads of the last mode
        // are dropped first.
        events.clear();
        actions.clear();
        open("emphasize YMAL 2", {"a", "b"}, c.mode);
        page->prepareEndScreen(false);
        page->appear(false);
        const double start = now();
        // The two looks place the narration between 1.7 and 1.8 s after appear(). Mode 2 must
        // still be silent at the second.
        until(start + 1.7);
        EXPECT_EQ(count(story::StoryEvent::START_NARRATION), 0) << "not before the slide is over";
        until(start + 1.8);
        EXPECT_EQ(count(story::StoryEvent::START_NARRATION), c.narrates ? 1 : 0);
        EXPECT_DOUBLE_EQ(page->x(), core::ViewManager::xMin());
        // The pages view's close over the end page counts as the page's own.
        story::CentralEventDispatcher::getInstance().dispatch<story::StoryEvent>(story::StoryEvent::END_CLOSE_BUTTON);
        EXPECT_EQ(count(std::string(story::StoryEvent::RETURN_TO_TITLE_SCREEN) + " {\"fromEndScreen\":true}"), 1);
        ASSERT_EQ(actions.size(), 1u);
        EXPECT_EQ(actions[0]["endscreen_action"], "close");
        // The test registers neither slug with the catalogue, so the report lists the story's own
        // slugs and not the tiles shown.
        EXPECT_EQ(actions[0]["related_story_array"], nlohmann::ordered_json::array({"a", "b"}));
        page->destroy();
    }
}

TEST_F(EndPage, AChosenRelatedStoryIsReportedEvenWhenThePageGoesInTheSameDispatch) {
    open("emphasize YMAL", {"a", "b"});
    story::StoryEvent chosen(story::StoryEvent::LOAD_RELATED_STORY, nlohmann::ordered_json{{"slug", "b"}});
    // The page is neither prepared nor shown here, so it listens from its creation. The entry must
    // be there when the dispatch returns, as the clock is not moved.
    story::CentralEventDispatcher::getInstance().dispatchEvent(chosen);
    ASSERT_EQ(actions.size(), 1u);
    EXPECT_EQ(actions[0]["endscreen_action"], "related story");
    EXPECT_EQ(actions[0]["related_story_slug"], "b");
    EXPECT_EQ(actions[0]["previous_story"], "sleepy-owl");
    page->destroy();
    story::CentralEventDispatcher::getInstance().dispatchEvent(chosen);
    EXPECT_EQ(actions.size(), 1u) << "a destroyed page no longer listens";
}

TEST_F(EndPage, AfterAVideoThePageStandsInPlaceWithItsOwnTheEnd) {
    story::PveConfig::getInstance().setStoryType("video-story");
    open("original end screen", {"a"});
    // open() has just set the type back to "interactive-story", so it is set again before the
    // preparation.
    story::PveConfig::getInstance().setStoryType("video-story");
    page->prepareEndScreen(true);
    // Checked before appear(): after a video the page is in its final place at once, with no slide
    // to wait for. The narration therefore comes within 0.3 s instead of after 1.7.
    EXPECT_DOUBLE_EQ(page->x(), core::ViewManager::xMin());
    ASSERT_TRUE(page->narrationBox());
    EXPECT_TRUE(page->closeButton()->visible()) << "a video's end page can always be closed";
    const double start = now();
    page->appear(true);
    until(start + 0.3);
    EXPECT_EQ(count(story::StoryEvent::START_NARRATION), 1);
    page->onCloseClick();
    EXPECT_FALSE(page->narrationBox());
}

}  // namespace
