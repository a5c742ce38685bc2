#pragma once
#include "runtime/events/Event.h"

namespace runtime {

// A touch gesture. The runtime recognises the horizontal swipe: offsetX is
// +1 for a swipe to the right and -1 for one to the left (offsetY stays 0).
// It goes to the object that was pressed where the swipe began and bubbles.
class TransformGestureEvent : public Event {
public:
    static constexpr const char* GESTURE_SWIPE = "gestureSwipe";

    explicit TransformGestureEvent(std::string type, bool bubbles = true, bool cancelable = false)
        : Event(std::move(type), bubbles, cancelable) {}

    double offsetX = 0, offsetY = 0;
    // Where the gesture began, in stage pixels and in the target's space.
    double stageX = 0, stageY = 0;
    double localX = 0, localY = 0;

    std::unique_ptr<Event> clone() const override { return std::make_unique<TransformGestureEvent>(*this); }
};

}  // namespace runtime
