/*
 * Tests Timer on an application whose manual clock moves with step(), so each tick falls at a
 * known time. Listeners write ticks and completion to a log that is compared after a number of
 * steps. A timer is never handed its scheduler, so an application has to exist when start() is
 * called, though the timer may outlive it.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "runtime/core/Application.h"
#include "runtime/core/Timer.h"
#include "runtime/events/TimerEvent.h"

using namespace runtime;

namespace {

using Log = std::vector<std::string>;

struct Fixture {
    Application app{{}, std::make_unique<ManualClock>()};
    Log log;
    // The listeners hold references to the fixture and the timer, so both must outlive the
    // dispatches.
    void listen(Timer& t) {
        t.addEventListener(TimerEvent::TIMER, Listener::lambda([this, &t](Event&) {
            log.push_back("tick" + std::to_string(t.currentCount()));
        }));
        // The " running" suffix would show a timer still running at completion; the expected plain
        // "complete" proves it has stopped by then.
        t.addEventListener(TimerEvent::TIMER_COMPLETE, Listener::lambda([this, &t](Event&) {
            log.push_back(std::string("complete") + (t.running() ? " running" : ""));
        }));
    }
    void steps(int n, double ms) {
        for (int i = 0; i < n; ++i) app.step(ms);
    }
};

}  // namespace

TEST(Timer, TicksRepeatCountTimesThenCompletes) {
    Fixture f;
    Timer t(100, 3);
    f.listen(t);
    t.start();
    EXPECT_TRUE(t.running());
    f.steps(2, 50);
    EXPECT_EQ(f.log, (Log{"tick1"}));
    f.steps(8, 50);
    EXPECT_EQ(f.log, (Log{"tick1", "tick2", "tick3", "complete"}));
    EXPECT_FALSE(t.running());
    EXPECT_EQ(t.currentCount(), 3);
    t.start();  // completed: nothing until reset
    f.steps(4, 100);
    EXPECT_EQ(t.currentCount(), 3);
    t.reset();
    t.start();
    f.steps(1, 100);
    EXPECT_EQ(t.currentCount(), 1);
}

TEST(Timer, StopStartAndDelayChangesRestartTheInterval) {
    Fixture f;
    Timer t(100);
    f.listen(t);
    t.start();
    f.steps(1, 80);
    t.stop();
    f.steps(5, 80);
    EXPECT_TRUE(f.log.empty());
    t.start();  // a full delay from now
    // The 80 ms from before stop() do not count: this step reaches 80 of 100 ms, and the next 20
    // ms bring the tick.
    f.steps(1, 80);
    EXPECT_TRUE(f.log.empty());
    f.steps(1, 20);
    EXPECT_EQ(f.log, (Log{"tick1"}));
    f.steps(1, 50);
    t.setDelay(200);  // restarts at the same count
    // The 50 ms already waited are dropped, so the tick needs 150 + 50 ms from the change.
    f.steps(1, 150);
    EXPECT_EQ(f.log.size(), 1u);
    f.steps(1, 50);
    EXPECT_EQ(f.log, (Log{"tick1", "tick2"}));

    t.setRepeatCount(2);  // already reached: stops without completing
    EXPECT_FALSE(t.running());
    EXPECT_EQ(f.log, (Log{"tick1", "tick2"}));
    EXPECT_THROW(t.setDelay(-1), std::invalid_argument);
    // NaN compares false with every bound, so a check for negative values alone would let it pass.
    EXPECT_THROW(Timer(std::nan("")), std::invalid_argument);
}

TEST(Timer, ListenersMayResetOrDestroyTheTimerDuringATick) {
    Fixture f;
    auto t = std::make_unique<Timer>(100, 2);
    t->addEventListener(TimerEvent::TIMER, Listener::lambda([&](Event&) {
        f.log.push_back("tick");
        // This is unique_ptr's reset, unlike again.reset() below, which is the timer's own.
        t.reset();  // destroys the running timer
    }));
    t->start();
    f.steps(3, 100);
    EXPECT_EQ(f.log, (Log{"tick"}));
    EXPECT_EQ(f.app.scheduler().pendingCount(), 0u);

    Timer again(100, 1);
    again.addEventListener(TimerEvent::TIMER, Listener::lambda([&](Event&) {
        // On the first pass the log holds just "tick", so the count is taken back and no
        // completion follows. On the second it holds two entries, the count stays at 1 and "done"
        // comes.
        if (again.currentCount() == 1 && f.log.size() == 1) again.reset();  // the last tick is taken back once
        f.log.push_back("again");
    }));
    again.addEventListener(TimerEvent::TIMER_COMPLETE, Listener::lambda([&](Event&) { f.log.push_back("done"); }));
    again.start();
    f.steps(1, 100);
    EXPECT_FALSE(again.running());
    again.start();
    f.steps(1, 100);
    EXPECT_EQ(f.log, (Log{"tick", "again", "again", "done"}));
}

TEST(Timer, OutlivingItsSchedulerIsSafeAndNoSchedulerIsAnError) {
    auto t = std::make_unique<Timer>(100);
    {
        Application app({}, std::make_unique<ManualClock>());
        t->start();
        app.step(100);
        EXPECT_EQ(t->currentCount(), 1);
    }
    t->stop();  // the scheduler is gone
    t.reset();
    Timer lonely(100);
    EXPECT_THROW(lonely.start(), std::logic_error);
}
