// Start-up of the real executable, headless and offline: the time from the
// process's start to its first frame, against a bare SDL program (this one,
// started again with --bare-window) that opens the same window, renders and
// presents one frame; then the time to the open book and the memory the
// process holds there. Each figure is the best (the lowest) of a few runs.
#include <SDL.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "support/TempFolder.h"

extern char** environ;

namespace fsys = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;
constexpr int RUNS = 5;
constexpr int WINDOW_W = 1600, WINDOW_H = 900;

int bareWindow() {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
    SDL_Window* window = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, WINDOW_W, WINDOW_H,
                                          SDL_WINDOW_HIDDEN);
    SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE) : nullptr;
    if (!renderer) return 1;
    SDL_SetRenderDrawColor(renderer, 250, 240, 220, 255);
    SDL_RenderClear(renderer);
    SDL_RenderPresent(renderer);
    std::printf("frame\n");
    std::fflush(stdout);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}

// What a run printed, each line with the milliseconds since the spawn, and
// the resident memory sampled when `sampleAt` first appeared.
struct Run {
    std::vector<std::pair<double, std::string>> lines;
    long rssKb = -1, peakKb = -1;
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

double best(std::vector<double> values) {
    double b = -1;
    for (double v : values)
        if (v >= 0 && (b < 0 || v < b)) b = v;
    return b;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "--bare-window") == 0) return bareWindow();
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    const std::string app = std::string(PIVVORA_BINARY_DIR) + "/pivvora";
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

    std::vector<double> bare, first, open, rss, peak;
    for (int i = 0; i < RUNS; ++i) {
        Run b = spawnAndRead({"/proc/self/exe", "--bare-window"}, "");
        bare.push_back(b.status == 0 && b.at("frame") ? *b.at("frame") : -1);
        Run a = spawnAndRead(appArgs, "ok 2 wait-event");
        if (a.status != 0 || !a.at("ok 1 trace-events") || !a.at("ok 2 wait-event")) {
            std::fprintf(stderr, "startup: the app did not reach the open book (status %d)\n", a.status);
            return 1;
        }
        first.push_back(*a.at("ok 1 trace-events"));
        open.push_back(*a.at("ok 2 wait-event"));
        rss.push_back(static_cast<double>(a.rssKb) / 1024.0);
        peak.push_back(static_cast<double>(a.peakKb) / 1024.0);
    }
    const double bareMs = best(bare), firstMs = best(first);
    std::printf("first frame, best of %d: app %.1f ms, bare SDL window %.1f ms, app/bare %.1f\n", RUNS, firstMs, bareMs,
                bareMs > 0 ? firstMs / bareMs : 0);
    std::printf("open book offline, best of %d: %.0f ms after start, %.0f ms after the first frame\n", RUNS, best(open),
                best(open) - firstMs);
    std::printf("memory at the open book, least of %d: %.1f MB resident, %.1f MB at the peak\n", RUNS, best(rss),
                best(peak));
    return 0;
}
