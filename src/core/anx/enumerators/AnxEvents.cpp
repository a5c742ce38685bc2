/*
 * Builds the table that says which tracker types take an event name, and answers lookups against
 * it. The constructor fills the rows once, and the static lookups go through getInstance(), so the
 * first one with a non-empty name creates the table. Matching is by exact text.
 */
#include "core/anx/enumerators/AnxEvents.h"

#include <algorithm>

#include "core/anx/AnxDispatchQueue.h"
#include "core/anx/AnxTypes.h"
#include "runtime/core/Attachments.h"

namespace core {

std::unique_ptr<AnxEvents>& AnxEvents::slot() {
    static std::unique_ptr<AnxEvents> instance;
    return instance;
}

AnxEvents::AnxEvents(SingletonKey<AnxEvents>) {
    const std::vector<std::string> couch{AnxTypes::ANX_TYPE_COUCHBASE};
    // Appends without a duplicate check; the lookup returns the first row with the name.
    auto row = [&](const std::string& name, std::vector<std::string> types) { _map.emplace_back(name, std::move(types)); };
    for (const char* name : {EVENT_BOOK_OPEN}) row(name, couch);
    // The one row that also names the Google type.
    row(EVENT_STORY_SELECTED, {AnxTypes::ANX_TYPE_GOOGLE, AnxTypes::ANX_TYPE_COUCHBASE});
    for (const char* name : {EVENT_STORY_PLAYED, EVENT_APP_EXITED, EVENT_LOGGED_IN, EVENT_LOGGED_OUT, EVENT_STORY_EXITED,
                             EVENT_STORY_COMPLETED, STORY_END_SCREEN_ACTION, EVENT_AGE_GATE_FAILED, "read-again",
                             "related-story-1", "related-story-2", "related-story-3", "video_start", "video_play",
                             "video_pause", "video_scrubber", "video_5-pct-complete", "video_25-pct-complete",
                             "video_50-pct-complete", "video_75-pct-complete", "video_95-pct-complete", "video_complete",
                             "close", "interactive_start", "interactive_complete", "interactive_next-page",
                             "interactive_previous-page", "interactive_controls-off", "interactive_controls-on",
                             "interactive_pause", "interactive_play", "interactive-tap", "non-interactive-tap"})
        row(name, couch);
}

AnxEvents& AnxEvents::getInstance() {
    auto& s = slot();
    if (!s) {
        s = std::make_unique<AnxEvents>(SingletonKey<AnxEvents>());
        runtime::Attachments::attach(s.get(), "AnxEvents", destroySingleton);
    }
    return *s;
}

bool AnxEvents::instantiated() { return slot() != nullptr; }

void AnxEvents::destroySingleton() {
    // Called before the slot is checked, so the queue is torn down even when no table was made.
    AnxDispatchQueue::destroySingleton();
    if (slot()) runtime::Attachments::detach(slot().get());
    slot().reset();
}

std::optional<std::vector<std::string>> AnxEvents::getServiceMapForEvent(const std::string& name) {
    if (name.empty()) return std::nullopt;
    for (auto& [key, types] : getInstance()._map)
        if (key == name) return types;
    return std::vector<std::string>{};
}

// True only for a name whose row lists the type. A name such as EVENT_APP_LAUNCH has no row, gets
// an empty list and so is refused for each type.
bool AnxEvents::eventIsPassedForService(const std::string& name, const std::string& type) {
    if (name.empty() || type.empty()) return false;
    auto types = getServiceMapForEvent(name);
    return types && std::find(types->begin(), types->end(), type) != types->end();
}

}  // namespace core
