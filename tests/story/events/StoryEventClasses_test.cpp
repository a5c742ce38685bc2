/*
 * Checks the text, flags and copies of the story's event classes against tables and literals
 * written in the tests. The first test rebuilds each listed constant's text from its C++ name and
 * compares the two. The next tests build events, clone them and look at what the copies hold,
 * including shared objects reached through EventRefs. The last two cover the lifetime of weak
 * references and how AnalyticsEventVO reads its optional fields from JSON.
 */
#include <gtest/gtest.h>

#include <cctype>

#include "story/events/AnalyticsEvent.h"
#include "story/events/AudioEvent.h"
#include "story/events/LoggingEvent.h"
#include "story/events/NavigationEvent.h"
#include "story/events/PlaybackEngineApplicationEvent.h"
#include "story/events/StoryEvent.h"
#include "story/events/VideoCoreEvent.h"
#include "story/events/VideoPlayerEvent.h"

using namespace story;

namespace {

// "START_NARRATION" in class "StoryEvent" is "StoryEvent_StartNarration".
std::string byNamingRule(const std::string& cls, const std::string& constant) {
    // For "StoryEvent" and "NARRATION_END" the text starts as "StoryEvent_". N is kept, ARRATION
    // is lowered, the underscore is dropped and lets E stay a capital, which gives
    // "StoryEvent_NarrationEnd".
    std::string out = cls + "_";
    bool upper = true;
    for (char c : constant) {
        // The underscore is not copied, it only raises the flag, so two in a row or one at the end
        // would add nothing.
        if (c == '_') {
            upper = true;
            continue;
        }
        // std::tolower is undefined for negative values other than EOF, and a plain char may be
        // negative, hence the cast to unsigned char. The cast back to char is needed because
        // tolower returns an int.
        out += upper ? c : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        upper = false;
    }
    return out;
}

struct Name {
    const char* cls;
    const char* constant;
    const char* value;
};
// Both texts and the value come from the same two tokens, so an entry can't name one constant and
// test another. A renamed constant stops compiling here until its entry is renamed too.
#define NAME(cls, c) Name{#cls, #c, cls::c}

// The tests compare pointers to it, so its content plays no part.
struct Thing {
    int n = 0;
};

}  // namespace

