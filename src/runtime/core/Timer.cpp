/*
 * Runs a repeating timer by handing the scheduler a callback that calls tick(). The scheduler
 * repeats the call; the timer does its own counting and cancels the call when the count is
 * reached. The raw scheduler pointer is used only while its life watch has not expired.
 */
#include "runtime/core/Timer.h"

#include <cmath>
#include <stdexcept>

#include "runtime/core/Application.h"
#include "runtime/events/TimerEvent.h"

namespace runtime {

namespace {
double checkedDelay(double ms) {
    if (!std::isfinite(ms) || ms < 0) throw std::invalid_argument("Timer delay must be a finite number of milliseconds >= 0");
    return ms;
}
}  // namespace

Timer::Timer(double delayMs, int repeatCount, Scheduler* scheduler)
    : _delay(checkedDelay(delayMs)), _repeatCount(std::max(0, repeatCount)), _scheduler(scheduler) {
    if (_scheduler) _schedulerAlive = _scheduler->lifeWatch();
}

Timer::~Timer() { unschedule(); }

void Timer::setDelay(double ms) {
    _delay = checkedDelay(ms);
    if (_running) {
        unschedule();
        schedule();
    }
}

void Timer::setRepeatCount(int count) {
    _repeatCount = std::max(0, count);
    if (_running && completed()) stop();
}

void Timer::start() {
    if (_running || completed()) return;
    if (!_scheduler) {
        auto* app = Application::current();
        if (!app) throw std::logic_error("Timer needs a scheduler: no Application is running");
        _scheduler = &app->scheduler();
        _schedulerAlive = _scheduler->lifeWatch();
    }
    _running = true;
    schedule();
}

void Timer::stop() {
    _running = false;
    unschedule();
}

void Timer::reset() {
    stop();
    _currentCount = 0;
}

void Timer::schedule() {
    if (_schedulerAlive.expired()) {
        _running = false;
        return;
    }
    // _call identifies this registration for unschedule(), which must run before a new one
    // replaces it, as setDelay() does.
    _call = _scheduler->every(_delay, 0, [this](int) { tick(); });
}

void Timer::unschedule() {
    if (_call && !_schedulerAlive.expired()) _scheduler->cancel(_call);
    _call = 0;
}

void Timer::tick() {
    // Watches the timer itself, because a listener may destroy it during the dispatch and no
    // member may be read after that.
    auto alive = lifeWatch();
    ++_currentCount;
    TimerEvent tickEvent(TimerEvent::TIMER);
    dispatchEvent(tickEvent);
    // A listener may have destroyed, stopped, reset or re-counted the timer.
    if (alive.expired() || !_running || !completed()) return;
    // Stopping first lets a "timerComplete" listener call reset() and start() without the new run
    // being cancelled afterwards.
    stop();
    TimerEvent done(TimerEvent::TIMER_COMPLETE);
    dispatchEvent(done);
}

}  // namespace runtime
