// The real app's frames at the open book: a returning reader who signed in
// before, launched with no script against the local content service. Three
// stretches of each run are watched. The entrance, the book's first second:
// everything on it is drawn for the first time while the billboard, the
// category icons and the friends pop up (their art is rasterised afresh at
// each new size) and the billboard's curtains open. The icons' idle
// animation, from 1 s to 2.4 s: each icon breathes, its scale tweening every
// frame. And 10 s once it has settled, while the billboard's curtains slide
// between promotions and the icons rest on their idle frame. A counter
// preloaded into the app writes the cumulative heap allocations at each
// presented frame (all threads and the loop thread alone); a stretch's figure
// per frame is what was allocated from the last frame before it to its last
// frame, over the frames it presented, so the work of the loop's idle passes
// counts too. CPU is the whole process's user and system time over the
// stretch, in percent of one core. Min and median of five runs.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "LoadAverage.h"
#include "Spread.h"
#include "e2e/ContentServiceProcess.h"
#include "e2e/RestingApp.h"
#include "support/TempFolder.h"

namespace {

using bench::loadAverage;
using bench::Spread;
using bench::spread;

constexpr int RUNS = 5;
constexpr double ENTRANCE_S = 1;
// Each icon's idle animation runs about 2 s from the end of its pop-up.
constexpr double IDLE_TO_S = 2.4;
constexpr double SETTLE_S = 4.6;  // after the idle animation
constexpr double RESTING_S = 10;

// One line of the counter's output: the counts at one presented frame.
struct FrameCounts {
    double atMs;
    std::uint64_t calls, bytes, mainCalls;
};

std::vector<FrameCounts> readFrames(const std::filesystem::path& file) {
    std::vector<FrameCounts> frames;
    std::ifstream in(file);
    long long ns;
    unsigned long long calls, bytes, large, mainCalls, mainBytes;
    while (in >> ns >> calls >> bytes >> large >> mainCalls >> mainBytes)
        frames.push_back({static_cast<double>(ns) / 1e6, calls, bytes, mainCalls});
    return frames;
}

struct Stretch {
    double frames = -1, allocs = -1, mainAllocs = -1, kb = -1, cpuPercent = -1;
    // Frames whose loop-thread pass allocated nothing: the drawing alone.
    double quietFrames = -1;
};

// The frames presented in [fromMs, toMs] and what was allocated for them.
Stretch measure(const std::vector<FrameCounts>& frames, double fromMs, double toMs, double cpuSeconds) {
    const FrameCounts* before = nullptr;
    const FrameCounts* last = nullptr;
    int count = 0, quiet = 0;
    for (const auto& f : frames) {
        if (f.atMs < fromMs) before = &f;
        else if (f.atMs <= toMs) {
            if (last ? last->mainCalls == f.mainCalls : before && before->mainCalls == f.mainCalls) ++quiet;
            last = &f;
            ++count;
        }
    }
    Stretch s;
    s.cpuPercent = cpuSeconds >= 0 ? cpuSeconds * 100000 / (toMs - fromMs) : -1;
    if (!before || !last) return s;
    s.frames = count;
    s.quietFrames = quiet;
    s.allocs = static_cast<double>(last->calls - before->calls) / count;
    s.mainAllocs = static_cast<double>(last->mainCalls - before->mainCalls) / count;
    s.kb = static_cast<double>(last->bytes - before->bytes) / count / 1000;
    return s;
}

// Reads the app's output for `seconds`, so it never blocks on the pipe.
void drain(testsupport::ChildProcess& app, double seconds) {
    const double until = e2e::steadyMs() + seconds * 1000;
    while (e2e::steadyMs() < until) app.readLine(50);
}

void report(const char* what, const std::vector<Stretch>& runs) {
    std::vector<double> frames, quiet, allocs, mainAllocs, kb, cpu;
    for (const auto& r : runs) {
        frames.push_back(r.frames);
        quiet.push_back(r.quietFrames);
        allocs.push_back(r.allocs);
        mainAllocs.push_back(r.mainAllocs);
        kb.push_back(r.kb);
        cpu.push_back(r.cpuPercent);
    }
    const Spread f = spread(frames), q = spread(quiet), a = spread(allocs), m = spread(mainAllocs), k = spread(kb), c = spread(cpu);
    std::printf(
        "%s, %zu runs: frames min %.0f / median %.0f, of which min %.0f / median %.0f allocated nothing on the loop "
        "thread; allocations per frame min %.1f / median %.1f on the loop thread, "
        "min %.1f / median %.1f all threads (min %.0f / median %.0f kB); CPU min %.1f / median %.1f %% of a core\n",
        what, runs.size(), f.min, f.median, q.min, q.median, m.min, m.median, a.min, a.median, k.min, k.median, c.min, c.median);
}

}  // namespace

