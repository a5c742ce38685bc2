// The real app at rest: a returning reader who is not signed in, no script,
// at the onboarding screens that wait for a tap (the open book never rests
// while the billboard's promotions slide). Its loop thread's wake-ups and the process's CPU
// over five stretches of 2 s, against a sleeping process watched the same
// way in the same run. Each pass of the loop wakes its thread at least once.
#include <algorithm>
#include <cstdio>
#include <vector>

#include "e2e/ContentServiceProcess.h"
#include "e2e/RestingApp.h"
#include "support/TempFolder.h"

namespace {

constexpr int RUNS = 5;
constexpr double STRETCH_S = 2;
constexpr double SETTLE_S = 20;

struct Spread {
    double min = -1, median = -1;
};
Spread spread(std::vector<double> v) {
    if (v.empty()) return {};
    std::sort(v.begin(), v.end());
    return {v.front(), v[v.size() / 2]};
}

}  // namespace

int main() {
    testsupport::TempFolder dir{"pivvora-resting"};
    e2e::Service service;
    if (service.port == 0) {
        std::fprintf(stderr, "resting_book: the content service did not start\n");
        return 1;
    }
    const auto data = dir.path() / "data";
    if (!e2e::makeReturningReader(service, data)) {
        std::fprintf(stderr, "resting_book: the first run did not reach the open book\n");
        return 1;
    }
    e2e::RestingApp app(service, data, SETTLE_S);
    if (!app.open) {
        std::fprintf(stderr, "resting_book: the returning reader's book did not open\n");
        return 1;
    }
    testsupport::ChildProcess sleeper({"/bin/sleep", "120"});
    std::vector<double> appWakeups, appCpu, sleepWakeups;
    for (int i = 0; i < RUNS; ++i) {
        const auto a = e2e::watch(app.process->pid(), STRETCH_S);
        const auto s = e2e::watch(sleeper.pid(), STRETCH_S);
        appWakeups.push_back(a.wakeupsPerSecond());
        appCpu.push_back(a.cpuSeconds / a.seconds * 100);
        sleepWakeups.push_back(s.wakeupsPerSecond());
    }
    const Spread w = spread(appWakeups), c = spread(appCpu), s = spread(sleepWakeups);
    std::printf("resting app (onboarding screen), %d stretches of %.0f s: loop thread wake-ups min %.1f / median %.1f per second "
                "(%.0f / %.0f in a stretch); CPU min %.1f / median %.1f %% of a core\n",
                RUNS, STRETCH_S, w.min, w.median, w.min * STRETCH_S, w.median * STRETCH_S, c.min, c.median);
    std::printf("a sleeping process: wake-ups min %.1f / median %.1f per second; app minus sleeper %.1f per second\n",
                s.min, s.median, w.median - s.median);
    return 0;
}
