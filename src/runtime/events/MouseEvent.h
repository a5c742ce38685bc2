#pragma once
#include "runtime/events/Event.h"

namespace runtime {

class DisplayObject;

// Pointer input on the display list. Mouse and touch both arrive as these
// events (a finger acts as the mouse's left button), hit-tested to the
// deepest interactive object under the pointer.
class MouseEvent : public Event {
public:
    static constexpr const char* MOUSE_DOWN = "mouseDown";
    static constexpr const char* MOUSE_UP = "mouseUp";
    static constexpr const char* CLICK = "click";
    static constexpr const char* MOUSE_MOVE = "mouseMove";
    static constexpr const char* MOUSE_OVER = "mouseOver";
    static constexpr const char* MOUSE_OUT = "mouseOut";
    static constexpr const char* ROLL_OVER = "rollOver";
    static constexpr const char* ROLL_OUT = "rollOut";
    static constexpr const char* RELEASE_OUTSIDE = "releaseOutside";
    static constexpr const char* MOUSE_WHEEL = "mouseWheel";

    // rollOver and rollOut do not bubble; every other pointer event does.
    explicit MouseEvent(std::string type, bool bubbles = true, bool cancelable = false)
        : Event(std::move(type), bubbles, cancelable) {}

    // Where the pointer was, in stage (device) pixels.
    double stageX = 0, stageY = 0;
    // The same point in the target's own coordinates, fixed when the event
    // is made; it does not change while the event bubbles.
    double localX = 0, localY = 0;
    // The object the pointer came from (over) or went to (out); may be
    // nullptr. Only guaranteed to be alive when the dispatch starts.
    DisplayObject* relatedObject = nullptr;
    bool buttonDown = false;
    bool shiftKey = false, ctrlKey = false, altKey = false;
    // Wheel notches, positive when turned away from the user.
    int delta = 0;

    std::unique_ptr<Event> clone() const override { return std::make_unique<MouseEvent>(*this); }
};

}  // namespace runtime