int main() {
    testsupport::TempFolder dir{"pivvora-animated"};
    e2e::Service service;
    if (service.port == 0) {
        std::fprintf(stderr, "animated_book: the content service did not start\n");
        return 1;
    }
    const auto data = dir.path() / "data";
    if (!e2e::makeSignedInReader(service, data)) {
        std::fprintf(stderr, "animated_book: the first run did not sign the reader in\n");
        return 1;
    }
    std::vector<Stretch> entrance, idle, resting;
    for (int run = 0; run < RUNS; ++run) {
        const auto countsFile = dir.path() / ("frames-" + std::to_string(run) + ".txt");
        e2e::RestingApp app(service, data, 0, {},
                            {{"LD_PRELOAD", PIVVORA_BINARY_DIR "/liballoc_count.so"}, {"ALLOC_COUNT_OUT", countsFile.string()}});
        if (!app.open) {
            std::fprintf(stderr, "animated_book: the signed-in reader's app did not start\n");
            return 1;
        }
        // The saved session is checked first; the book opens after.
        const double limit = e2e::steadyMs() + 60000;
        bool open = false;
        while (!open && e2e::steadyMs() < limit)
            if (auto line = app.process->readLine(100)) open = line->find("the book is open") != std::string::npos;
        if (!open) {
            std::fprintf(stderr, "animated_book: the book did not open\n");
            return 1;
        }
        const pid_t pid = app.process->pid();
        const double openFrom = e2e::steadyMs();
        const double cpu0 = e2e::countersOf(pid).cpuSeconds;
        drain(*app.process, ENTRANCE_S);
        const double idleFrom = e2e::steadyMs();
        const double cpu1 = e2e::countersOf(pid).cpuSeconds;
        drain(*app.process, IDLE_TO_S - ENTRANCE_S);
        const double idleTo = e2e::steadyMs();
        const double cpu1b = e2e::countersOf(pid).cpuSeconds;
        drain(*app.process, SETTLE_S);
        const double restFrom = e2e::steadyMs();
        const double cpu2 = e2e::countersOf(pid).cpuSeconds;
        drain(*app.process, RESTING_S);
        const double restTo = e2e::steadyMs();
        const double cpu3 = e2e::countersOf(pid).cpuSeconds;
        app.process->stop(10000);
        const auto frames = readFrames(countsFile);
        entrance.push_back(measure(frames, openFrom, idleFrom, cpu1 - cpu0));
        idle.push_back(measure(frames, idleFrom, idleTo, cpu1b - cpu1));
        resting.push_back(measure(frames, restFrom, restTo, cpu3 - cpu2));
    }
    std::printf("machine load (1, 5, 15 min): %s\n", loadAverage().c_str());
    report("the entrance, the book's first 1 s (first drawing; billboard, icons and friends pop up)", entrance);
    report("the icons' idle animation, 1-2.4 s (their scale tweens every frame)", idle);
    report("the settled book, 10 s (billboard slides, icons at rest)", resting);
    return 0;
}
