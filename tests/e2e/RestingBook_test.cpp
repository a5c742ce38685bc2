// The real app at rest, run without a script against the local content
// service and watched from outside. A returning reader who is not signed in
// meets the onboarding screens, which wait for a tap; one who signed in goes
// straight to the open book, still between the billboard's slides. Either
// way the loop sleeps between the few timers it keeps (the network probe
// every 2 s) rather than running a pass on every frame.
#include <gtest/gtest.h>

#include <algorithm>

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
    // frames a second; resting, it wakes for the network probe and its
    // answer, a few times in 2 s.
    EXPECT_LE(still.wakeups, 8) << "over " << still.seconds << " s";
    EXPECT_LT(still.cpuSeconds, 0.2) << "over " << still.seconds << " s";
}

TEST(RestingBook, TheLoopSleepsBetweenTheBillboardsSlidesAtASignedInReadersOpenBook) {
    testsupport::TempFolder dir{"pivvora-e2e-resting-signed-in"};
    e2e::Service service;
    ASSERT_NE(service.port, 0);
    const auto data = dir.path() / "data";
    ASSERT_TRUE(e2e::makeSignedInReader(service, data));
    const auto passesFile = dir.path() / "passes.txt";
    e2e::RestingApp app(service, data, 15, {"--set", "debug.loop_passes_file=" + passesFile.string()});
    ASSERT_TRUE(app.open);
    // Wake-ups read every 50 ms for 12 s: two slides and the stillness between.
    std::vector<std::pair<double, long>> wakeups;
    const double end = e2e::steadyMs() + 12000;
    while (e2e::steadyMs() < end) {
        wakeups.emplace_back(e2e::steadyMs(), e2e::countersOf(app.process->pid()).voluntary);
        app.process->readLine(50);
    }
    ASSERT_EQ(app.process->stop(10000), 0);
    const double from = wakeups.front().first, to = wakeups.back().first;
    const auto passes = e2e::readPasses(passesFile, from, to);
    ASSERT_FALSE(passes.empty()) << "the app wrote no loop passes";
    EXPECT_TRUE(std::any_of(passes.begin(), passes.end(), [](const e2e::LoopPass& p) { return p.frame; }))
        << "the billboard slides on";
    const auto still = e2e::stillStretches(passes, from, to, 2);
    ASSERT_FALSE(still.empty()) << "no 2 s without a frame between the slides";
    for (const auto& [start, stop] : still) {
        const double until = start + 2000;
        const auto inside = std::count_if(passes.begin(), passes.end(), [&](const e2e::LoopPass& p) {
            return p.at >= start && p.at < until;
        });
        // The probe's timer and its answer's two notices: three passes in 2 s.
        EXPECT_LE(inside, 4) << "loop passes in 2 still seconds";
        auto at = [&](double t) {
            long n = wakeups.front().second;
            for (const auto& [when, count] : wakeups)
                if (when <= t) n = count;
            return n;
        };
        EXPECT_LE(at(until) - at(start), 5) << "loop-thread wake-ups in 2 still seconds";
    }
}

}  // namespace
