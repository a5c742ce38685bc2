#include <gtest/gtest.h>

#include "runtime/core/Application.h"

using namespace runtime;

TEST(Scheduler, DelayedCallsAndTimersFollowTheManualClock) {
    Application app({}, std::make_unique<ManualClock>());
    std::vector<std::string> log;
    app.scheduler().delayedCall(0.5, [&] { log.push_back("half"); });
    auto cancelled = app.scheduler().delayedCall(0.2, [&] { log.push_back("never"); });
    app.scheduler().every(100, 3, [&](int n) { log.push_back("t" + std::to_string(n)); });
    app.scheduler().cancel(cancelled);
    for (int i = 0; i < 10; ++i) app.step(100);
    EXPECT_EQ(log, (std::vector<std::string>{"t1", "t2", "t3", "half"}));
}
