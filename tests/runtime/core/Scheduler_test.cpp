/*
 * Drives the scheduler on a clock the tests move by hand, so due times are exact and nothing
 * sleeps. Some tests go through Application::step, which moves the clock and runs what is due; the
 * others advance a ManualClock and call runDue themselves. The callbacks append to a list, whose
 * order shows what ran and when.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "support/LogCapture.h"
#include "runtime/core/Application.h"

using namespace runtime;

namespace {
using Log = std::vector<std::string>;
}  // namespace

TEST(Scheduler, DelayedCallsAndTimersFollowTheManualClock) {
    Application app({}, std::make_unique<ManualClock>());
    Log log;
    app.scheduler().delayedCall(0.5, [&] { log.push_back("half"); });
    auto cancelled = app.scheduler().delayedCall(0.2, [&] { log.push_back("never"); });
    // Takes milliseconds and a repeat count, where 0 repeats without end; delayedCall takes
    // seconds.
    app.scheduler().every(100, 3, [&](int n) { log.push_back("t" + std::to_string(n)); });
    app.scheduler().cancel(cancelled);
    for (int i = 0; i < 10; ++i) app.step(100);
    // The ticks come at 100, 200 and 300 ms and "half" at 500 ms, so the ten steps outlast them
    // all.
    EXPECT_EQ(log, (Log{"t1", "t2", "t3", "half"}));
    EXPECT_EQ(app.scheduler().pendingCount(), 0u);
}

TEST(Scheduler, DueCallsRunEarliestFirstAndTiesInSchedulingOrder) {
    ManualClock clock;
    Scheduler s(clock);
    Log log;
    s.delayedCall(0.3, [&] { log.push_back("c"); });
    s.delayedCall(0.1, [&] { log.push_back("a"); });
    s.delayedCall(0.1, [&] { log.push_back("b"); });
    s.delayedCall(-5, [&] { log.push_back("now"); });  // a negative delay is no delay
    clock.advance(1000);
    s.runDue();
    EXPECT_EQ(log, (Log{"now", "a", "b", "c"}));
}

TEST(Scheduler, CallsScheduledOrCancelledWhileRunning) {
    ManualClock clock;
    Scheduler s(clock);
    Log log;
    // Declared before the first callback, which captures it by reference and reads the id only
    // when it runs, after the assignment below.
    CallId later = 0;
    s.delayedCall(0, [&] {
        log.push_back("first");
        s.delayedCall(0, [&] { log.push_back("added"); });  // waits for the next run
        s.cancel(later);
    });
    later = s.delayedCall(0, [&] { log.push_back("cancelled"); });
    s.runDue();
    EXPECT_EQ(log, (Log{"first"}));
    s.runDue();
    EXPECT_EQ(log, (Log{"first", "added"}));

    // A full reset from inside a call stops every other call, this run included.
    log.clear();
    s.delayedCall(0, [&] { log.push_back("reset"); s.cancelAll(); });
    s.delayedCall(0, [&] { log.push_back("after reset"); });
    s.every(10, 0, [&](int) { log.push_back("timer"); });
    clock.advance(10);
    s.runDue();
    EXPECT_EQ(log, (Log{"reset"}));
    EXPECT_EQ(s.pendingCount(), 0u);
}

TEST(Scheduler, RepeatingCallsKeepTheirCadenceButDoNotBurstAfterAStall) {
    ManualClock clock;
    Scheduler s(clock);
    std::vector<double> at;
    s.every(100, 0, [&](int) { at.push_back(clock.nowMs()); });
    for (int i = 0; i < 6; ++i) {  // frames of 60 ms
        clock.advance(60);
        s.runDue();
    }
    // Due times stay on the 100 ms grid: the run due at 100 happens at 120, the one due at 200 at
    // 240, and the one due at 300 on time.
    EXPECT_EQ(at, (std::vector<double>{120, 240, 300}));
    at.clear();
    clock.advance(1000);  // a stall: one run, not ten
    s.runDue();
    s.runDue();
    // The clock went from 360 to 1360; the second runDue finds nothing left to catch up.
    EXPECT_EQ(at, (std::vector<double>{1360}));
    clock.advance(100);
    s.runDue();
    EXPECT_EQ(at, (std::vector<double>{1360, 1460}));
    EXPECT_GT(s.msUntilNext(), 0);
}

TEST(Scheduler, AFailingCallIsLoggedAndTheOthersStillRun) {
    Application app({}, std::make_unique<ManualClock>());
    Log log;
    app.scheduler().delayedCall(0.1, [] { throw std::runtime_error("timer broke"); });
    app.scheduler().delayedCall(0.1, [&] { log.push_back("second"); });
    // Must exist before the step, because the exception is logged while the step runs.
    testsupport::LogCapture logs;
    app.step(100);
    EXPECT_EQ(log, (Log{"second"}));
    ASSERT_EQ(logs.lines().size(), 1u);
    EXPECT_NE(logs.lines()[0].find("timer broke"), std::string::npos);
}
