/*
 * Drives a StoryController through requests for a served story and checks three results: what it
 * posts on the central bus, what it leaves on disk and what it asks of its pages view. The bus,
 * StoryModel, PveConfig and AppDimensions are singletons shared by the test and the controller, so
 * tables of cases clear the recorded events between passes. Requests and downloads finish while
 * the loop runs, so a test starts something, runs until a condition holds and then compares.
 * Several tests serve the third page as a 404: its error event marks the point where the download
 * has stopped with the earlier pages already in.
 */
#include "story/controller/StoryController.h"

#include "story/controller/IStoryPagesView.h"
#include "story/view/PageView.h"
#include "story/events/AnalyticsEvent.h"
#include "story/events/NavigationEvent.h"
#include "story/events/StoryEvent.h"
#include "story/model/PveConfig.h"
#include "story/loading/ArchiveLoader.h"
#include "story/loading/LoadingFixture.h"
#include "story/model/PageModel.h"
#include "story/sound/SoundController.h"
#include "story/utils/AnalyticsUtils.h"
#include "story/utils/AnimationPlayer.h"
#include "story/utils/AudioPlayer.h"
#include "runtime/sound/SoundMixer.h"
#include "story/utils/SystemSleepUtils.h"
#include "story/view/video/NativeVideoBridge.h"
#include "story/view/video/NativeVideoPlayer.h"
#include "story/model/enumerators/StoryType.h"
#include "runtime/ext/StatusEvent.h"

#include <fstream>

using namespace story;
using namespace loadingtest;
using Json = nlohmann::ordered_json;

namespace {

// Stands in for the pages view: a current page, an auto-advance target and
// a record of the controller's calls on it.
class FakePages : public IStoryPagesView {
public:
    int currentPageIndex() const override { return index; }
    // Looks the index up in the shared StoryModel on each call, so assigning index is enough to
    // move the fake to another page. An index outside the sections gives null, as index 0 does
    // once a reset has emptied the model.
    std::shared_ptr<PageModel> currentPageModel() const override {
        const auto& pages = StoryModel::getInstance().sections();
        return index >= 0 && index < static_cast<int>(pages.size()) ? pages[static_cast<std::size_t>(index)] : nullptr;
    }
    int getAutoAdvancePage() const override { return autoAdvance; }
    void enableNextButton() override { ++nextEnabled; }
    void finishGoToPage(bool) override { ++finished; }
    // Writes the flag out as text, so that a case can compare the calls, their order and their
    // argument with one list of strings.
    void slideLastPage(bool toEnd) override { calls.push_back(toEnd ? "slide to end" : "slide back"); }
    bool getTransitionActive() const override { return transition; }
    void onGoToBackground() override { calls.push_back("background"); }
    void onReturnFromBackground() override { calls.push_back("foreground"); }
    void hideCloseButton() override {}
    void showCloseButton() override {}
    runtime::DisplayObjectPtr view() override { return nullptr; }
    // Counts and frees nothing: the test holds its own shared pointer and can still read the count
    // after the controller has let the view go.
    void destroy() override { ++destroyed; }

    bool transition = false;
    std::vector<std::string> calls;

    int index = 0;
    // With -1 there is no target and a granted wish posts NEXT; with 5 it posts GO_TO with "5".
    int autoAdvance = -1;
    int nextEnabled = 0;
    int finished = 0;
    int destroyed = 0;
};

// One page of a served story: its sounds and library (files under /cdn/)
// and where it leads.
struct Page {
    // Names need a dot and a three-letter extension, because serveStory cuts the last four
    // characters to make the cue id.
    std::vector<std::string> sounds;
    std::string library;
    // Holds a page id or "hide"; when empty, the page is served without a pageForward key at all.
    std::string forward = {};
};

// Holds one controller per test and a record of three event types from the bus. The listeners are
// attached before the controller is made and removed before it is released.
class StoryControllerTest : public LoadingTest {
protected:
    void SetUp() override {
        LoadingTest::SetUp();
        for (const char* type : {PlaybackEngineApplicationEvent::ASSETS_SAVED, NavigationEvent::GO_TO,
                                 NavigationEvent::NEXT}) {
            // The owner and the type string together identify the listener, which is how TearDown
            // can remove it by naming the same pair with a null callback.
            bus().addEventListener(type, runtime::Listener::function(this, type, [this](runtime::Event& e) {
                Json info;
                // Both casts are tried because the types listened for belong to two event classes;
                // an event without info is recorded with a null Json.
                if (auto* p = dynamic_cast<PlaybackEngineApplicationEvent*>(&e)) info = p->infoObj;
                if (auto* n = dynamic_cast<NavigationEvent*>(&e)) info = n->infoObj;
                heard.push_back({e.type(), info});
            }));
            types.emplace_back(type);
        }
        controller = StoryController::create({});
    }
    void TearDown() override {
        // The recording lambdas capture this fixture, so they have to leave the shared bus before
        // the fixture is destroyed.
        for (const auto& type : types) bus().removeEventListener(type, runtime::Listener::function(this, type, nullptr));
        controller.reset();
        LoadingTest::TearDown();
    }
    static CentralEventDispatcher& bus() { return CentralEventDispatcher::getInstance(); }

