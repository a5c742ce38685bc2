/*
 * Follows analytics records from the app's event buses through AnxController to its two outputs:
 * hits waiting in AnxDispatchQueue, and reports handed to the fixture's sender as JSON text. The
 * fixture forces hits to stay in the queue and notes each announcement, so a test can count and
 * compare them. Many tests keep one controller over several records, since it remembers the last
 * mode; where that would mix cases, a new scope gives each its own.
 */
#include <nlohmann/json.hpp>

#include "AnxTestSupport.h"
#include "core/AppRoot.h"
#include "core/events/AppEvents.h"
#include "core/events/CoreEventDispatcher.h"
#include "story/events/AnalyticsEvent.h"
#include "story/events/CentralEventDispatcher.h"
#include "story/events/StoryEvent.h"

using namespace core;
using Json = nlohmann::ordered_json;
using story::AnalyticsEventVO;

namespace {

class ControllerTest : public anxtest::AnxTest {
protected:
    ControllerTest() {
        // With queueing forced, hits stay where queued() can count them.
        // TheBusesReachTheController also starts from this setting.
        AnxDispatchQueue::setForceQueue(true);
        for (const char* name : {AnxEvents::SCREEN_VIEW, AnxEvents::APP_EVENT})
            CoreEventDispatcher::addEventListener(
                name, runtime::Listener::function(this, name, [this](runtime::Event& e) {
                    auto& g = static_cast<GenericDataEvent&>(e);
                    // Type and data are joined into one line, such as App Event
                    // {"screenName":"/home/book","label":"story"}, so the cases can compare plain
                    // strings.
                    announced.push_back(g.type() + " " + g.data.dump());
                }));
    }

    // The screen path has two kinds of nothing: nullopt for no path at all and an empty vector for
    // a path without parts. The cases below use both.
    static AnalyticsEventVO record(std::string category, std::string action, std::string label,
                                   std::optional<std::vector<std::string>> screen, std::string value = "") {
        AnalyticsEventVO vo;
        vo.category = std::move(category);
        vo.action = std::move(action);
        vo.label = std::move(label);
        vo.value = std::move(value);
        vo.screen = std::move(screen);
        return vo;
    }
    // Looks before asking, since getInstance() would create the queue, and the count must not
    // change what it measures.
    std::size_t queued() { return AnxDispatchQueue::instantiated() ? AnxDispatchQueue::getInstance().size() : 0; }
    std::vector<Json> reports() {
        std::vector<Json> out;
        // Keeps only the "data" part of each report; tests that care about the address parse the
        // sender's text themselves.
        for (auto& text : sender.handed) out.push_back(Json::parse(text)["data"]);
        return out;
    }

