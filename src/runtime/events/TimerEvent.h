#pragma once
#include "runtime/events/Event.h"

namespace runtime {

// Sent by a Timer at each tick and once when its repeat count is reached.
class TimerEvent : public Event {
public:
    static constexpr const char* TIMER = "timer";
    static constexpr const char* TIMER_COMPLETE = "timerComplete";

    explicit TimerEvent(std::string type, bool bubbles = false, bool cancelable = false)
        : Event(std::move(type), bubbles, cancelable) {}

    std::unique_ptr<Event> clone() const override { return std::make_unique<TimerEvent>(*this); }
};

}  // namespace runtime