    // Serves story "owl" at "getStory" and its files under /cdn/.
    std::string serveStory(const std::vector<Page>& pages, int version = 1) {
        // Ids count from 1 while indexes count from 0, so index 2 is the page with id "3". Tests
        // that name a page by link or event use the id; isNextPageLoaded takes the index.
        Json book = Json::array();
        for (std::size_t p = 0; p < pages.size(); ++p) {
            Json cues = Json::array();
            for (const auto& s : pages[p].sounds) {
                // For "hoot.mp3" the cue id is "hoot", with the length 8 - 4 = 4.
                cues.push_back({{"id", s.substr(0, s.size() - 4)}, {"start", "in"}});
                put(s, {"sound " + s});
            }
            put(pages[p].library, {"library " + pages[p].library});
            Json page{{"id", std::to_string(p + 1)},
                      {"assets", pages[p].library},
                      {"intro", {{"sequences", Json::array()}, {"sounds", cues}}}};
            if (!pages[p].forward.empty()) page["pageForward"] = pages[p].forward;
            book.push_back(page);
        }
        // The text is dumped once and both served and returned, so a test can compare the saved
        // manifest with it character for character. The ordered Json keeps the keys in the order
        // written here.
        const std::string text =
            Json{{"response",
                  {{"status", "ok"}, {"name", "owl"}, {"assetsDir", url("")}, {"version", version}, {"book", book}}}}
                .dump();
        put("getStory", {text});
        return text;
    }
    StoryRequestVO request(int version = 1, bool saved = false) {
        StoryRequestVO r;
        r.slug = "owl";
        r.version = version;
        r.saved = saved;
        r.storyType = "interactive-story";
        r.dataLocation = url("getStory");
        return r;
    }
    // Sends the request and runs until its callback; the callback's answer.
    std::optional<bool> ask(const StoryRequestVO& r) {
        // Three outcomes stay apart: true, false, and an empty optional when the callback was not
        // called before runUntil gave up. Comparing the result with true therefore also fails on
        // silence.
        std::optional<bool> answer;
        controller->onStoryRequest(r, [&](bool ok) { answer = ok; });
        runUntil([&] { return answer.has_value(); });
        return answer;
    }
    int count(const std::string& type) const {
        return static_cast<int>(std::count_if(heard.begin(), heard.end(), [&](const BusEvent& e) { return e.type == type; }));
    }
    // Judges by the event, not by the files, so clearing heard makes this false again.
    bool saved() const { return count(PlaybackEngineApplicationEvent::ASSETS_SAVED) > 0; }

