#pragma once
#include <cstdint>
#include <functional>
#include <vector>

namespace runtime {

class Clock;

// Identifies a scheduled call; 0 is "none".
using CallId = std::uint64_t;

// Timed callbacks driven by the loop: delayed calls in seconds and repeating
// timers in milliseconds. Due calls run in due-time order, earliest first.
class Scheduler {
public:
    explicit Scheduler(const Clock& clock) : _clock(clock) {}

    // Runs fn once after `seconds`.
    CallId delayedCall(double seconds, std::function<void()> fn);
    // Runs fn every `intervalMs`, `repeatCount` times (0 = until cancelled).
    // fn receives the 1-based count of the run.
    CallId every(double intervalMs, int repeatCount, std::function<void(int)> fn);
    // Cancelling an id that already ran or never existed does nothing.
    void cancel(CallId id);
    void cancelAll();
    bool isScheduled(CallId id) const;
    std::size_t pendingCount() const;

    // Runs every call due at the clock's current time. Calls scheduled by a
    // running call with no delay run at the next frame, not in this one.
    void runDue();
    // Milliseconds until the next due call, or a negative value when none.
    double msUntilNext() const;

private:
    struct Item {
        CallId id;
        double dueMs;
        double intervalMs;
        int repeatCount;
        int runs;
        std::function<void(int)> fn;
        bool cancelled;
    };
    const Clock& _clock;
    std::vector<Item> _items;
    std::vector<CallId> _due;
    CallId _nextId = 1;
};

}  // namespace runtime
