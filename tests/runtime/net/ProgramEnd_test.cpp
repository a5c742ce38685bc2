#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "runtime/core/Application.h"
#include "runtime/net/URLLoader.h"
#include "support/ChildProcess.h"

using namespace runtime;

namespace {

constexpr const char* CHILD_FLAG = "PIVVORA_PROGRAM_END_CHILD";
constexpr const char* LET_GO = "let go at exit";

// A port that takes connections and never answers: a request to it stays open.
int silentPort(int& fd) {
    fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, 8) != 0) return 0;
    socklen_t size = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &size);
    return ntohs(addr.sin_port);
}

// A process-wide owner of loaders, like a service singleton: made before the
// network worker, so the exit handlers free it after the worker stopped. It
// lets go of its open request then, and asks for a new one.
struct HeldAtExit {
    HeldAtExit() {}
    ~HeldAtExit() {
        if (!open) return;
        open.reset();
        URLLoader late;
        late.load(URLRequest(url));
        late.close();
        (void)!::write(STDOUT_FILENO, LET_GO, std::char_traits<char>::length(LET_GO));
    }
    std::unique_ptr<URLLoader> open;
    std::string url;
};

[[noreturn]] void endWithAnOpenRequest() {
    static HeldAtExit held;
    int fd = -1;
    const int port = silentPort(fd);
    if (!port) std::_Exit(3);
    auto* app = new Application({}, std::make_unique<ManualClock>());
    held.url = "http://127.0.0.1:" + std::to_string(port) + "/never";
    held.open = std::make_unique<URLLoader>();
    held.open->load(URLRequest(held.url));
    // The network thread takes the request up and sends it.
    for (int i = 0; i < 20; ++i) {
        app->step(0);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::exit(0);
}

std::string onPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "";
    for (std::size_t start = 0; start <= dirs.size();) {
        auto end = dirs.find(':', start);
        if (end == std::string::npos) end = dirs.size();
        auto candidate = std::filesystem::path(dirs.substr(start, end - start)) / program;
        if (!dirs.substr(start, end - start).empty() && ::access(candidate.c_str(), X_OK) == 0) return candidate;
        start = end + 1;
    }
    return {};
}

}  // namespace

// A program that ends while a client still holds a request: the client lets
// go of it from an exit handler after the network worker has stopped, and
// nothing freed may be touched. The sanitizer build catches a touch in the
// child itself; elsewhere the child runs under valgrind where it is installed.
TEST(ProgramEnd, AClientLettingGoOfARequestAfterTheNetworkStoppedTouchesNothingFreed) {
    if (std::getenv(CHILD_FLAG)) endWithAnOpenRequest();

    const auto self = std::filesystem::read_symlink("/proc/self/exe").string();
    std::vector<std::string> argv;
#if !defined(__SANITIZE_ADDRESS__)
    if (auto valgrind = onPath("valgrind"); !valgrind.empty())
        argv = {valgrind, "-q", "--error-exitcode=99", "--child-silent-after-fork=yes"};
#endif
    argv.insert(argv.end(), {self, "--gtest_filter=ProgramEnd.*"});
    testsupport::ChildProcess child(argv, {{CHILD_FLAG, "1"}}, true);
    const std::string output = child.readAll(120'000);
    EXPECT_EQ(child.wait(5'000), 0) << output;
    EXPECT_NE(output.find(LET_GO), std::string::npos) << output;
}
