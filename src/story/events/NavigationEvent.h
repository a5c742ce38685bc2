#pragma once
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "runtime/events/Event.h"

namespace story {

// Page navigation inside a story. Bubbles and is cancelable when sent on a
// display object; on the bus the flags have no effect.
class NavigationEvent : public runtime::Event {
public:
    // infoObj: the target page id (text).
    static constexpr const char* GO_TO = "NavigationEvent_GoTo";
    static constexpr const char* NEXT = "NavigationEvent_Next";
    static constexpr const char* PREVIOUS = "NavigationEvent_Previous";
    static constexpr const char* CLOSE = "NavigationEvent_Close";
    // Handled as a close tap; not the same event as StoryEvent::EXIT_STORY.
    static constexpr const char* EXIT_STORY = "NavigationEvent_ExitStory";

    explicit NavigationEvent(std::string type, nlohmann::ordered_json infoObj = nullptr);

    std::unique_ptr<runtime::Event> clone() const override;

    nlohmann::ordered_json infoObj;
};

}  // namespace story