TEST(StoryEventNames, FollowTheNamingRule) {
    // EXIT_STORY is listed for StoryEvent and for NavigationEvent. The class prefix keeps the two
    // texts apart: "StoryEvent_ExitStory" and "NavigationEvent_ExitStory".
    const Name names[] = {
        NAME(StoryEvent, START_NARRATION), NAME(StoryEvent, PLAY_NARRATION), NAME(StoryEvent, PAUSE_NARRATION),
        NAME(StoryEvent, NARRATION_STARTED), NAME(StoryEvent, NARRATION_STARTED_AFTER_PAUSE),
        NAME(StoryEvent, NARRATION_STARTED_END_SCREEN), NAME(StoryEvent, NARRATION_CHANNEL),
        NAME(StoryEvent, NARRATION_UPDATE), NAME(StoryEvent, NARRATION_END), NAME(StoryEvent, TEXTBOX_SHOW),
        NAME(StoryEvent, TEXTBOX_HIDE), NAME(StoryEvent, TEXTBOX_RESET), NAME(StoryEvent, INTERACTION_CLICKED),
        NAME(StoryEvent, END_FRAME_REACHED), NAME(StoryEvent, FRAME_LABEL_NOTICE), NAME(StoryEvent, STORY_RENDER),
        NAME(StoryEvent, LOAD_SAVED_ASSETS), NAME(StoryEvent, DISPLAY_END_SCREEN),
        NAME(StoryEvent, DISPLAY_END_SCREEN_MAIN), NAME(StoryEvent, DISPLAY_SCREEN_AFTER_VIDEO),
        NAME(StoryEvent, RETURN_TO_LAST_STORY_PAGE), NAME(StoryEvent, RETURN_TO_LAST_STORY_PAGE_MAIN),
        NAME(StoryEvent, RETURN_TO_TITLE_SCREEN), NAME(StoryEvent, EXIT_STORY), NAME(StoryEvent, END_CLOSE_BUTTON),
        NAME(StoryEvent, LOAD_RELATED_STORY), NAME(StoryEvent, DISPLAY_INFO_SCREEN),
        NAME(StoryEvent, START_HIDE_CONTROLS_TIMER), NAME(StoryEvent, SERVICE_ERROR), NAME(StoryEvent, STREAM_ERROR),
        NAME(StoryEvent, OUT_OF_DISK_SPACE), NAME(StoryEvent, GO_TO_BACKGROUND),
        NAME(StoryEvent, RETURN_FROM_BACKGROUND), NAME(StoryEvent, NETWORK_STATUS), NAME(StoryEvent, VIDEO_ENDED),
        NAME(StoryEvent, VIDEO_CLOSE_BUTTON), NAME(StoryEvent, CURSOR_UPDATE), NAME(StoryEvent, SHOW_INFO_PANELS),
        NAME(StoryEvent, HIDE_INFO_PANELS),
        NAME(PlaybackEngineApplicationEvent, ASSETS_LOADED), NAME(PlaybackEngineApplicationEvent, GRAPHICAL_ASSETS_READY),
        NAME(PlaybackEngineApplicationEvent, ASSETS_SAVED), NAME(PlaybackEngineApplicationEvent, MEDIA_LOAD_PROGRESS),
        NAME(PlaybackEngineApplicationEvent, PROGRESSIVE_VIDEO_SAVED),
        NAME(PlaybackEngineApplicationEvent, TITLE_SCREEN_MODE_AUDIO_START),
        NAME(PlaybackEngineApplicationEvent, SYSTEM_SLEEP_KEEP_AWAKE),
        NAME(PlaybackEngineApplicationEvent, SYSTEM_SLEEP_NORMAL),
        NAME(NavigationEvent, GO_TO), NAME(NavigationEvent, NEXT), NAME(NavigationEvent, PREVIOUS),
        NAME(NavigationEvent, CLOSE), NAME(NavigationEvent, EXIT_STORY),
        NAME(VideoCoreEvent, PLAY_STARTED), NAME(VideoCoreEvent, PLAY_RESUMED), NAME(VideoCoreEvent, PAUSED),
        NAME(VideoCoreEvent, STOPPED), NAME(VideoCoreEvent, PLAY_COMPLETE), NAME(VideoCoreEvent, BUFFER_IS_FULL),
        NAME(VideoCoreEvent, SEEK), NAME(VideoCoreEvent, METADATA), NAME(VideoCoreEvent, RESIZE),
        NAME(VideoPlayerEvent, PLAY), NAME(VideoPlayerEvent, PAUSE),
        NAME(AudioEvent, PLAY_MAIN_APP_SOUND),
        NAME(LoggingEvent, MESSAGE),
    };
    // The right side is a std::string, so the characters are compared and not the addresses.
    // EXPECT lets the loop go on, so one run names every entry that is off.
    for (auto& n : names) EXPECT_EQ(n.value, byNamingRule(n.cls, n.constant)) << n.cls << "." << n.constant;

    // These constants don't follow the rule and are pinned by literal: it would give
    // "StoryEvent_HideBackground" here and "VideoCoreEvent_StageVideoAvailable" below.
    // EXPECT_STREQ is needed with a literal on the right, since EXPECT_EQ on two char pointers
    // would compare addresses.
    EXPECT_STREQ(StoryEvent::HIDE_BACKGROUND, "hide_background");
    EXPECT_STREQ(VideoCoreEvent::STAGE_VIDEO_AVAILABLE, "VideoCore_StageVideoAvailable");
    EXPECT_STREQ(VideoCoreEvent::RENDERING_STAGE_VIDEO, "VideoCore_RenderingStageVideo");
    EXPECT_STREQ(AnalyticsEvent::ANALYTICS_EVENT_PVE, "analytics_event_pve");
    EXPECT_STREQ(AnalyticsEvent::PIVVORA_ANALYTICS_EVENT_PVE, "pivvora_analytics_event_pve");
}

TEST(StoryEventClasses, FlagsFollowTheirClass) {
    // Held by the base type, so one loop can read the flags of each class and clone it without
    // knowing which it is.
    struct Case {
        std::unique_ptr<runtime::Event> event;
        bool bubbles;
        bool cancelable;
    };
    // No flags are passed to the constructors, so the expected pairs are what each class sets by
    // itself: neither flag, both, or bubbling without being cancelable.
    Case cases[] = {
        {std::make_unique<StoryEvent>(StoryEvent::EXIT_STORY), false, false},
        {std::make_unique<PlaybackEngineApplicationEvent>(PlaybackEngineApplicationEvent::ASSETS_SAVED), false, false},
        {std::make_unique<AnalyticsEvent>(AnalyticsEvent::ANALYTICS_EVENT_PVE), false, false},
        {std::make_unique<NavigationEvent>(NavigationEvent::NEXT), true, true},
        {std::make_unique<AudioEvent>(AudioEvent::PLAY_MAIN_APP_SOUND), true, true},
        {std::make_unique<LoggingEvent>(LoggingEvent::MESSAGE, "m"), true, true},
        {std::make_unique<VideoCoreEvent>(VideoCoreEvent::SEEK), true, false},
        {std::make_unique<VideoPlayerEvent>(VideoPlayerEvent::PLAY), true, false},
    };
    for (auto& c : cases) {
        EXPECT_EQ(c.event->bubbles(), c.bubbles) << c.event->type();
        EXPECT_EQ(c.event->cancelable(), c.cancelable) << c.event->type();
        // The clone is made through the base pointer and still has to carry the type and the
        // bubbling of the derived event.
        auto copy = c.event->clone();
        EXPECT_EQ(copy->type(), c.event->type());
        EXPECT_EQ(copy->bubbles(), c.bubbles);
    }
}

