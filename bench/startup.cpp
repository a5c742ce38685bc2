// Start-up of the real executable, headless and offline: the time from the
// process's start to its first frame, against a plain C program linked with
// SDL alone (anchor_bare_window) that opens the same window, renders and
// presents one frame; then the time to the open book, the CPU it took, and
// the memory the process holds there against the bare window's. Each figure
// gives the min and the median of five runs.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <optional>
#include <string>
#include <vector>

#include "Spread.h"
#include "support/TempFolder.h"

extern char** environ;

namespace fsys = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;
constexpr int RUNS = 5;
constexpr int WINDOW_W = 1600, WINDOW_H = 900;

// What a run printed, each line with the milliseconds since the spawn, and
// the resident memory sampled when `sampleAt` first appeared.
struct Run {
    std::vector<std::pair<double, std::string>> lines;
    long rssKb = -1, peakKb = -1;
    double cpuSeconds = -1;  // user and system time when sampleAt appeared
    int status = -1;
    std::optional<double> at(const std::string& needle) const {
        for (const auto& [ms, line] : lines)
            if (line.find(needle) != std::string::npos) return ms;
        return std::nullopt;
    }
};

long statusField(pid_t pid, const char* field) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(field, 0) == 0) return std::atol(line.c_str() + std::strlen(field));
    return -1;
}

double cpuOf(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto close = text.rfind(')');
    if (close == std::string::npos) return -1;
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    double ticks = 0;
    for (int i = 3; fields >> field && i <= 15; ++i)
        if (i == 14 || i == 15) ticks += std::stod(field);
    return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

Run spawnAndRead(const std::vector<std::string>& args, const std::string& sampleAt) {
    Run run;
    int out[2];
    if (pipe(out) != 0) return run;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    const auto start = Clock::now();
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (spawned != 0) {
        close(out[0]);
        return run;
    }
    std::string pending;
    char buffer[4096];
    const auto limit = start + std::chrono::seconds(60);
    for (;;) {
        pollfd p{out[0], POLLIN, 0};
        if (poll(&p, 1, 200) < 0 || Clock::now() > limit) break;
        if (!(p.revents & (POLLIN | POLLHUP))) continue;
        const ssize_t n = read(out[0], buffer, sizeof buffer);
        if (n <= 0) break;
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        pending.append(buffer, static_cast<std::size_t>(n));
        for (std::size_t end; (end = pending.find('\n')) != std::string::npos; pending.erase(0, end + 1)) {
            run.lines.emplace_back(ms, pending.substr(0, end));
            if (run.rssKb < 0 && !sampleAt.empty() && run.lines.back().second.find(sampleAt) != std::string::npos) {
                run.rssKb = statusField(pid, "VmRSS:");
                run.peakKb = statusField(pid, "VmHWM:");
                run.cpuSeconds = cpuOf(pid);
            }
        }
    }
    close(out[0]);
    if (Clock::now() > limit) kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

using bench::Spread;
using bench::spread;

}  // namespace

int main(int argc, char** argv) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    const std::string app = std::string(PIVVORA_BINARY_DIR) + "/pivvora";
    const std::string bareProgram = std::string(PIVVORA_BINARY_DIR) + "/anchor_bare_window";
    if (!fsys::exists(app)) {
        std::fprintf(stderr, "startup: %s is not built\n", app.c_str());
        return 1;
    }
    testsupport::TempFolder dir{"pivvora-startup"};
    // The first frame prints the first step; the book's opening prints the
    // second; the process stays a moment longer so its memory can be read.
    const fsys::path script = dir.path() / "open-book.script";
    std::ofstream(script) << "trace-events\nwait-event OPEN_BOOK_COMPLETED 3600\nwait-frames 12\nquit 0\n";
    // Nothing listens on port 9: the app runs on its package alone. A first
    // run sets up the data folder (and meets the onboarding screens); the
    // measured runs are the returning reader's.
    const std::vector<std::string> appArgs = {app, "--headless", "--data-root", (dir.path() / "data").string(),
                                              "--set", "service.host=127.0.0.1:9", "--set", "images.host=127.0.0.1:9",
                                              "--script", script.string()};
    const fsys::path firstScript = dir.path() / "first.script";
    std::ofstream(firstScript) << "wait-event START_MODAL_SEQUENCE 2400\n"
                                  "wait-object **/modals_0/modal_0/BTTN_CLOSE 600\n"
                                  "tap **/modals_0/modal_0/BTTN_CLOSE\n"
                                  "wait-event OPEN_BOOK_COMPLETED 3600\nquit 0\n";
    auto firstArgs = appArgs;
    firstArgs.back() = firstScript.string();
    spawnAndRead(firstArgs, "");

    std::vector<double> bare, bareRss, first, open, cpu, rss, peak;
    for (int i = 0; i < RUNS; ++i) {
        Run b = spawnAndRead({bareProgram, std::to_string(WINDOW_W), std::to_string(WINDOW_H), "300"}, "frame");
        bare.push_back(b.status == 0 && b.at("frame") ? *b.at("frame") : -1);
        bareRss.push_back(static_cast<double>(b.rssKb) / 1024.0);
        Run a = spawnAndRead(appArgs, "ok 2 wait-event");
        if (a.status != 0 || !a.at("ok 1 trace-events") || !a.at("ok 2 wait-event")) {
            std::fprintf(stderr, "startup: the app did not reach the open book (status %d)\n", a.status);
            return 1;
        }
        first.push_back(*a.at("ok 1 trace-events"));
        open.push_back(*a.at("ok 2 wait-event"));
        cpu.push_back(a.cpuSeconds);
        rss.push_back(static_cast<double>(a.rssKb) / 1024.0);
        peak.push_back(static_cast<double>(a.peakKb) / 1024.0);
    }
    const Spread b = spread(bare), f = spread(first), o = spread(open), c = spread(cpu), r = spread(rss),
                 p = spread(peak), br = spread(bareRss);
    std::printf("first frame, %d runs: app min %.1f / median %.1f ms, bare SDL window (plain C program) min %.1f / "
                "median %.1f ms, app/bare of the medians %.1f\n",
                RUNS, f.min, f.median, b.min, b.median, b.median > 0 ? f.median / b.median : 0);
    std::printf("open book offline, %d runs: min %.0f / median %.0f ms after start; CPU to there min %.2f / median %.2f s\n",
                RUNS, o.min, o.median, c.min, c.median);
    std::printf("memory at the open book: min %.1f / median %.1f MB resident (peak median %.1f MB); bare window "
                "median %.1f MB\n",
                r.min, r.median, p.median, br.median);
    return 0;
}
