// The real app at rest: a returning reader who is not signed in, run
// without a script against the local content service, meets the onboarding
// screens, which wait for a tap. While nothing moves the loop sleeps between
// the few timers it keeps, rather than running a pass on every frame. (At a
// signed-in reader's open book the billboard's promotions slide every few
// seconds, and the loop runs frames while they move.)
#include <gtest/gtest.h>

#include "ContentServiceProcess.h"
#include "RestingApp.h"
#include "support/TempFolder.h"

namespace {

TEST(RestingBook, TheLoopSleepsAtAStillScreenThatWaitsForTheReader) {
    testsupport::TempFolder dir{"pivvora-e2e-resting"};
    e2e::Service service;
    ASSERT_NE(service.port, 0);
    const auto data = dir.path() / "data";
    ASSERT_TRUE(e2e::makeReturningReader(service, data));
    e2e::RestingApp app(service, data, 20);
    ASSERT_TRUE(app.open);
    const auto still = e2e::watch(app.process->pid(), 2);
    ASSERT_GE(still.wakeups, 0);
    // A loop that ran every frame would wake 48 times in 2 s at its 24
    // frames a second; resting, it wakes for the analytics queue's ticks
    // (4 a second) and at most twice a second besides.
    EXPECT_LE(still.wakeups, 24) << "over " << still.seconds << " s";
    EXPECT_LT(still.cpuSeconds, 0.2) << "over " << still.seconds << " s";
}

}  // namespace
