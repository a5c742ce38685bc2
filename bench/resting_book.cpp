// The real app at rest: a returning reader who signed in before, launched
// with no script against the local content service, goes straight to the
// open book. Watched from outside over 32 s once it has settled: the loop's
// passes (the app writes the time of each at exit, debug.loop_passes_file),
// its loop thread's wake-ups (voluntary context switches, from /proc) and
// the heap allocations of the process and of its loop thread (a counter
// preloaded into it, read through a shared file without waking it). The
// billboard's curtains close every five seconds to change its promotion, so
// the book is still between those slides: the still stretches are the gaps
// between frames, and the figures are given for their first 2 s, against a
// sleeping process watched the same way. The resident memory of the open
// book is compared with a bare SDL window opened the way the app opens its
// headless one (offscreen driver, no accelerated framebuffer).
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/mman.h>
#include <thread>
#include <vector>

#include "LoadAverage.h"
#include "Spread.h"
#include "anchors/alloc_count.h"
#include "e2e/ContentServiceProcess.h"
#include "e2e/RestingApp.h"
#include "support/TempFolder.h"

namespace {

constexpr double SETTLE_S = 20;
constexpr double WATCH_S = 32;
constexpr double STILL_S = 2;
constexpr int STRETCHES = 5;

struct Sample {
    double at;
    long appWakeups, sleeperWakeups;
    std::uint64_t calls, mainCalls, bytes;
    long rssKb;
};

long rssKb(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
    return -1;
}

using bench::loadAverage;
using bench::Spread;
using bench::spread;

// The last sample at or before `at`.
const Sample& sampleAt(const std::vector<Sample>& samples, double at) {
    const Sample* best = &samples.front();
    for (const auto& s : samples)
        if (s.at <= at) best = &s;
    return *best;
}

// The bare window's resident memory once its frame is shown.
long bareWindowRssKb() {
    testsupport::ChildProcess anchor({PIVVORA_BINARY_DIR "/anchor_bare_window", "1600", "900", "3000"},
                                     {{"SDL_VIDEODRIVER", "offscreen"}, {"SDL_FRAMEBUFFER_ACCELERATION", "0"}});
    auto line = anchor.readLine(10000);
    if (!line || *line != "frame") return -1;
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const long kb = rssKb(anchor.pid());
    anchor.wait(10000);
    return kb;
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
    if (!e2e::makeSignedInReader(service, data)) {
        std::fprintf(stderr, "resting_book: the first run did not sign the reader in\n");
        return 1;
    }
    const auto passesFile = dir.path() / "passes.txt";
    const auto countsFile = dir.path() / "alloc-counts";
    e2e::RestingApp app(service, data, SETTLE_S, {"--set", "debug.loop_passes_file=" + passesFile.string()},
                        {{"LD_PRELOAD", PIVVORA_BINARY_DIR "/liballoc_count.so"}, {"ALLOC_COUNT_FILE", countsFile.string()}});
    if (!app.open) {
        std::fprintf(stderr, "resting_book: the signed-in reader's book did not open\n");
        return 1;
    }
    const int fd = ::open(countsFile.c_str(), O_RDONLY);
    void* mapped = fd >= 0 ? ::mmap(nullptr, sizeof(alloc_counts), PROT_READ, MAP_SHARED, fd, 0) : MAP_FAILED;
    if (mapped == MAP_FAILED) {
        std::fprintf(stderr, "resting_book: the allocation counter's file is missing\n");
        return 1;
    }
    const auto* counts = static_cast<const alloc_counts*>(mapped);
    testsupport::ChildProcess sleeper({"/bin/sleep", "120"});
    const pid_t pid = app.process->pid();

    std::vector<Sample> samples;
    const double end = e2e::steadyMs() + WATCH_S * 1000;
    while (e2e::steadyMs() < end) {
        Sample s{e2e::steadyMs(), e2e::countersOf(pid).voluntary, e2e::countersOf(sleeper.pid()).voluntary,
                 counts->calls.load(), counts->main_calls.load(), counts->bytes.load(), rssKb(pid)};
        samples.push_back(s);
        app.process->readLine(20);  // drains its output meanwhile
    }
    const std::string load = bench::loadAverage();
    app.process->stop(10000);
    ::munmap(mapped, sizeof(alloc_counts));
    ::close(fd);

    const auto passes = e2e::readPasses(passesFile, samples.front().at, samples.back().at);
    const auto still = e2e::stillStretches(passes, samples.front().at, samples.back().at, STILL_S);

    std::vector<double> passCounts, wakeups, sleeperWakeups, allocs, mainAllocs;
    for (const auto& [from, to] : still) {
        if (passCounts.size() == STRETCHES) break;
        const double until = from + STILL_S * 1000;
        const Sample &a = sampleAt(samples, from), &b = sampleAt(samples, until);
        passCounts.push_back(static_cast<double>(std::count_if(passes.begin(), passes.end(), [&](const e2e::LoopPass& p) {
            return p.at >= a.at && p.at < b.at;
        })) * STILL_S * 1000 / (b.at - a.at));
        wakeups.push_back(static_cast<double>(b.appWakeups - a.appWakeups) * 1000 / (b.at - a.at));
        sleeperWakeups.push_back(static_cast<double>(b.sleeperWakeups - a.sleeperWakeups) * 1000 / (b.at - a.at));
        allocs.push_back(static_cast<double>(b.calls - a.calls) * STILL_S * 1000 / (b.at - a.at));
        mainAllocs.push_back(static_cast<double>(b.mainCalls - a.mainCalls) * STILL_S * 1000 / (b.at - a.at));
    }
    std::vector<double> appRss, bareRss;
    for (int i = 0; i < STRETCHES; ++i) {
        appRss.push_back(samples[samples.size() * (i + 1) / (STRETCHES + 1)].rssKb / 1024.0);
        bareRss.push_back(bareWindowRssKb() / 1024.0);
    }
    const std::size_t frames = std::count_if(passes.begin(), passes.end(), [](const e2e::LoopPass& p) { return p.frame; });
    const Sample &first = samples.front(), &last = samples.back();
    const double watched = (last.at - first.at) / 1000;

    std::printf("machine load (1, 5, 15 min): %s\n", load.c_str());
    std::printf("open book of a signed-in reader, %.0f s watched: %zu passes (%zu frames: the billboard's slides), "
                "%ld loop-thread wake-ups, %llu allocations (%llu on the loop thread, %.1f MB)\n",
                watched, passes.size(), frames, last.appWakeups - first.appWakeups,
                static_cast<unsigned long long>(last.calls - first.calls),
                static_cast<unsigned long long>(last.mainCalls - first.mainCalls), (last.bytes - first.bytes) / 1e6);
    if (passCounts.empty()) {
        std::printf("no still stretch of %.0f s between the slides\n", STILL_S);
        return 0;
    }
    const Spread p = spread(passCounts), w = spread(wakeups), sw = spread(sleeperWakeups), al = spread(allocs),
                 ml = spread(mainAllocs);
    std::printf("still book, the first %.0f s of %zu stretches between slides: loop passes min %.1f / median %.1f; "
                "wake-ups min %.1f / median %.1f per second (a sleeping process: %.1f / %.1f)\n",
                STILL_S, passCounts.size(), p.min, p.median, w.min, w.median, sw.min, sw.median);
    std::printf("allocations in those %.0f s: min %.0f / median %.0f (loop thread min %.0f / median %.0f); "
                "at that rate 30 s of a still book make %.0f\n",
                STILL_S, al.min, al.median, ml.min, ml.median, al.median * 30 / STILL_S);
    const Spread ar = spread(appRss), br = spread(bareRss);
    std::printf("resident memory: the open book min %.1f / median %.1f MB; a bare SDL window min %.1f / median %.1f MB; "
                "ratio %.1fx\n",
                ar.min, ar.median, br.min, br.median, br.median > 0 ? ar.median / br.median : -1.0);
    return 0;
}
