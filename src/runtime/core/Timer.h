#pragma once
#include <memory>

#include "runtime/core/Scheduler.h"
#include "runtime/events/EventDispatcher.h"

namespace runtime {

// A repeating timer in milliseconds on the loop's scheduler, like the
// platform's: start() begins counting a full delay, each tick adds one to
// currentCount and sends "timer"; when repeatCount (> 0) ticks have run it
// stops and sends "timerComplete". Destroying a running timer stops it.
class Timer : public EventDispatcher {
public:
    // A null scheduler means the current Application's, looked up at start().
    // Throws std::invalid_argument for a negative or non-finite delay.
    explicit Timer(double delayMs, int repeatCount = 0, Scheduler* scheduler = nullptr);
    ~Timer() override;

    double delay() const { return _delay; }
    // A new delay while running restarts the interval from now, keeping the
    // count. Throws std::invalid_argument like the constructor.
    void setDelay(double ms);
    int repeatCount() const { return _repeatCount; }
    // 0 repeats forever. A count already reached stops the timer (without
    // "timerComplete").
    void setRepeatCount(int count);
    int currentCount() const { return _currentCount; }
    bool running() const { return _running; }

    // Does nothing while running, or once the repeat count has been reached
    // (until reset() or a larger repeat count). Throws std::logic_error when
    // there is no scheduler to run on.
    void start();
    void stop();
    // Stops and sets the count back to 0.
    void reset();

private:
    void tick();
    void schedule();
    void unschedule();
    bool completed() const { return _repeatCount > 0 && _currentCount >= _repeatCount; }

    double _delay;
    int _repeatCount;
    int _currentCount = 0;
    bool _running = false;
    Scheduler* _scheduler;
    LifeToken::Watch _schedulerAlive;
    CallId _call = 0;
};

}  // namespace runtime
