#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "runtime/core/LifeToken.h"

namespace runtime {

class Clock;

// Identifies a scheduled call; 0 is "none".
using CallId = std::uint64_t;

// Timed callbacks driven by the loop: delayed calls in seconds and repeating
// timers in milliseconds. Due calls run in due-time order, earliest first
// (calls due at the same time in the order they were scheduled).
class Scheduler {
public:
    // Room for the usual few calls, so that the first ones due allocate nothing.
    explicit Scheduler(const Clock& clock) : _clock(clock) {
        _items.reserve(16);
        _due.reserve(16);
    }
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // Runs fn once after `seconds`.
    CallId delayedCall(double seconds, std::function<void()> fn);
    // Runs fn every `intervalMs` (at least 1), `repeatCount` times
    // (0 = until cancelled). fn receives the 1-based count of the run.
    // A repeating call runs at most once per frame: when a long frame has
    // skipped whole intervals they are dropped, not made up in a burst.
    CallId every(double intervalMs, int repeatCount, std::function<void(int)> fn);
    // Cancelling an id that already ran or never existed does nothing.
    void cancel(CallId id);
    void cancelAll();
    bool isScheduled(CallId id) const;
    std::size_t pendingCount() const;

    // Runs every call due at the clock's current time. Calls scheduled by a
    // running call with no delay run at the next frame, not in this one. An
    // exception from one call is logged and the other calls still run.
    void runDue();
    // Milliseconds until the next due call, or a negative value when none.
    double msUntilNext() const;

    // Answers "gone" once this scheduler is destroyed.
    LifeToken::Watch lifeWatch() const { return _life.watch(); }

private:
    struct Item {
        CallId id;
        double dueMs;
        double intervalMs;
        int repeatCount;
        int runs;
        // Shared so that running a call never copies the callable itself.
        std::shared_ptr<std::function<void(int)>> fn;
        bool cancelled;
    };
    const Clock& _clock;
    std::vector<Item> _items;
    std::vector<std::pair<double, CallId>> _due;  // reused by runDue
    LifeToken _life;
};

}  // namespace runtime
