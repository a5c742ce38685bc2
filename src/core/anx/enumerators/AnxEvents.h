/*
 * Holds the event texts shared by the hub that listens on the bus, the trackers that send them and
 * the table that routes them. Many of the texts serve both as lookup keys and as values sent, so
 * changing one can change what is matched as well as what is reported. The table is a singleton
 * reached through static lookups, which compare exact, case-sensitive text.
 */
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/utils/Singleton.h"

namespace core {

// Names of the core-bus analytics events and of the tracker events, and the
// service map: which tracker types take an event name or label.
class AnxEvents {
public:
    static constexpr const char* SCREEN_VIEW = "Screen View";
    static constexpr const char* APP_EVENT = "App Event";
    // Serves as bus event name, as product tracker event and as a row of the service map.
    static constexpr const char* STORY_END_SCREEN_ACTION = "Story End Screen Action";
    static constexpr const char* EVENT_APP_INSTALL = "App Install";
    static constexpr const char* EVENT_APP_LAUNCH = "App Launch";
    static constexpr const char* EVENT_BOOK_OPEN = "Book Open";
    static constexpr const char* EVENT_APP_EXITED = "App Exited";
    static constexpr const char* EVENT_OB_VIDEO_START = "OB Video Start";
    static constexpr const char* EVENT_OB_VIDEO_FINISH = "OB Video Finish";
    static constexpr const char* EVENT_STORY_SELECTED = "Story selected";
    static constexpr const char* EVENT_STORY_DOWNLOADED = "Story downloaded";
    static constexpr const char* EVENT_STORY_PLAYED = "Story played";
    static constexpr const char* EVENT_STORY_EXITED = "Story exited";
    static constexpr const char* EVENT_STORY_COMPLETED = "Story completed";
    // CouchbaseTracker compares labels with this and the next text to keep its login flag.
    static constexpr const char* EVENT_LOGGED_IN = "User logged in";
    static constexpr const char* EVENT_LOGGED_OUT = "User logged out of Pivvora";
    static constexpr const char* EVENT_END_SCREEN_INTERACTED = "End Screen Interacted";
    static constexpr const char* EVENT_END_SCREEN_RELATED_STORY = "related story";
    static constexpr const char* EVENT_END_SCREEN_REPLAY_BUTTON = "replay button";
    static constexpr const char* EVENT_END_SCREEN_REPLAY_IMAGE = "replay image";
    static constexpr const char* EVENT_AGE_GATE_FAILED = "Age Gate failed";
    // Has no row in the map: the hub tests the row "close" before it reports this label.
    static constexpr const char* EVENT_AGE_GATE_CLOSED = "Age Gate closed";
    // Used as the action of a report, next to a label from the names above.
    static constexpr const char* APP_EVENT_ACTION = "action";
    static constexpr const char* APP_EVENT_CLICK = "click";
    static constexpr const char* APP_EVENT_PAGE_VIEW = "page view";
    static constexpr const char* LOGIN_SUCCESS = "LOGIN_SUCCESS";

    explicit AnxEvents(SingletonKey<AnxEvents>);

    static AnxEvents& getInstance();
    static bool instantiated();
    // Tears the hit queue down first, then drops the map.
    static void destroySingleton();

    // The row's tracker types; empty for a name without a row; none for an
    // empty name.
    static std::optional<std::vector<std::string>> getServiceMapForEvent(const std::string& name);
    static bool eventIsPassedForService(const std::string& name, const std::string& type);

    const std::vector<std::pair<std::string, std::vector<std::string>>>& serviceMap() const { return _map; }

private:
    static std::unique_ptr<AnxEvents>& slot();
    // A plain list in insertion order, searched from the front; the constructor fills it and no
    // other method of the class changes it.
    std::vector<std::pair<std::string, std::vector<std::string>>> _map;
};

}  // namespace core
