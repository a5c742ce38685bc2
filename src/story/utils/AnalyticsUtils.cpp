/*
 * Keeps one process-wide reading state (category, mode, screen, tapped-word counts, an on/off
 * flag) and builds records from it for the event dispatcher. The setters and addWordCount fill
 * that state as the reader moves along; a later dispatch joins it with PveConfig's story data into
 * a path, wraps both in a record and posts it. The named shorthands fix the action, fill in a
 * missing category and end in one of two dispatchers. DispatchAnalytic changes the state it reads,
 * as it moves the current screen and may use up the word counts, while DispatchPivvoraAnalytic
 * just reads it. When both report the end of a page, the order therefore decides which of them
 * sees the words.
 */
#include "story/utils/AnalyticsUtils.h"

#include <memory>

#include "runtime/core/ClassState.h"
#include "story/events/AnalyticsEvent.h"
#include "story/events/CentralEventDispatcher.h"
#include "story/model/PveConfig.h"
#include "story/model/enumerators/PartnerId.h"
#include "story/model/enumerators/StoryType.h"
#include "story/utils/AppDebugger.h"
#include "story/utils/ObjectUtils.h"

namespace story {

namespace {

constexpr const char* ORIGIN = "[ AnalyticsUtils ] DispatchAnalytic";

struct State {
    std::string category = AnalyticsEvent::EVENT_CATEGORY_APP_STARTUP;
    std::string mode;
    std::string screen;
    // Absent and empty differ: absent means no addWordCount call since the last clearing, while an
    // empty table means it was called with empty words alone.
    std::optional<AnalyticsUtils::WordCounts> wordCounts;
    // While false, both dispatchers return before they touch the screen or the counts, yet
    // addWordCount goes on counting.
    bool active = true;
};

// What the reading so far has set: a test's guard forgets it, the app keeps
// it (its own reset is AnalyticsUtils::reset).
runtime::ClassState classState{"AnalyticsUtils", &AnalyticsUtils::reset};

// Every access goes through here, reads included, so a mere getter also marks the class as holding
// state.
State& state() {
    static State s;
    classState.set();
    return s;
}

// For this partner, page ends and resetWordCount leave the counts in place, so they grow until the
// mode is set to empty or reset() runs.
bool keepsWordCounts() { return PveConfig::getInstance().partnerId() == PartnerId::DALVENE; }

// These three labels are the moments when DispatchAnalytic hands over the word counts and starts
// afresh; a new way of leaving a page has to be added here, or its words run on into the next
// page.
bool endsAPage(const std::string& label) {
    return label == AnalyticsEvent::EVENT_LABEL_INTERACTIVE_NEXT_PAGE ||
           label == AnalyticsEvent::EVENT_LABEL_INTERACTIVE_PREVIOUS_PAGE || label == AnalyticsEvent::EVENT_LABEL_CLOSE;
}

// The path has five places in a fixed order, and an unset mode still fills the last one with an
// empty string. The screen is a parameter so that a caller can report a screen without making it
// the current one.
std::vector<std::string> pathWith(const std::string& screen) {
    const auto& config = PveConfig::getInstance();
    return {config.storyType(), config.licensedProperty(), config.slug(), screen, state().mode};
}

// Leaves wordList unset; the dispatchers add it afterwards where it applies.
std::shared_ptr<AnalyticsEventVO> record(const std::string& category, const std::string& action, const std::string& label,
                                         const std::string& value, std::vector<std::string> path) {
    auto vo = std::make_shared<AnalyticsEventVO>();
    vo->category = category;
    vo->action = action;
    vo->label = label;
    vo->value = value;
    vo->screen = std::move(path);
    return vo;
}

// The event lives on this stack frame and is gone when the call returns, whereas the record has
// shared ownership.
void post(const char* type, std::shared_ptr<AnalyticsEventVO> vo) {
    AnalyticsEvent e(type, std::move(vo));
    CentralEventDispatcher::getInstance().dispatchEvent(e);
}

std::string describe(const AnalyticsEventVO& vo) {
    std::string text = "category:" + vo.category + " action:" + vo.action + " label:" + vo.label + " value:" + vo.value +
                       " screen:";
    if (vo.screen) {
        // The separator goes before each part but the first, so "a", "", "c" gives "a//c" and an
        // empty part stays visible.
        for (std::size_t i = 0; i < vo.screen->size(); ++i) text += (i ? "/" : "") + (*vo.screen)[i];
    }
    // Counts distinct words, not taps: cat tapped twice and dog once prints words:2.
    if (vo.wordList) text += " words:" + std::to_string(vo.wordList->size());
    return text;
}

}  // namespace

void AnalyticsUtils::setIsActive(bool active) { state().active = active; }
bool AnalyticsUtils::isActive() { return state().active; }
void AnalyticsUtils::setCurrentEventCategory(std::string category) { state().category = std::move(category); }
// The reference points into the shared state, so a held one shows later changes; copy it to keep
// the old value.
const std::string& AnalyticsUtils::getCurrentEventCategory() { return state().category; }

// Reads the story type at the time of the call, so it has to run again after the configured story
// changes kind.
void AnalyticsUtils::initCurrentEventCategory() {
    const std::string& type = PveConfig::getInstance().storyType();
    if (type == StoryType::INTERACTIVE) state().category = AnalyticsEvent::EVENT_CATEGORY_INTERACTIVE_STORIES;
    else if (type == StoryType::VIDEO) state().category = AnalyticsEvent::EVENT_CATEGORY_VIDEO_STORIES;
    else if (type == StoryType::INTERACTIVE_SONG) state().category = AnalyticsEvent::EVENT_CATEGORY_INTERACTIVE_SONGS;
    else if (type == StoryType::VIDEO_SONG) state().category = AnalyticsEvent::EVENT_CATEGORY_VIDEO_SONGS;
}

void AnalyticsUtils::setCurrentEventMode(std::string mode) {
    if (mode.empty()) state().wordCounts.reset();
    state().mode = std::move(mode);
}

const std::string& AnalyticsUtils::getCurrentEventMode() { return state().mode; }
void AnalyticsUtils::setCurrentEventScreen(std::string screen) { state().screen = std::move(screen); }
std::vector<std::string> AnalyticsUtils::getScreenNameArray() { return pathWith(state().screen); }

void AnalyticsUtils::addWordCount(std::string_view word) {
    auto& counts = state().wordCounts;
    // Comes before the empty-word check, so that an empty word still leaves a table behind.
    if (!counts) counts.emplace();
    if (word.empty()) return;
    // A word not yet in the map starts at 0, so "Cat" followed by "cat" leaves one entry, cat,
    // with 2.
    ++(*counts)[ObjectUtils::toLowerCase(word)];
}

void AnalyticsUtils::resetWordCount() {
    if (!keepsWordCounts()) state().wordCounts.reset();
}

const std::optional<AnalyticsUtils::WordCounts>& AnalyticsUtils::getWordCounts() { return state().wordCounts; }

// Posts nothing and leaves the current screen alone while inactive. Without a category the action,
// label and value are dropped even when given, and the word counts stay for a later record.
void AnalyticsUtils::DispatchAnalytic(const std::string& screen, const std::string& category, const std::string& action,
                                      const std::string& label, const std::string& value) {
    auto& s = state();
    if (!s.active) return;
    std::vector<std::string> path;
    if (screen == AnalyticsEvent::EVENT_SCREEN_MORE_INFO) {
        // Puts this screen in the path but leaves s.screen as it was, so getScreenNameArray still
        // names the screen the reader came from.
        path = pathWith(screen);
    } else {
        // Must come before getScreenNameArray, which builds the path from the stored screen.
        s.screen = screen;
        path = getScreenNameArray();
    }
    std::shared_ptr<AnalyticsEventVO> vo;
    if (category.empty()) {
        vo = record({}, {}, {}, {}, std::move(path));
    } else {
        vo = record(category, action, label, value, std::move(path));
        if (!keepsWordCounts() && endsAPage(label)) {
            // Copied first and cleared next, so a word is reported once: after cat was tapped
            // twice, the next-page record carries cat with 2, and a second next-page without taps
            // carries no table.
            vo->wordList = s.wordCounts;
            s.wordCounts.reset();
        }
    }
    // The level is checked first so that the text is built only when it will be written. It has to
    // happen before post, which takes the record away.
    if (AppDebugger::getInstance().isLogged(LogLevels::LOG)) AppDebugger::getInstance().log(describe(*vo), ORIGIN);
    post(AnalyticsEvent::ANALYTICS_EVENT_PVE, std::move(vo));
}

// Unlike DispatchAnalytic, this leaves the current screen unchanged and keeps action, label and
// value even when the category is empty. Send it before a page-ending DispatchAnalytic, which may
// clear the counts it copies.
void AnalyticsUtils::DispatchPivvoraAnalytic(const std::string& screen, const std::string& category,
                                             const std::string& action, const std::string& label, const std::string& value) {
    auto& s = state();
    if (!s.active) return;
    auto vo = record(category, action, label, value, pathWith(screen));
    vo->wordList = s.wordCounts;
    post(AnalyticsEvent::PIVVORA_ANALYTICS_EVENT_PVE, std::move(vo));
}

namespace {
using Dispatch = void (*)(const std::string&, const std::string&, const std::string&, const std::string&, const std::string&);

// A function pointer carries no default arguments, so all five are passed. The empty category is
// replaced here, before the dispatcher sees it, so a shorthand becomes a plain screen view only if
// the current category is empty too.
void shorthand(Dispatch dispatch, const char* action, const std::string& label, const std::string& screen,
               const std::string& category, const std::string& value) {
    dispatch(screen, category.empty() ? AnalyticsUtils::getCurrentEventCategory() : category, action, label, value);
}
}  // namespace

void AnalyticsUtils::DispatchTapAnalytic(const std::string& label, const std::string& screen, const std::string& category,
                                         const std::string& value) {
    shorthand(&DispatchAnalytic, AnalyticsEvent::EVENT_ACTION_TAP, label, screen, category, value);
}
void AnalyticsUtils::DispatchStoryInteractiveTapAnalytic(const std::string& label, const std::string& screen,
                                                         const std::string& category, const std::string& value) {
    shorthand(&DispatchAnalytic, AnalyticsEvent::EVENT_ACTION_INTERACTIVE_STORY_TAP, label, screen, category, value);
}
void AnalyticsUtils::DispatchStoryNonInteractiveTapAnalytic(const std::string& label, const std::string& screen,
                                                            const std::string& category, const std::string& value) {
    shorthand(&DispatchAnalytic, AnalyticsEvent::EVENT_ACTION_NONINTERACTIVE_STORY_TAP, label, screen, category, value);
}
void AnalyticsUtils::DispatchPressAnalytic(const std::string& label, const std::string& screen, const std::string& category,
                                           const std::string& value) {
    shorthand(&DispatchAnalytic, AnalyticsEvent::EVENT_ACTION_PRESS, label, screen, category, value);
}
void AnalyticsUtils::DispatchMonitorAnalytic(const std::string& label, const std::string& screen, const std::string& category,
                                             const std::string& value) {
    shorthand(&DispatchAnalytic, AnalyticsEvent::EVENT_ACTION_MONITOR, label, screen, category, value);
}
void AnalyticsUtils::DispatchInteractiveMonitorAnalytic(const std::string& label, const std::string& screen,
                                                        const std::string& category, const std::string& value) {
    shorthand(&DispatchAnalytic, AnalyticsEvent::EVENT_ACTION_INTERACTIVE_STORY_MONITOR, label, screen, category, value);
}
void AnalyticsUtils::DispatchTimerAnalytic(const std::string& label, const std::string& screen, const std::string& category,
                                           const std::string& value) {
    shorthand(&DispatchAnalytic, AnalyticsEvent::EVENT_ACTION_TIMER, label, screen, category, value);
}
void AnalyticsUtils::DispatchPivvoraMonitorAnalytic(const std::string& label, const std::string& screen,
                                                    const std::string& category, const std::string& value) {
    shorthand(&DispatchPivvoraAnalytic, AnalyticsEvent::EVENT_ACTION_MONITOR, label, screen, category, value);
}
void AnalyticsUtils::DispatchPivvoraTimerAnalytic(const std::string& label, const std::string& screen,
                                                  const std::string& category, const std::string& value) {
    shorthand(&DispatchPivvoraAnalytic, AnalyticsEvent::EVENT_ACTION_TIMER, label, screen, category, value);
}

void AnalyticsUtils::reset() {
    // Calling state() marks the class as set again, so cleared() has to come last or the mark
    // would remain.
    state() = State{};
    classState.cleared();
}

}  // namespace story
