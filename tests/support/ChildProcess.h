#pragma once
#include <sys/types.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace testsupport {

// A program started by a test, with its standard output on a pipe (its
// standard error goes to the test's). The destructor ends it with SIGTERM,
// then SIGKILL after a grace period, so a failing test leaves no process.
class ChildProcess {
public:
    // argv[0] is the program's path; `env` adds to or replaces variables of
    // the test's environment.
    // With `withErrors` its standard error joins the output pipe.
    ChildProcess(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env = {},
                 bool withErrors = false);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    pid_t pid() const { return _pid; }
    // The next line of its output, without the line feed; nullopt when the
    // output ends or nothing complete arrives within timeoutMs.
    std::optional<std::string> readLine(int timeoutMs);
    // Everything it writes until its output closes or timeoutMs pass.
    std::string readAll(int timeoutMs);
    // Waits for the exit; its status (exit code, or 128 + signal), nullopt
    // on a time-out.
    std::optional<int> wait(int timeoutMs);
    // Sends SIGTERM and waits; nullopt when it had to be killed.
    std::optional<int> stop(int timeoutMs = 5000);

private:
    pid_t _pid = -1;
    int _out = -1;
    std::string _buffer;
    std::optional<int> _status;
};

}  // namespace testsupport
