#pragma once
#include <cstdint>

#include "runtime/events/Event.h"

namespace runtime {

// A key pressed or released. It goes to the stage's focus object (the stage
// itself when nothing has the focus) and bubbles; key-down is cancelable.
class KeyboardEvent : public Event {
public:
    static constexpr const char* KEY_DOWN = "keyDown";
    static constexpr const char* KEY_UP = "keyUp";

    explicit KeyboardEvent(std::string type, bool bubbles = true, bool cancelable = false)
        : Event(std::move(type), bubbles, cancelable) {}

    int keyCode = 0;            // see Keyboard
    std::uint32_t charCode = 0; // the character the key types, 0 for none
    bool shiftKey = false, ctrlKey = false, altKey = false;

    std::unique_ptr<Event> clone() const override { return std::make_unique<KeyboardEvent>(*this); }
};

}  // namespace runtime