    std::vector<std::string> announced;
};

TEST_F(ControllerTest, PathsJoinWithoutEmptyParts) {
    using Parts = std::optional<std::vector<std::string>>;
    // The two functions differ in the leading slash: {"a", "", "b"} gives the screen "/a/b" and
    // the label "a/b". Empty parts vanish with their slash, so a path made of them gives an empty
    // text, not "/". A single blank is not empty and stays.
    struct Case {
        Parts parts;
        std::string screen;
        std::string label;
    };
    const Case cases[] = {
        {Parts{{"a", "", "b"}}, "/a/b", "a/b"},
        {Parts{{"intro-animation"}}, "/intro-animation", "intro-animation"},
        {Parts{{"", ""}}, "", ""},
        {Parts{{" ", "x"}}, "/ /x", " /x"},
        {std::nullopt, "", ""},
    };
    for (auto& c : cases) {
        EXPECT_EQ(AnxController::screenName(c.parts), c.screen);
        EXPECT_EQ(AnxController::eventLabel(c.parts), c.label);
    }
}

TEST_F(ControllerTest, RecordsBecomeHitsAndAnnouncements) {
    struct Case {
        const char* name;
        AnalyticsEventVO vo;
        // Hits expected in the queue, at most one for a record.
        std::size_t hits;
        std::vector<std::string> announced;
    };
    // A record with a path but no category, action or label becomes a screen view. An event needs
    // a path with parts and an action and label that are not blank; lacking one of these it gives
    // neither a hit nor an announcement.
    const Case cases[] = {
        {"screen view", record("", "", "", std::vector<std::string>{"intro-animation"}), 1,
         {R"(Screen View {"screenName":"/intro-animation"})"}},
        {"event", record("home-screens", "tap", "story", std::vector<std::string>{"home", "", "book"}), 1,
         {R"(App Event {"screenName":"/home/book","label":"story"})"}},
        {"event without a screen", record("stories", "tap", "x", std::vector<std::string>{}), 0, {}},
        {"event with a blank label", record("stories", "tap", "  ", std::vector<std::string>{"s"}), 0, {}},
        {"event with a blank action", record("stories", " ", "x", std::vector<std::string>{"s"}), 0, {}},
        // Parts are not trimmed: a part of blanks still names a screen.
        {"screen of blanks", record("", "", "", std::vector<std::string>{"  "}), 1, {R"(Screen View {"screenName":"/  "})"}},
        {"no path at all", record("", "", "", std::nullopt), 0, {}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        announced.clear();
        // Each case queues on a queue of its own.
        testsupport::AttachedSince eachCase;
        // Asked for inside the case's scope, so the controller is made anew for it as well.
        AnxController::getInstance().sendData(c.vo);
        EXPECT_EQ(queued(), c.hits);
        EXPECT_EQ(announced, c.announced);
    }
    // None of these labels belongs to the reporting server, so the second output stays empty
    // throughout.
    EXPECT_TRUE(sender.handed.empty());
}

TEST_F(ControllerTest, LabelsAreRoutedToTheReportingServer) {
    auto& controller = AnxController::getInstance();
    // No screen, so no hit, but the label still reaches the reporting client.
    controller.sendData(record("stories", "tap", "read-again", std::vector<std::string>{}));
    EXPECT_EQ(queued(), 0u);
    ASSERT_EQ(sender.handed.size(), 1u);
    // The label is turned into a sentence for this report, while the video and interactive reports
    // further down send it unchanged as "stage".
    EXPECT_EQ(reports()[0]["eventLabel"], "Read again is clicked");
    EXPECT_EQ(reports()[0]["storySlug"], "the-fox");
    EXPECT_EQ(reports()[0]["category"], "animals");

    sender.handed.clear();
    // Both values have to be in place before sendData(), because the report takes its slug and
    // placement from the tracker.
    CouchbaseTracker::getInstance().slug = "the-owl";
    CouchbaseTracker::getInstance().storyPlacement = "related-story-2";
    controller.sendData(record("stories", "tap", "related-story-2", std::vector<std::string>{"end-screen"}));
    ASSERT_EQ(sender.handed.size(), 1u);
    // Comparing the dumped text fixes the order of the keys too, as ordered_json keeps them as
    // inserted, and shows that no further key is sent.
    EXPECT_EQ(reports()[0].dump(),
              R"({"sessionId":"sess-1","platform":"google_play","eventAction":"click","eventLabel":"Story selected","storySlug":"the-owl","storyPlacement":"related-story-2"})");

    struct Case {
        const char* name;
        std::string category;
        std::string label;
        std::string endpoint;  // empty: no report
    };
    // "close" is routed by its category: video-songs goes to the linear address, interactive-songs
    // to the interactive one, and modals and settings to none. A matching prefix is not enough
    // either: "video_controls-on" is not reported although its progress label is.
    const Case cases[] = {
        {"close of a dialog", "modals", "close", ""},
        {"close of settings", "settings", "close", ""},
        {"close of a video", "video-songs", "close", "linear"},
        {"close of an interactive song", "interactive-songs", "close", "interactive"},
        {"video progress", "video-stories", "video_25-pct-complete", "linear"},
        {"video controls", "video-stories", "video_controls-on", ""},
        {"interactive page", "interactive-stories", "interactive_next-page", "interactive"},
        {"a label the hub reports", "stories", "Book Open", ""},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        sender.handed.clear();
        auto vo = record(c.category, "tap", c.label,
                         std::vector<std::string>{"stories", "animals", "the-fox", "page-3", "read-it-myself"});
        // Given to every case, so the last check of the loop shows that only interactive reports
        // pass the words on.
        vo.wordList = std::map<std::string, int>{{"fox", 1}};
        controller.sendData(vo);
        if (c.endpoint.empty()) {
            EXPECT_TRUE(sender.handed.empty());
            continue;
        }
        ASSERT_EQ(sender.handed.size(), 1u);
        auto sent = Json::parse(sender.handed[0]);
        EXPECT_NE(sent["url"].get<std::string>().find(c.endpoint), std::string::npos);
        EXPECT_EQ(sent["data"]["stage"], c.label);
        // The mode is the fifth part of the path given above.
        EXPECT_EQ(sent["data"]["mode"], "read-it-myself");
        EXPECT_EQ(sent["data"]["version"], "3");
        EXPECT_EQ(sent["data"].contains("wordList"), c.endpoint == "interactive");
    }

    // Four parts give the empty mode, which replaces the last one.
    sender.handed.clear();
    controller.sendData(record("video-stories", "monitor", "video_play", std::vector<std::string>{"a", "b", "c", "d"}));
    EXPECT_EQ(controller.lastMode(), "");
    ASSERT_EQ(sender.handed.size(), 1u);
    EXPECT_EQ(reports()[0]["mode"], "");

    // Without a current story there is no story report.
    sender.handed.clear();
    // Takes the current story away while the record stays of the kind that was reported just
    // before, so the missing story is the only reason for silence.
    catalogue.versions.clear();
    controller.sendData(record("video-stories", "monitor", "video_play", std::vector<std::string>{"a"}));
    EXPECT_TRUE(sender.handed.empty());
}

TEST_F(ControllerTest, TheBusesReachTheController) {
    auto& controller = AnxController::getInstance();
    // Five parts, so this record also sets the controller's last mode, which the second half of
    // the test depends on.
    auto vo = std::make_shared<AnalyticsEventVO>(
        record("interactive-stories", "tap", "interactive_play", std::vector<std::string>{"s", "c", "t", "p", "read-to-me"}));
    story::AnalyticsEvent event(story::AnalyticsEvent::ANALYTICS_EVENT_PVE, vo);
    story::CentralEventDispatcher::getInstance().dispatchEvent(event);
    EXPECT_EQ(queued(), 1u);
    EXPECT_EQ(controller.lastMode(), "read-to-me");

    sender.handed.clear();
    // A bare event without a record: the stage comes from the event type and the mode from the
    // record sent before it.
    runtime::Event back(story::StoryEvent::RETURN_TO_LAST_STORY_PAGE);
    story::CentralEventDispatcher::getInstance().dispatchEvent(back);
    ASSERT_EQ(sender.handed.size(), 1u);
    EXPECT_EQ(reports()[0]["stage"], "interactive_previous-page");
    EXPECT_EQ(reports()[0]["mode"], "read-to-me");

    // The own-server records reach no one.
    story::AnalyticsEvent own(story::AnalyticsEvent::PIVVORA_ANALYTICS_EVENT_PVE, vo);
    story::CentralEventDispatcher::getInstance().dispatchEvent(own);
    // Still the single hit from the first event, although the same record was dispatched again
    // under the other type.
    EXPECT_EQ(queued(), 1u);

    EXPECT_TRUE(AnxDispatchQueue::forceQueued());
    CoreEventDispatcher::dispatch(AppEvents::BOOK_INITIALIZED);
    // The book being ready ends the forced queueing that the fixture switched on.
    EXPECT_FALSE(AnxDispatchQueue::forceQueued());
    AnxController::forceQueue(true);
    CoreEventDispatcher::dispatch(AppEvents::BOOK_INITIALIZED);
    // The second announcement changes nothing, so queueing forced on purpose after the start stays
    // in force.
    EXPECT_TRUE(AnxDispatchQueue::forceQueued()) << "heard once per controller";

    // A full reset stores the waiting hit and the next controller listens again.
    AppRoot().tearDownForReset();
    // Both singletons must be gone, so that the getInstance() below builds a new controller with a
    // new one-time listener.
    EXPECT_FALSE(AnxController::instantiated());
    EXPECT_FALSE(AnxDispatchQueue::instantiated());
    AnxController::getInstance();
    CoreEventDispatcher::dispatch(AppEvents::BOOK_INITIALIZED);
    EXPECT_FALSE(AnxDispatchQueue::forceQueued());
}

}  // namespace