TEST(StoryEventClasses, ClonesCarryPayloadAndObjectReferences) {
    auto channel = std::make_shared<Thing>();
    EventRefs refs;
    refs.set("soundChannel", channel);
    StoryEvent started(StoryEvent::NARRATION_STARTED, {{"length", 1200}}, refs);
    auto copy = started.clone();
    auto* s = copy->as<StoryEvent>();
    // ASSERT and not EXPECT, because the lines below go through the pointer.
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->infoObj["length"], 1200);
    // The clone refers to the same object, not to a copy of it: the shared_ptr it returns equals
    // the one stored.
    EXPECT_EQ(s->refs.get<Thing>("soundChannel"), channel);
    EXPECT_EQ(s->refs.get<int>("soundChannel"), nullptr);  // only as the type it was stored as

    VideoCoreEvent available(VideoCoreEvent::STAGE_VIDEO_AVAILABLE, "available");
    // Set after construction, so a clone that only repeated the constructor's arguments would lose
    // it.
    available.stageVideoAvailability = "available";
    auto v = available.clone();
    EXPECT_EQ(v->as<VideoCoreEvent>()->stageVideoAvailability, "available");
    EXPECT_EQ(v->as<VideoCoreEvent>()->info, "available");

    LoggingEvent log(LoggingEvent::MESSAGE, "text");
    // The constructor with a type and a text leaves the other fields empty and the level at 0.
    EXPECT_EQ(log.origin, "");
    EXPECT_EQ(log.level, 0);
    EXPECT_EQ(log.levelLabel, "");
    EXPECT_EQ(log.error, "");
    // The event cloned here is a temporary that is gone after this statement, so the clone has to
    // hold its own texts.
    auto l = LoggingEvent(LoggingEvent::MESSAGE, "m", "PageView.build", 5, "Error", "E1").clone();
    EXPECT_EQ(l->as<LoggingEvent>()->origin, "PageView.build");
    EXPECT_EQ(l->as<LoggingEvent>()->error, "E1");

    auto record = std::make_shared<AnalyticsEventVO>();
    AnalyticsEvent a(AnalyticsEvent::ANALYTICS_EVENT_PVE, record);
    EXPECT_EQ(a.clone()->as<AnalyticsEvent>()->infoObj, record);
}

TEST(EventRefs, WeakReferencesDoNotKeepTheirObjectAlive) {
    EventRefs refs;
    auto loader = std::make_shared<Thing>();
    refs.setWeak("loader", std::weak_ptr<Thing>(loader));
    refs.setCallback("onComplete", [] {});
    // The shared_ptr that get() returns lives only for this statement. That leaves `loader` as the
    // last owner, and the reset below really destroys the object.
    EXPECT_EQ(refs.get<Thing>("loader"), loader);
    loader.reset();
    EXPECT_EQ(refs.get<Thing>("loader"), nullptr);
    EXPECT_TRUE(static_cast<bool>(refs.callback("onComplete")));
    // "loader" is in use as a name, but for an object. Asking for it as a callback gives an empty
    // one.
    EXPECT_FALSE(static_cast<bool>(refs.callback("loader")));
    EXPECT_EQ(refs.get<Thing>("absent"), nullptr);
}

TEST(AnalyticsEventVO, ScreenAndWordListFromAPlainObject) {
    using J = nlohmann::ordered_json;
    struct Case {
        J screen;
        std::vector<std::string> expected;
    };
    // A single text becomes a list of one, and an array keeps its order and its empty entries.
    // Null and a number give an empty list that still counts as present.
    const Case cases[] = {
        {"title-screen", {"title-screen"}},
        {J::array({"video-story", "", "slug", "page-3", "read-to-me"}), {"video-story", "", "slug", "page-3", "read-to-me"}},
        {nullptr, {}},
        {42, {}},
    };
    for (auto& c : cases) {
        AnalyticsEventVO vo(J{{"category", "stories"}, {"screen", c.screen}});
        ASSERT_TRUE(vo.screen.has_value()) << c.screen.dump();
        EXPECT_EQ(*vo.screen, c.expected) << c.screen.dump();
        EXPECT_EQ(vo.category, "stories");
        EXPECT_FALSE(vo.wordList.has_value());
    }
    // nlohmann reads a braced list of pairs that start with a text as an object, so wordList
    // becomes {"the": 3}.
    AnalyticsEventVO noScreen(J{{"label", "close"}, {"value", 12}, {"wordList", {{"the", 3}}}});
    // A missing key leaves the field unset, unlike the null screen above, which gives an empty
    // list.
    EXPECT_FALSE(noScreen.screen.has_value());
    // The number 12 is kept as text.
    EXPECT_EQ(noScreen.value, "12");
    ASSERT_TRUE(noScreen.wordList.has_value());
    EXPECT_EQ(noScreen.wordList->at("the"), 3);
}
