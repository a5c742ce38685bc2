#pragma once
#include <string>

#include "runtime/events/Event.h"

namespace runtime {

// The device keyboard came up or went away for a native text input. On a
// desktop "the keyboard" is the system's text input, started and stopped
// with the input's focus.
class SoftKeyboardEvent : public Event {
public:
    static constexpr const char* SOFT_KEYBOARD_ACTIVATE = "softKeyboardActivate";
    static constexpr const char* SOFT_KEYBOARD_DEACTIVATE = "softKeyboardDeactivate";
    // triggerType values.
    static constexpr const char* USER_TRIGGER = "userTrigger";
    static constexpr const char* CONTENT_TRIGGER = "contentTrigger";

    SoftKeyboardEvent(std::string type, std::string trigger)
        : Event(std::move(type)), triggerType(std::move(trigger)) {}

    std::string triggerType;

    std::unique_ptr<Event> clone() const override { return std::make_unique<SoftKeyboardEvent>(*this); }
};

}  // namespace runtime