    // Keeps the bus events from which others() is read: empty after a good download, and holding
    // the error event after a failed one. Many tests use that as their signal to stop waiting.
    BusRecorder recorder;
    std::shared_ptr<StoryController> controller;
    std::vector<BusEvent> heard;
    std::vector<std::string> types;
};

// The viewport is not simply the given width: 1600 with a large form factor stays 1600, while 2048
// with a small one becomes 1200. Both spellings of the unknown form factor must end as "large".
TEST_F(StoryControllerTest, ConstructionSetsTheGeometryAndRegistersTheHandle) {
    struct Case {
        int width, height;
        const char* formFactor;
        int viewport;
        const char* expectedFormFactor;
    };
    for (const Case c : {Case{1200, 900, "large", 1200, "large"}, Case{1600, 900, "unkown", 1600, "large"},
                         Case{1600, 900, "unknown", 1600, "large"},
                         Case{2048, 1536, "small", 1200, "small"}}) {
        SCOPED_TRACE(c.width);
        auto made = StoryController::create({c.width, c.height, c.formFactor});
        const auto& dims = AppDimensions::getInstance();
        EXPECT_EQ(dims.VIEWPORT_WIDTH(), c.viewport);
        EXPECT_EQ(dims.FORM_FACTOR(), c.expectedFormFactor);
        // The handle must follow the newest controller, since the fixture has already made one
        // before this loop starts.
        EXPECT_EQ(dims.STORY_CONTROLLER(), made);
    }
    // These are the values in place before a request has named a story.
    EXPECT_EQ(PveConfig::getInstance().slug(), "no-slug");
    EXPECT_EQ(PveConfig::getInstance().licensedProperty(), "internal");
}

TEST_F(StoryControllerTest, ARequestSucceedsOnlyWithAUsableDescription) {
    struct Case {
        const char* name;
        Served reply;
        bool success;
        Json errorInfo;  // of the one SERVICE_ERROR; absent (discarded) when none is expected
    };
    // The reply's "code" comes out as "errorCode", and the slug, which the reply does not contain,
    // is added from the request.
    const Json countryError{{"error", "not here"}, {"errorCode", 451}, {"country", "XX"}, {"slug", "owl"}};
    // Failure can come at four stages: the fetch, the parsing, the status inside the reply, and a
    // response that is a number where an object is needed. Only the status error carries details;
    // the others must post a null info.
    const Case cases[] = {
        {"unreachable", {"gone", 404}, false, nullptr},
        {"not JSON", {"{ this is not json"}, false, nullptr},
        {"status error", {R"({"response":{"status":"error","error":"not here","code":451,"country":"XX"}})"}, false,
         countryError},
        {"no data", {R"({"response":7})"}, false, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        recorder.events.clear();
        put("getStory", c.reply);
        EXPECT_EQ(ask(request()), c.success);
        const auto others = recorder.others();
        // Comparing the whole list also catches a second error event for the same failure.
        ASSERT_EQ(others, std::vector<std::string>{StoryEvent::SERVICE_ERROR});
        EXPECT_EQ(recorder.events.back().info, c.errorInfo);
        // A failed request leaves the controller active; it takes a reset or an exit to end that.
        EXPECT_TRUE(controller->currentlyActive());
        EXPECT_FALSE(fsys::exists(stories / "owl")) << "a failed request downloaded";
    }
}

TEST_F(StoryControllerTest, AStoryDownloadsPageByPageAndIsSavedAfterItsLastPage) {
    // Pages 1 and 2 share both files, so three pages need four files in all, and the hit counts
    // below show that sharing.
    const std::string text = serveStory({{{"hoot.mp3"}, "page1.swf"}, {{"hoot.mp3"}, "page1.swf"}, {{"wing.mp3"}, "page3.swf"}});
    // The callback tells that the description was accepted, which need not mean that the pages are
    // in, so the test waits separately for the saved event.
    ASSERT_EQ(ask(request()), true);
    EXPECT_EQ(SoundController::getInstance().baseAssetsPath(), controller->baseAssetsPath());
    ASSERT_TRUE(runUntil([&] { return saved(); }));

    // The second page needed nothing new: it was recorded without a fetch.
    for (int page : {0, 1, 2}) EXPECT_TRUE(controller->archiveLoader().isPageLoaded(page)) << page;
    EXPECT_EQ(hits("hoot.mp3"), 1);
    EXPECT_EQ(hits("page1.swf"), 1);
    EXPECT_EQ(readFile(stories / "owl" / StoryController::STORY_MANIFEST_FILENAME), text);
    // ASSETS_SAVED has to be the last event heard, since its info is read from the back of the
    // list.
    EXPECT_EQ(heard.back().info, (Json{{"skipBGupdate", true}}));
    EXPECT_TRUE(recorder.others().empty());
}

TEST_F(StoryControllerTest, AnInteractiveSongFetchesItsVideoAndItsPagesAndIsSaved) {
    // Page 1 of a song stands for its video; the pages shown after it follow.
    const std::string text = serveStory({{{}, "song.mp4"}, {{"la.mp3"}, "page2.clip"}, {{}, "page3.clip"}});
    auto r = request();
    r.storyType = "interactive-song";
    ASSERT_EQ(ask(r), true);
    // Waiting for an error as well lets a failed fetch show up in the next line at once, instead
    // of as a bare timeout.
    ASSERT_TRUE(runUntil([&] { return saved() || !recorder.others().empty(); }));
    EXPECT_TRUE(recorder.others().empty());
    // One hit each also shows that the video is not fetched a second time as the library of page
    // 1.
    for (const char* name : {"song.mp4", "la.mp3", "page2.clip", "page3.clip"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(hits(name), 1);
        EXPECT_TRUE(fsys::exists(stories / "owl" / name));
    }
    EXPECT_EQ(readFile(stories / "owl" / StoryController::STORY_MANIFEST_FILENAME), text);
}

TEST_F(StoryControllerTest, TheSameStoryIsReusedAnotherVersionIsFetchedAgain) {
    serveStory({{{"hoot.mp3"}, "page1.swf"}});
    // Loading through getStoryModelFromReqObj leaves a parsed document behind without a story
    // request having been made, which is the state the saved request below has to reuse.
    std::optional<StoryModel*> loaded;
    controller->getStoryModelFromReqObj(request(), [&](StoryModel& m) { loaded = &m; });
    ASSERT_TRUE(runUntil([&] { return loaded.has_value(); }));
    ASSERT_EQ(hits("getStory"), 1);

    // Saved: the request reuses the document and answers before it returns.
    std::optional<bool> answer;
    // Calls the controller directly and not through ask, which would run the loop and hide whether
    // the answer came before the call returned.
    controller->onStoryRequest(request(1, true), [&](bool ok) { answer = ok; });
    EXPECT_EQ(answer, true);
    EXPECT_EQ(hits("getStory"), 1);
    EXPECT_TRUE(controller->isNextPageLoaded(0));

    // The reset emptied the document, so asking again fetches.
    EXPECT_EQ(ask(request(2)), true);
    EXPECT_EQ(hits("getStory"), 2);
}

TEST_F(StoryControllerTest, TheNextPageTestFollowsTheCurrentPageAndItsForwardLink) {
    // With the third file missing, indexes 0 and 1 are downloaded, and 2 and 3 are not.
    serveStory({{{"a.mp3"}, "p1.swf", "hide"}, {{"b.mp3"}, "p2.swf", "3"}, {{"c.mp3"}, "p3.swf"}, {{"d.mp3"}, "p4.swf"}});
    put("p3.swf", {"missing", 404});
    ASSERT_EQ(ask(request()), true);
    ASSERT_TRUE(runUntil([&] { return !recorder.others().empty(); }));  // the download stops at page 3
    auto pages = std::make_shared<FakePages>();

    struct Case {
        const char* name;
        int current;
        int index;
        bool pagesView;
        bool expected;
    };
    // Index -1 means the page after the current one. From index 1 the link "3" names a page id,
    // which is index 2, the missing one, so the answer is false. "hide" names no page, so from
    // index 0 the next in order, index 1, counts. Where there is nothing to wait for, without a
    // pages view or past the last page, the answer is true.
    const Case cases[] = {
        {"no pages view", 0, 2, false, true},
        {"downloaded page", 0, 1, true, true},
        {"missing page", 0, 2, true, false},
        {"beyond the last page", 0, 4, true, true},
        {"after the current page, forward hide", 0, -1, true, true},
        {"forward link to page id 3", 1, -1, true, false},
        {"after the last page", 3, -1, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        pages->index = c.current;
        controller->setPagesView(c.pagesView ? pages : nullptr);
        EXPECT_EQ(controller->isNextPageLoaded(c.index), c.expected);
    }
}

TEST_F(StoryControllerTest, AnArrivingPageActsOnTheWishToAdvance) {
    struct Case {
        const char* name;
        int autoAdvance;
        int current;
        const char* event;
        Json info;
        bool wishLeft;
    };
    // In the third case the reader is on index 1, so the arrival of the first two pages does not
    // help and the wish must stay. The target 5 lies beyond the three pages served and is still
    // passed on as the text "5", unchecked.
    const Case cases[] = {
        {"to the next page", -1, 0, NavigationEvent::NEXT, nullptr, false},
        {"to the auto-advance target", 5, 0, NavigationEvent::GO_TO, "5", false},
        {"next page still missing", -1, 1, nullptr, nullptr, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        heard.clear();
        recorder.events.clear();
        serveStory({{{"a.mp3"}, "p1.swf"}, {{"b.mp3"}, "p2.swf"}, {{"c.mp3"}, "p3.swf"}});
        put("p3.swf", {"missing", 404});  // the third page never arrives
        std::optional<bool> answer;
        // The request is started without ask, because ask would return only after the description
        // is in, and pages could arrive before the wish is set.
        controller->onStoryRequest(request(), [&](bool ok) { answer = ok; });
        // Set while the description loads: the request's reset would drop them.
        auto pages = std::make_shared<FakePages>();
        pages->index = c.current;
        pages->autoAdvance = c.autoAdvance;
        controller->setPagesView(pages);
        controller->userWantsToAdvance(true);
        // The third page's error comes after the second page has arrived, so a wish that could be
        // granted has been granted by now.
        ASSERT_TRUE(runUntil([&] { return !recorder.others().empty(); }));
        if (c.event) {
            ASSERT_EQ(count(c.event), 1);
            EXPECT_EQ(heard.front().info, c.info);
        } else {
            EXPECT_EQ(count(NavigationEvent::NEXT) + count(NavigationEvent::GO_TO), 0);
        }
        EXPECT_EQ(controller->wantsToAdvance(), c.wishLeft);
        // Clears the wish that the third case leaves standing.
        controller->userWantsToAdvance(false);
    }
}

// A wish left by one reading (next pressed while the page was missing) is
// not acted on by the next story, nor by the same story started again.
TEST_F(StoryControllerTest, TheWishToAdvanceEndsWithItsReading) {
    struct Case {
        const char* name;
        bool reset;  // else a return to the title page and a new start
    };
    // The first case carries the wish across a reset; the second sets it in the same reading and
    // then starts the story over it.
    for (const Case& c : {Case{"a reset and a new request", true}, Case{"a new start of the story", false}}) {
        SCOPED_TRACE(c.name);
        serveStory({{{"a.mp3"}, "p1.swf"}, {{"b.mp3"}, "p2.swf"}, {{"c.mp3"}, "p3.swf"}});
        put("p3.swf", {"missing", 404});
        // The second page arrives well after the story has started.
        put("p2.swf", {"library p2.swf", 200, Serve::Length, "", "", 400});
        std::shared_ptr<FakePages> made;
        controller->setPagesFactory([&made](StoryController&) {
            made = std::make_shared<FakePages>();
            return made;
        });
        if (c.reset) {
            ASSERT_EQ(ask(request()), std::optional<bool>(true));
            // Set while the second page is still on its way, so it is unfulfilled when the reset
            // comes.
            controller->userWantsToAdvance(true);
            controller->reset();
        }
        heard.clear();
        recorder.events.clear();
        ASSERT_EQ(ask(request()), std::optional<bool>(true));
        if (c.reset) {
            // The pages view of the next reading, without a start of its own.
            controller->setPagesView(std::make_shared<FakePages>());
        } else {
            controller->userWantsToAdvance(true);
            controller->onStartStory("1");
            ASSERT_TRUE(made);
        }
        // When the third page fails, the slow second page is in and the view stands at index 0
        // without a target. A wish that had survived would have posted NEXT at that moment.
        ASSERT_TRUE(runUntil([&] { return !recorder.others().empty(); }));
        EXPECT_EQ(count(NavigationEvent::NEXT), 0);
        // onStartStory posts a GO_TO for its opening page, so one is expected in the case without
        // a reset and none in the other.
        EXPECT_EQ(count(NavigationEvent::GO_TO), c.reset ? 0 : 1) << "only a start's own first page";
        EXPECT_FALSE(controller->wantsToAdvance());
        controller->reset();
    }
}

TEST_F(StoryControllerTest, ARequestWhileTheFirstLoadsDropsTheFirstCallback) {
    serveStory({{{"a.mp3"}, "p1.swf"}});
    int firstCalls = 0;
    // The callback is left pending on purpose: the second request has to replace it before its
    // description arrives.
    controller->onStoryRequest(request(), [&](bool) { ++firstCalls; });
    EXPECT_EQ(ask(request()), true);
    // Gives a late reply to the first request time to come in, since a count read straight away
    // could miss it.
    settle();
    EXPECT_EQ(firstCalls, 0);
}

TEST_F(StoryControllerTest, ResetStopsTheDownloadAndForgetsTheStory) {
    serveStory({{{"a.mp3"}, "p1.swf"}, {{"b.mp3"}, "p2.swf"}});
    ASSERT_EQ(ask(request()), true);
    auto pages = std::make_shared<FakePages>();
    controller->setPagesView(pages);
    // One call must undo everything the request set up: the active state, the pages view, the
    // shared model and the raw description text.
    controller->reset();
    EXPECT_FALSE(controller->currentlyActive());
    EXPECT_EQ(pages->destroyed, 1);
    EXPECT_EQ(controller->pagesView(), nullptr);
    EXPECT_TRUE(StoryModel::getInstance().storyName().empty());
    EXPECT_TRUE(controller->storyModelRawData().empty());
    // The download was still under way at the reset, so the loop runs on here to show that no
    // saved event follows.
    settle();
    EXPECT_FALSE(saved()) << "the download went on after the reset";
    controller->reset();  // a second reset is harmless
}

}  // namespace

TEST_F(StoryControllerTest, PagesItBuildsReachItForSoundsAndTheWishToAdvance) {
    auto page = controller->buildPage(std::make_shared<PageModel>(Json{{"id", "1"}}, "", 1));
    ASSERT_TRUE(page);
    // The cast matters: a base part may lie at another address than the whole controller, so both
    // sides are compared as PageHost pointers.
    EXPECT_EQ(&page->host(), static_cast<PageHost*>(controller.get()));
    controller->userWantsToAdvance(true);
    // Clearing the wish through the page's host and reading it from the controller shows that both
    // reach the same flag.
    page->host().userWantsToAdvance(false);
    EXPECT_FALSE(controller->wantsToAdvance());
    page->destroy();
}

// What playback does with each story-bus event, by story kind, reading mode
// and whether a pages view is playing (and in a page transition).
TEST_F(StoryControllerTest, PlaybackFollowsTheStoryBusByKindModeAndPagesView) {
    serveStory({{{"a.mp3"}, "p1.swf"}, {{"b.mp3"}, "p2.swf"}});
    ASSERT_EQ(ask(request()), std::optional<bool>(true));
    std::vector<std::string> said;
    // The first two are what the controller posts in answer to the end screen and return events;
    // the last is the screen view for analytics.
    const std::vector<const char*> watched = {StoryEvent::DISPLAY_END_SCREEN_MAIN, StoryEvent::RETURN_TO_LAST_STORY_PAGE_MAIN,
                                              StoryEvent::NARRATION_END, AnalyticsEvent::ANALYTICS_EVENT_PVE};
    // All four listeners share one owner and key, and capture the local list by reference, so they
    // must be gone before this function returns.
    for (const char* type : watched)
        bus().addEventListener(type, runtime::Listener::function(this, "table", [&said](runtime::Event& e) { said.push_back(e.type()); }));
    std::shared_ptr<FakePages> made;
    controller->setPagesFactory([&made](StoryController&) {
        made = std::make_shared<FakePages>();
        return made;
    });
    struct Case {
        const char* name;
        const char* kind;
        // In the cases "0" is read or sung to me, "1" is read along, and "2" is read it myself.
        const char* mode;
        bool pages;
        bool transition;
        const char* event;
        std::vector<std::string> said;
        std::vector<std::string> calls;  // on the pages view that was playing
        bool pagesLeft;
        const char* goTo;  // the page a fresh pages view is sent to, or none
    };
    const std::string main = StoryEvent::DISPLAY_END_SCREEN_MAIN, back = StoryEvent::RETURN_TO_LAST_STORY_PAGE_MAIN,
                      narrationEnd = StoryEvent::NARRATION_END, view = AnalyticsEvent::ANALYTICS_EVENT_PVE;
    // Kind and mode decide together. A song in mode "1" ends like a paged story, with the main end
    // screen event and the last page sliding, while in mode "0" it ends on its video and only the
    // screen view is posted. After the video the same split holds: mode "0" posts the view, mode
    // "1" opens the pages at "2", page 1 being the video itself.
    const Case cases[] = {
        {"story ends: end page beneath, last page slides", "interactive-story", "2", true, false,
         StoryEvent::DISPLAY_END_SCREEN, {main}, {"slide to end"}, true, nullptr},
        {"song read along ends the same", "interactive-song", "1", true, false, StoryEvent::DISPLAY_END_SCREEN,
         {main}, {"slide to end"}, true, nullptr},
        {"song sung to me ends on the video's end screen", "interactive-song", "0", true, false,
         StoryEvent::DISPLAY_END_SCREEN, {view}, {}, true, nullptr},
        {"end without pages: only the screen view", "interactive-story", "0", false, false,
         StoryEvent::DISPLAY_END_SCREEN, {view}, {}, false, nullptr},
        {"back to the last page", "interactive-story", "0", true, false, StoryEvent::RETURN_TO_LAST_STORY_PAGE,
         {back}, {"slide back"}, true, nullptr},
        {"back during the slide does nothing", "interactive-story", "0", true, true,
         StoryEvent::RETURN_TO_LAST_STORY_PAGE, {}, {}, true, nullptr},
        {"back without pages does nothing", "interactive-story", "0", false, false,
         StoryEvent::RETURN_TO_LAST_STORY_PAGE, {}, {}, false, nullptr},
        {"after a video story: end screen view", "video-story", "0", false, false, StoryEvent::DISPLAY_SCREEN_AFTER_VIDEO,
         {view}, {}, false, nullptr},
        {"after a song's video sung to me: end screen view", "interactive-song", "0", false, false,
         StoryEvent::DISPLAY_SCREEN_AFTER_VIDEO, {view}, {}, false, nullptr},
        {"after a song's video read along: its pages from the second", "interactive-song", "1", true, false,
         StoryEvent::DISPLAY_SCREEN_AFTER_VIDEO, {}, {}, true, "2"},
        {"after a video, a paged story ignores it", "interactive-story", "1", true, false,
         StoryEvent::DISPLAY_SCREEN_AFTER_VIDEO, {}, {}, true, nullptr},
        {"to the background", "interactive-story", "0", true, false, StoryEvent::GO_TO_BACKGROUND, {}, {"background"},
         true, nullptr},
        {"back from the background ends the narration", "interactive-story", "0", true, false,
         StoryEvent::RETURN_FROM_BACKGROUND, {narrationEnd}, {"foreground"}, true, nullptr},
        {"back from the background with no story open", "interactive-story", "0", false, false,
         StoryEvent::RETURN_FROM_BACKGROUND, {narrationEnd}, {}, false, nullptr},
        {"return to the title page drops the pages", "interactive-story", "0", true, false,
         StoryEvent::RETURN_TO_TITLE_SCREEN, {}, {}, false, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        said.clear();
        heard.clear();
        made.reset();
        // Kind and mode are written over the loaded story's configuration, so a single request
        // serves the whole table.
        PveConfig::getInstance().setStoryType(c.kind);
        PveConfig::getInstance().setStoryMode(c.mode);
        auto pages = c.pages ? std::make_shared<FakePages>() : nullptr;
        if (pages) pages->transition = c.transition;
        controller->setPagesView(pages);
        StoryEvent event(c.event);
        bus().dispatchEvent(event);
        // The comparison waits, so posts made after dispatchEvent has returned are counted too.
        settle(60);
        EXPECT_EQ(said, c.said);
        if (pages) EXPECT_EQ(pages->calls, c.calls);
        EXPECT_EQ(controller->pagesView() != nullptr, c.pagesLeft);
        if (c.goTo) {
            ASSERT_TRUE(made);
            // The view that was playing is replaced by one from the factory, and its own list of
            // calls must have stayed empty.
            EXPECT_EQ(controller->pagesView(), made);
            ASSERT_EQ(count(NavigationEvent::GO_TO), 1);
            EXPECT_EQ(heard.front().info, c.goTo);
        } else {
            EXPECT_EQ(count(NavigationEvent::GO_TO), 0);
        }
        controller->setPagesView(nullptr);
    }
    // Removes everything this fixture has on the bus, including the listeners from SetUp; removing
    // those again in TearDown does nothing.
    bus().removeEventListenersOf(this);
    // None of these events ends the reading session, not even the return to the title page, which
    // only drops the pages view.
    EXPECT_TRUE(controller->currentlyActive());
}

TEST_F(StoryControllerTest, StartingAndExitingAStory) {
    serveStory({{{"a.mp3"}, "p1.swf"}, {{"b.mp3"}, "p2.swf"}});
    std::shared_ptr<FakePages> made;
    controller->setPagesFactory([&made](StoryController&) {
        made = std::make_shared<FakePages>();
        return made;
    });
    controller->onStartStory("2");
    EXPECT_FALSE(made) << "nothing starts before the request succeeds";
    ASSERT_EQ(ask(request()), std::optional<bool>(true));
    // The same call that did nothing before the request now makes a pages view, stores the mode
    // and sends the reader to page "1".
    controller->onStartStory("2");
    ASSERT_TRUE(made);
    EXPECT_EQ(PveConfig::getInstance().storyMode(), "2");
    EXPECT_EQ(AnalyticsUtils::getCurrentEventMode(), "read-it-myself");
    ASSERT_EQ(count(NavigationEvent::GO_TO), 1);
    EXPECT_EQ(heard.back().info, "1");
    // A second start makes a fresh pages view; "" keeps the reading mode.
    auto first = made;
    // The old view must be destroyed by the second start; first keeps it reachable after the
    // factory has overwritten made.
    controller->onStartStory("");
    EXPECT_EQ(first->destroyed, 1);
    EXPECT_EQ(PveConfig::getInstance().storyMode(), "2");
    // Sent over the bus and not as a call, so this also shows that the controller listens for it.
    StoryEvent exit(StoryEvent::EXIT_STORY);
    bus().dispatchEvent(exit);
    EXPECT_EQ(made->destroyed, 1);
    EXPECT_FALSE(controller->currentlyActive());
    // Once this is false a start does nothing again, as at the top of the test, until another
    // request succeeds.
    EXPECT_FALSE(controller->requestSucceeded());
    EXPECT_TRUE(StoryModel::getInstance().sections().empty());
}

namespace {

// The device's player as the promotions see it: it records what it is asked
// to play and sends the reports the test gives it.
class PromoPlayer : public NativeVideoBridge {
public:
    // Switched off by the last failure case, to act as a device without a player.
    bool supported = true;
    bool nativeSupported() const override { return supported; }
    std::shared_ptr<runtime::EventDispatcher> statusSource() const override { return source; }
    void initNative() override {}
    // Keeps the saved flag and the list of strings; the last argument is not recorded.
    void playNativeVideo(bool saved, const std::vector<std::string>& which, bool) override {
        played.push_back({saved, which});
    }
    // The outcome travels as the level of a status event, "ended" or "closed", on the dispatcher
    // handed out by statusSource.
    void report(const std::string& level) {
        runtime::StatusEvent e("STATUS", level);
        source->dispatchEvent(e);
    }
    std::shared_ptr<runtime::EventDispatcher> source = std::make_shared<runtime::EventDispatcher>();
    std::vector<std::pair<bool, std::vector<std::string>>> played;
};

}  // namespace

// A promotion's film plays in the device's player from the promotions'
// folder, saved when its file is there; when it ends or is closed the
// controller sends the reader back with fromStory true.
TEST_F(StoryControllerTest, APromotionsFilmPlaysInTheDevicesPlayerAndReturnsWhenItEnds) {
    PromoPlayer player;
    // The device's players made over this bridge go before it does.
    testsupport::AttachedSince overThisBridge;
    // The present player is dropped before the bridge is changed, so that the next one is made
    // over the bridge set here.
    NativeVideoPlayer::destroySingleton();
    NativeVideoPlayer::setBridge(&player);
    std::vector<Json> returns;
    bus().addEventListener(StoryEvent::RETURN_TO_TITLE_SCREEN, runtime::Listener::function(this, "promoReturn", [&](runtime::Event& e) {
        returns.push_back(static_cast<StoryEvent&>(e).infoObj);
    }));
    const std::string media = (tmp / "storage/Library/Caches/content/misc_media").string();

    for (const char* end : {"ended", "closed"}) {
        SCOPED_TRACE(end);
        player.played.clear();
        returns.clear();
        controller->playSimpleVideo("meet-the-friends", "https://cdn.example/films/meet.mp4");
        EXPECT_EQ(PveConfig::getInstance().slug(), "meet-the-friends");
        EXPECT_EQ(PveConfig::getInstance().storyType(), StoryType::VIDEO_PROMOTIONAL);
        ASSERT_EQ(player.played.size(), 1u);
        EXPECT_FALSE(player.played[0].first) << "nothing saved yet";
        // The four strings are the slug, the promotions' folder, the address up to and including
        // its last slash, and the file name after it.
        EXPECT_EQ(player.played[0].second,
                  (std::vector<std::string>{"meet-the-friends", media, "https://cdn.example/films/", "meet.mp4"}));
        // The film's folder is made by the play call, before there is a file to put in it.
        EXPECT_TRUE(fsys::is_directory(media + "/meet-the-friends"));
        player.report(end);
        // The return is looked for only after the app has been stepped on, so it need not come
        // within the report itself.
        app.step(2100);
        ASSERT_EQ(returns.size(), 1u);
        // With false as the default, a missing key fails the check just as a false one does.
        EXPECT_EQ(returns[0].value("fromStory", false), true);
    }
    // A second play finds the kept file.
    std::ofstream(media + "/meet-the-friends/meet.mp4") << "film";
    player.played.clear();
    controller->playSimpleVideo("meet-the-friends", "https://cdn.example/films/meet.mp4");
    ASSERT_EQ(player.played.size(), 1u);
    EXPECT_TRUE(player.played[0].first);
    // Ends this play, so that the failure cases do not begin with a film still running.
    player.report("ended");

    struct Failure {
        const char* name;
        std::string slug, url;
        bool supported;
        // Compared as a prefix, so the shorter text in the second case accepts whatever detail
        // follows it.
        const char* error;
    };
    // "../up" would lead out of the promotions' folder and has to be refused. In the last case the
    // kept file is there, so the missing player alone causes the error.
    const Failure failures[] = {
        {"a local file that is missing", "meet-the-friends", "file:///films/gone.mp4", true,
         "Simple Video ERROR - the file gone.mp4 cannot be found!"},
        {"a slug that is not a folder name", "../up", "https://cdn.example/films/meet.mp4", true, "Simple Video ERROR"},
        {"no device player", "meet-the-friends", "https://cdn.example/films/meet.mp4", false,
         "Simple Video ERROR - no video player"},
    };
    for (const auto& f : failures) {
        SCOPED_TRACE(f.name);
        player.supported = f.supported;
        testsupport::AttachedSince eachCase;
        player.played.clear();
        try {
            controller->playSimpleVideo(f.slug, f.url);
            // Reached only when nothing was thrown; an exception not derived from runtime_error
            // passes the handler and fails the test as well.
            ADD_FAILURE() << "no error";
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()).rfind(f.error, 0), 0u) << e.what();
        }
        EXPECT_TRUE(player.played.empty());
    }
    bus().removeEventListener(StoryEvent::RETURN_TO_TITLE_SCREEN, runtime::Listener::function(this, "promoReturn", nullptr));
    // The bridge is a local object, so the pointer to it is taken back before the function ends.
    NativeVideoPlayer::setBridge(nullptr);
}
