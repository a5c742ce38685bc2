/*
 * Runs a program for a test through posix_spawn and reads its output from a pipe under deadlines.
 * readLine and readAll share _buffer and _out: bytes read but not yet handed out wait in _buffer,
 * and _out becomes -1 once the output has ended. wait collects the exit and keeps it in _status;
 * stop builds on wait, and the destructor on stop.
 */
#include "support/ChildProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <stdexcept>
#include <thread>
#include <utility>

extern char** environ;

namespace testsupport {

namespace {
using Clock = std::chrono::steady_clock;
// Never negative: poll takes a negative time-out as "wait for ever", so a passed deadline must
// give 0.
int remainingMs(Clock::time_point deadline) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}
}  // namespace

ChildProcess::ChildProcess(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env,
                           bool withErrors) {
    if (argv.empty()) throw std::invalid_argument("ChildProcess needs a program");
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("cannot make a pipe");

    // Keyed by name, so a variable in both places appears once, with the value from `env`.
    std::map<std::string, std::string> merged;
    for (char** e = environ; *e; ++e) {
        const char* eq = std::strchr(*e, '=');
        if (eq) merged[std::string(*e, static_cast<std::size_t>(eq - *e))] = eq + 1;
    }
    for (const auto& [k, v] : env) merged[k] = v;
    std::vector<std::string> envText;
    for (const auto& [k, v] : merged) envText.push_back(k + "=" + v);
    // These point into envText and argText, so each text vector is complete before its pointers
    // are taken; growing one later would move its strings.
    std::vector<char*> envp, args;
    for (auto& e : envText) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::vector<std::string> argText = argv;
    for (auto& a : argText) args.push_back(a.data());
    args.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The copy made by dup2 loses close-on-exec, so it survives into the program while both
    // original pipe ends close there.
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    if (withErrors) posix_spawn_file_actions_adddup2(&actions, fds[1], STDERR_FILENO);
    const int rc = ::posix_spawn(&_pid, args[0], &actions, nullptr, args.data(), envp.data());
    // The test's own write end closes as well, or read would never see the end of the output.
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    if (rc != 0) {
        ::close(fds[0]);
        throw std::runtime_error("cannot start " + argv[0] + ": " + std::strerror(rc));
    }
    _out = fds[0];
}

ChildProcess::~ChildProcess() {
    stop(5000);
    if (_out >= 0) ::close(_out);
}

std::optional<std::string> ChildProcess::readLine(int timeoutMs) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        if (auto nl = _buffer.find('\n'); nl != std::string::npos) {
            std::string line = _buffer.substr(0, nl);
            _buffer.erase(0, nl + 1);
            return line;
        }
        // An unfinished last line is not returned here; it stays in _buffer for readAll.
        if (_out < 0) return std::nullopt;
        pollfd p{_out, POLLIN, 0};
        if (::poll(&p, 1, remainingMs(deadline)) <= 0) return std::nullopt;
        char chunk[4096];
        ssize_t n = ::read(_out, chunk, sizeof chunk);
        if (n <= 0) {
            ::close(_out);
            _out = -1;
            continue;
        }
        _buffer.append(chunk, static_cast<std::size_t>(n));
    }
}

std::string ChildProcess::readAll(int timeoutMs) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (_out >= 0 && remainingMs(deadline) > 0) {
        pollfd p{_out, POLLIN, 0};
        if (::poll(&p, 1, remainingMs(deadline)) <= 0) break;
        char chunk[4096];
        ssize_t n = ::read(_out, chunk, sizeof chunk);
        if (n <= 0) {
            ::close(_out);
            _out = -1;
            break;
        }
        _buffer.append(chunk, static_cast<std::size_t>(n));
    }
    // Includes what readLine left over, and empties _buffer so the next call starts afresh.
    return std::exchange(_buffer, {});
}

std::optional<int> ChildProcess::wait(int timeoutMs) {
    // An exit can be collected only once, so later calls answer from _status.
    if (_status || _pid <= 0) return _status;
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        int status = 0;
        pid_t r = ::waitpid(_pid, &status, WNOHANG);
        if (r == _pid) {
            // Ended by SIGTERM (15), the status is 143.
            _status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            return _status;
        }
        if (r < 0 || remainingMs(deadline) == 0) return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

std::optional<int> ChildProcess::stop(int timeoutMs) {
    if (_status || _pid <= 0) return _status;
    ::kill(_pid, SIGTERM);
    if (auto s = wait(timeoutMs)) return s;
    ::kill(_pid, SIGKILL);
    // Collects the killed process, so no zombie stays; _status then holds 137 (128 + 9), which a
    // later stop returns.
    wait(5000);
    return std::nullopt;
}

}  // namespace testsupport
