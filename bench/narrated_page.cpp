// The real app, headless, reading a story to the child: the sample story
// "sleepy-owl" opened by a deep link and started in read-to-me, watched for
// the 10 s from its first lit word (page 1 narrated, the turn to page 2 by
// itself and page 2 narrated). A counter preloaded into the app
// (liballoc_count.so) writes its totals at every presented frame; the
// figures are the bytes asked of the heap in those 10 s, of every thread
// and of the loop thread alone, and the allocations of 256 KiB or more
// (each an mmap and a munmap in the app). Five runs, each on a fresh data
// folder; min and median, and the machine's load.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "LoadAverage.h"
#include "Spread.h"
#include "e2e/ContentServiceProcess.h"
#include "support/ChildProcess.h"
#include "support/TempFolder.h"

namespace fsys = std::filesystem;

namespace {

constexpr int RUNS = 5;
constexpr double WATCH_S = 10;

// The frames after the first lit word: more than 10 s at any frame rate
// the headless app keeps.
const std::string SCRIPT =
    "wait-event OPEN_BOOK_COMPLETED 3600\n"
    "wait-object **/storyCoverPage/buttons/0 2400\n"
    "wait-frames 40\n"
    "tap **/storyCoverPage/buttons/0\n"
    "wait-object **/narrationText/highlight 2400\n"
    "say NARRATED\n"
    "wait-frames 900\n"
    "quit 0\n";

// One line of the counter: "MONOTONIC_NS ALLOCS BYTES LARGE MAIN_ALLOCS MAIN_BYTES".
struct Frame {
    double ms = 0;
    unsigned long long calls = 0, bytes = 0, large = 0, mainCalls = 0, mainBytes = 0;
};

std::vector<Frame> readFrames(const fsys::path& file) {
    std::vector<Frame> frames;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        long long ns = 0;
        Frame f;
        if (words >> ns >> f.calls >> f.bytes >> f.large >> f.mainCalls >> f.mainBytes) {
            f.ms = static_cast<double>(ns) / 1e6;
            frames.push_back(f);
        }
    }
    return frames;
}

double monotonicMs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) * 1000 + static_cast<double>(t.tv_nsec) / 1e6;
}

struct Run {
    double mb = 0, mainMb = 0, large = 0, allocs = 0, frames = 0;
};

// One app run; nothing when the script failed or ended too soon.
std::optional<Run> runApp(const e2e::Service& service, const fsys::path& work) {
    testsupport::TempFolder data{"pivvora-bench-narrated"};
    const fsys::path script = work / "narrated.script", counts = work / "frames.txt";
    std::ofstream(script) << SCRIPT;
    std::vector<std::string> argv{PIVVORA_BINARY_DIR "/pivvora",
                                  "--headless",
                                  "--data-root",
                                  data.path().string(),
                                  "--script",
                                  script.string(),
                                  "--deeplink",
                                  "pivvora://open?story_slug=sleepy-owl"};
    const auto settings = service.settings();
    argv.insert(argv.end(), settings.begin(), settings.end());
    testsupport::ChildProcess app(argv, {{"SDL_AUDIODRIVER", "dummy"},
                                         {"SDL_VIDEODRIVER", "offscreen"},
                                         {"LD_PRELOAD", PIVVORA_BINARY_DIR "/liballoc_count.so"},
                                         {"ALLOC_COUNT_OUT", counts.string()}});
    std::optional<double> narrated;
    for (;;) {
        auto line = app.readLine(120000);
        if (!line) break;
        if (*line == "NARRATED") narrated = monotonicMs();
        else if (line->find("automation: FAILED") != std::string::npos) std::fprintf(stderr, "%s\n", line->c_str());
    }
    const auto status = app.wait(20000);
    if (!narrated || !status || *status != 0) return std::nullopt;
    const auto frames = readFrames(counts);
    // The first frame presented after the word lit, and the last one within 10 s of it.
    const auto from = std::find_if(frames.begin(), frames.end(), [&](const Frame& f) { return f.ms >= *narrated; });
    if (from == frames.end() || frames.back().ms < from->ms + WATCH_S * 1000) return std::nullopt;
    const auto to = std::find_if(from, frames.end(), [&](const Frame& f) { return f.ms > from->ms + WATCH_S * 1000; }) - 1;
    return Run{(to->bytes - from->bytes) / 1e6, (to->mainBytes - from->mainBytes) / 1e6,
               static_cast<double>(to->large - from->large), static_cast<double>(to->calls - from->calls),
               static_cast<double>(to - from)};
}

}  // namespace

int main() {
    testsupport::TempFolder work{"pivvora-bench-narrated-work"};
    e2e::Service service;
    if (service.port == 0) {
        std::fprintf(stderr, "narrated_page: the content service did not start\n");
        return 1;
    }
    const std::string loadBefore = bench::loadAverage();
    std::vector<double> mb, mainMb, large, allocs, frames;
    for (int i = 0; i < RUNS; ++i) {
        const auto run = runApp(service, work.path());
        if (!run) {
            std::printf("run %d: the app did not stay %.0f s on the narrated story\n", i + 1, WATCH_S);
            continue;
        }
        mb.push_back(run->mb);
        mainMb.push_back(run->mainMb);
        large.push_back(run->large);
        allocs.push_back(run->allocs);
        frames.push_back(run->frames);
    }
    if (mb.empty()) return 1;
    const auto m = bench::spread(mb), mm = bench::spread(mainMb), l = bench::spread(large), a = bench::spread(allocs),
               f = bench::spread(frames);
    std::printf(
        "narrated story, %.0f s from the first lit word, %zu runs (%.0f / %.0f frames): allocated min %.1f / "
        "median %.1f MB (loop thread min %.1f / median %.1f MB); allocations of 256 KiB or more min %.0f / "
        "median %.0f; allocations min %.0f / median %.0f\n",
        WATCH_S, mb.size(), f.min, f.median, m.min, m.median, mm.min, mm.median, l.min, l.median, a.min, a.median);
    std::printf("load average before %s, after %s\n", loadBefore.c_str(), bench::loadAverage().c_str());
    return 0;
}
