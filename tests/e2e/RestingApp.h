#pragma once
// The real app at rest, watched from outside: a returning reader's run with
// no script (an automation script takes every frame), and how often its loop
// thread wakes while nothing on the screen moves. Each pass of the loop
// sleeps and wakes at least once, so the loop thread's context switches
// bound its passes from above.
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "e2e/ContentServiceProcess.h"
#include "support/ChildProcess.h"

namespace e2e {

// Context switches (voluntary and not) of a process's main thread, and the
// CPU seconds of the whole process. A voluntary switch is the thread going
// to sleep: each is one wake-up; the others are the machine's load taking
// the core away.
struct ThreadCounters {
    long switches = -1;
    long voluntary = -1;
    double cpuSeconds = -1;
};

inline ThreadCounters countersOf(pid_t pid) {
    ThreadCounters c;
    const std::string task = "/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/status";
    std::ifstream status(task);
    std::string line;
    long total = 0;
    int found = 0;
    while (std::getline(status, line))
        if (line.find("ctxt_switches:") != std::string::npos) {
            const long n = std::atol(line.c_str() + line.find(':') + 1);
            total += n;
            if (line.rfind("voluntary_ctxt_switches:", 0) == 0) c.voluntary = n;
            ++found;
        }
    if (found == 2) c.switches = total;
    std::ifstream statFile("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(statFile)), std::istreambuf_iterator<char>());
    if (const auto close = text.rfind(')'); close != std::string::npos) {
        std::istringstream fields(text.substr(close + 2));
        std::string field;
        double ticks = 0;
        for (int i = 3; fields >> field && i <= 15; ++i)
            if (i == 14 || i == 15) ticks += std::stod(field);
        c.cpuSeconds = ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
    }
    return c;
}

// What a process did over a stretch of time.
struct Stretch {
    double seconds = 0;
    long wakeups = -1;
    double cpuSeconds = -1;
    double wakeupsPerSecond() const { return seconds > 0 ? static_cast<double>(wakeups) / seconds : -1; }
};

inline Stretch watch(pid_t pid, double seconds) {
    const auto before = countersOf(pid);
    const auto start = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    const auto after = countersOf(pid);
    Stretch s;
    s.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (before.switches >= 0 && after.switches >= 0) s.wakeups = after.switches - before.switches;
    if (before.cpuSeconds >= 0 && after.cpuSeconds >= 0) s.cpuSeconds = after.cpuSeconds - before.cpuSeconds;
    return s;
}

// The steady clock in milliseconds since its epoch, as the app writes the
// times of its loop passes.
inline double steadyMs() {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// One pass of the app's loop, as written at its exit (debug.loop_passes_file).
struct LoopPass {
    double at;
    bool frame;
};

inline std::vector<LoopPass> readPasses(const std::filesystem::path& file, double from, double to) {
    std::vector<LoopPass> passes;
    std::ifstream in(file);
    std::string kind;
    double at;
    while (in >> kind >> at)
        if (at >= from && at <= to) passes.push_back({at, kind == "frame"});
    return passes;
}

// The stretches of [from, to] where the book is still: from a little after
// one frame to the next, when at least `seconds` long. (The billboard's
// slides are the frames of a resting open book.)
inline std::vector<std::pair<double, double>> stillStretches(const std::vector<LoopPass>& passes, double from, double to,
                                                             double seconds) {
    std::vector<std::pair<double, double>> still;
    const double settleMs = 100, shortest = seconds * 1000 + settleMs;
    double last = from;
    for (const auto& p : passes) {
        if (!p.frame) continue;
        if (p.at - last >= shortest) still.emplace_back(last + settleMs, p.at);
        last = p.at;
    }
    if (to - last >= shortest) still.emplace_back(last + settleMs, to);
    return still;
}

// A data folder where a new reader has passed the onboarding and seen the
// open book once, against `service`; false when that first run failed. Not
// signed in, the reader meets the onboarding screens again on the next
// launch: a still screen that waits for a tap.
inline bool makeReturningReader(const Service& service, const std::filesystem::path& dataRoot) {
    const auto script = dataRoot.parent_path() / (dataRoot.filename().string() + "-first.script");
    std::ofstream(script) << kPassOnboarding << "wait-event OPEN_BOOK_COMPLETED 3600\nwait-frames 24\nquit 0\n";
    std::vector<std::string> argv{PIVVORA_BINARY_DIR "/pivvora", "--headless", "--data-root", dataRoot.string(),
                                  "--script", script.string()};
    for (const auto& s : service.settings()) argv.push_back(s);
    testsupport::ChildProcess first(argv, {{"SDL_VIDEODRIVER", "offscreen"}, {"SDL_AUDIODRIVER", "dummy"}});
    first.readAll(180000);
    const auto status = first.wait(10000);
    return status && *status == 0;
}

// The same, and then the reader signs in on the grown-ups' pages (past the
// parental gate, which gate.seed=7 makes one, three and eight): the next
// launch goes straight to the open book.
inline bool makeSignedInReader(const Service& service, const std::filesystem::path& dataRoot) {
    const auto script = dataRoot.parent_path() / (dataRoot.filename().string() + "-sign-in.script");
    std::ofstream(script) << kPassOnboarding
                          << "wait-event OPEN_BOOK_COMPLETED 3600\nwait-frames 24\n"
                             "hold **/btn_preferences/hitAreaMC 2\nwait-object **/modals_1/modal_0/bttn_8 240\nwait-frames 12\n"
                             "tap **/modals_1/modal_0/bttn_0\nwait-frames 6\ntap **/modals_1/modal_0/bttn_2\nwait-frames 6\n"
                             "tap **/modals_1/modal_0/bttn_7\nwait-object **/modals_0/modal_0/bttn_2 240\nwait-frames 24\n"
                             "tap **/SIGN_IN_BTTN_ID\nwait-object **/modals_0/modal_0/entry/entry_1 240\nwait-frames 24\n"
                             "tap-at 800 317\nwait-frames 6\ntype reader@example.test\ntap-at 800 447\nwait-frames 6\n"
                             "type read-aloud\nwait-frames 6\ntap **/modals_0/modal_0/bttn_0\nwait-event LOGIN_SUCCESS 900\n"
                             "wait-frames 48\nquit 0\n";
    std::vector<std::string> argv{PIVVORA_BINARY_DIR "/pivvora", "--headless", "--data-root", dataRoot.string(),
                                  "--set", "gate.seed=7", "--script", script.string()};
    for (const auto& s : service.settings()) argv.push_back(s);
    testsupport::ChildProcess first(argv, {{"SDL_VIDEODRIVER", "offscreen"}, {"SDL_AUDIODRIVER", "dummy"}});
    first.readAll(180000);
    const auto status = first.wait(10000);
    return status && *status == 0;
}

// The returning reader's app, with no script, once it has checked its saved
// session and `settleSeconds` more have passed for the book to open and its
// opening clips to end. `args` and `env` add to its command and environment.
struct RestingApp {
    std::optional<testsupport::ChildProcess> process;
    bool open = false;
    RestingApp(const Service& service, const std::filesystem::path& dataRoot, double settleSeconds,
               const std::vector<std::string>& args = {}, std::map<std::string, std::string> env = {}) {
        std::vector<std::string> argv{PIVVORA_BINARY_DIR "/pivvora", "--headless", "--data-root", dataRoot.string()};
        for (const auto& s : service.settings()) argv.push_back(s);
        argv.insert(argv.end(), args.begin(), args.end());
        env.emplace("SDL_VIDEODRIVER", "offscreen");
        env.emplace("SDL_AUDIODRIVER", "dummy");
        process.emplace(argv, env, true);
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        while (!open && std::chrono::steady_clock::now() < limit) {
            auto line = process->readLine(1000);
            // A returning reader's start-up logs its session check and then
            // opens the book without a line of its own: the settling time
            // counts from there.
            if (line && (line->find("the book is open") != std::string::npos ||
                         line->find("the saved session") != std::string::npos))
                open = true;
        }
        if (!open) return;
        // The output pipe is drained meanwhile, so the app never blocks on it.
        const auto settled = std::chrono::steady_clock::now() + std::chrono::duration<double>(settleSeconds);
        while (std::chrono::steady_clock::now() < settled) process->readLine(100);
    }
};

}  // namespace e2e
