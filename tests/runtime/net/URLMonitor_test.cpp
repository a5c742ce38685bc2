/*
 * Runs URLMonitor against local HTTP servers and checks the status codes it dispatches. A
 * StatusLog gathers the codes while the tests step the app's clock by a poll interval and wait on
 * the log or on a request counter. The fixture's server answers with a status the test can change;
 * KeptConnectionServer has its own thread and can drop its connections and return on the same
 * port. Server threads and tests run side by side, so the counters and flags they share are
 * atomic.
 */
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <thread>

#include "NetFixture.h"
#include "runtime/events/StatusEvent.h"
#include "runtime/net/URLMonitor.h"

using namespace runtime;

namespace {
struct StatusLog {
    std::vector<std::string> codes;
    // The listener holds a raw pointer to this log, so the log must stay in place for as long as
    // the monitor can dispatch to it.
    void attach(URLMonitor& m) {
        m.addEventListener(StatusEvent::STATUS, Listener::lambda([this](Event& e) {
            codes.push_back(static_cast<StatusEvent&>(e).code());
        }));
    }
};

// A server that keeps each connection open for the next request, as the
// content service does, and can go away (closing its connections) and come
// back on the same port.
class KeptConnectionServer {
public:
    KeptConnectionServer() { comeBack(); }
    ~KeptConnectionServer() { goAway(); }
    int port() const { return _port; }
    int connections() const { return _connections; }
    int requests() const { return _requests; }

    // Joining waits until serve() has closed the listener and its connections, so nothing answers
    // on the port after this returns. The flag is cleared for the next thread, and a second call
    // finds nothing to join.
    void goAway() {
        _stop = true;
        if (_thread.joinable()) _thread.join();
        _stop = false;
    }
    // Call this only with no server thread running: assigning over a joinable std::thread ends the
    // program.
    void comeBack() {
        int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        // Connections closed from this side can linger in TIME_WAIT, and without this option they
        // could make a second bind to the same port fail.
        int on = 1;
        ::setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0 on the first call lets the system choose a free port. getsockname below reads it
        // back and later calls bind that number, so a monitor's URL stays valid.
        address.sin_port = htons(static_cast<uint16_t>(_port));
        if (::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(listener, 8) != 0)
            throw std::runtime_error("the kept-connection server cannot listen");
        socklen_t length = sizeof address;
        ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
        _port = ntohs(address.sin_port);
        _thread = std::thread([this, listener] { serve(listener); });
    }

private:
    // fds and pending run in parallel: slot 0 is the listener with an unused string, and each
    // later slot is a connection with its unparsed bytes. Closed slots stay, so the indexes never
    // shift.
    void serve(int listener) {
        std::vector<pollfd> fds{{listener, POLLIN, 0}};
        std::vector<std::string> pending{""};
        while (!_stop) {
            // The 20 ms timeout bounds how long goAway() waits for an idle loop to see the flag.
            if (::poll(fds.data(), fds.size(), 20) <= 0) continue;
            if (fds[0].revents & POLLIN) {
                fds.push_back({::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC), POLLIN, 0});
                pending.emplace_back();
                ++_connections;
            }
            for (std::size_t i = 1; i < fds.size(); ++i) {
                if (!(fds[i].revents & (POLLIN | POLLHUP))) continue;
                char buffer[4096];
                const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
                if (n <= 0) {
                    ::close(fds[i].fd);
                    fds[i].fd = -1;  // poll skips it from now on
                    continue;
                }
                pending[i].append(buffer, static_cast<std::size_t>(n));
                // One read may hold part of a request or several, so complete headers are consumed
                // one by one and the rest waits for more bytes.
                for (auto end = pending[i].find("\r\n\r\n"); end != std::string::npos; end = pending[i].find("\r\n\r\n")) {
                    pending[i].erase(0, end + 4);
                    ++_requests;
                    // The length of 1 describes a body that is not sent, as fits a HEAD reply. The
                    // string's closing zero is left off below, since on a kept connection it would
                    // be taken for the start of the next reply.
                    const char reply[] = "HTTP/1.1 200 OK\r\nContent-Type: image/jpeg\r\nContent-Length: 1\r\n\r\n";
                    (void)!::write(fds[i].fd, reply, sizeof reply - 1);
                }
            }
        }
        for (const pollfd& p : fds)
            if (p.fd >= 0) ::close(p.fd);
    }

    int _port = 0;
    std::thread _thread;
    std::atomic<bool> _stop{false};
    std::atomic<int> _connections{0}, _requests{0};
};
}  // namespace

class URLMonitorTest : public NetTest {
protected:
    std::atomic<int> replyStatus{200};
    std::atomic<int> heads{0};

    void SetUp() override {
        // httplib passes HEAD requests to Get handlers too, so the method is checked before
        // counting.
        http.server().Get("/1px.jpg", [this](const httplib::Request& req, httplib::Response& res) {
            if (req.method == "HEAD") ++heads;
            res.status = replyStatus;
            res.set_content("x", "image/jpeg");
        });
        http.start();
    }
    bool waitForCodes(const StatusLog& log, std::size_t n) {
        return testsupport::runUntil(app, [&] { return log.codes.size() >= n; });
    }
};

TEST_F(URLMonitorTest, ReportsTheFirstCheckThenOnlyChanges) {
    URLMonitor monitor(URLRequest(http.url("/1px.jpg")));
    monitor.setPollInterval(2000);
    StatusLog log;
    log.attach(monitor);
    monitor.start();
    ASSERT_TRUE(waitForCodes(log, 1));
    EXPECT_EQ(log.codes, (std::vector<std::string>{URLMonitor::AVAILABLE}));
    EXPECT_TRUE(monitor.available());

    // The next poll finds the same answer: nothing is reported.
    int before = heads;
    app.step(2000);
    ASSERT_TRUE(testsupport::runUntil(app, [&] { return heads > before; }));
    // heads rises before the reply is sent, so the monitor gets a little longer in which a wrong
    // report could still show up.
    settle();
    EXPECT_EQ(log.codes.size(), 1u);

    replyStatus = 500;
    app.step(2000);
    ASSERT_TRUE(waitForCodes(log, 2));
    EXPECT_EQ(log.codes.back(), URLMonitor::UNAVAILABLE);
    EXPECT_FALSE(monitor.available());

    // A forced check reports even when nothing changed.
    monitor.checkStatus();
    ASSERT_TRUE(waitForCodes(log, 3));
    EXPECT_EQ(log.codes.back(), URLMonitor::UNAVAILABLE);
    EXPECT_GT(heads, 0) << "probes are HEAD requests";
}

TEST_F(URLMonitorTest, PollsOnTheLoopClockAndStopsWhenStopped) {
    URLMonitor monitor(URLRequest(http.url("/1px.jpg")));
    monitor.setPollInterval(2000);
    StatusLog log;
    log.attach(monitor);
    monitor.start();
    ASSERT_TRUE(waitForCodes(log, 1));
    settle(100);
    EXPECT_EQ(http.requestCount(), 1) << "no poll before the interval has passed on the loop clock";
    app.step(2000);
    ASSERT_TRUE(testsupport::runUntil(app, [&] { return http.requestCount() == 2; }));

    monitor.stop();
    for (int i = 0; i < 5; ++i) app.step(2000);
    settle(200);
    EXPECT_EQ(http.requestCount(), 2);
}

TEST_F(URLMonitorTest, AnUnreachableServiceIsUnavailable) {
    int port;
    {
        // The port comes from a server destroyed at the end of this block, so the probe meets a
        // port where nothing answers.
        testsupport::LocalHttpServer gone;
        port = gone.port();
    }
    URLMonitor monitor(URLRequest("http://127.0.0.1:" + std::to_string(port) + "/1px.jpg"));
    StatusLog log;
    log.attach(monitor);
    monitor.start();
    ASSERT_TRUE(waitForCodes(log, 1));
    EXPECT_EQ(log.codes, (std::vector<std::string>{URLMonitor::UNAVAILABLE}));
}

TEST_F(URLMonitorTest, AHostThatWentAwayAndCameBackIsSeenOnTheKeptConnection) {
    KeptConnectionServer server;
    URLMonitor monitor(URLRequest("http://127.0.0.1:" + std::to_string(server.port()) + "/1px.jpg"));
    monitor.setPollInterval(2000);
    StatusLog log;
    log.attach(monitor);
    monitor.start();
    ASSERT_TRUE(waitForCodes(log, 1));
    EXPECT_EQ(log.codes.back(), URLMonitor::AVAILABLE);
    // The next poll, and time for its reply to reach the monitor (a probe
    // still under way holds the next one back).
    auto poll = [&] {
        // Read before the step, or a request that arrives quickly would already be counted and the
        // wait would see no rise.
        const int before = server.requests();
        app.step(2000);
        const bool asked = testsupport::runUntil(app, [&] { return server.requests() > before; });
        settle(100);
        return asked;
    };
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(poll());
    EXPECT_EQ(server.connections(), 1) << "the probes share one connection";

    server.goAway();
    app.step(2000);
    ASSERT_TRUE(waitForCodes(log, 2));
    EXPECT_EQ(log.codes.back(), URLMonitor::UNAVAILABLE);

    server.comeBack();
    app.step(2000);
    ASSERT_TRUE(waitForCodes(log, 3));
    EXPECT_EQ(log.codes.back(), URLMonitor::AVAILABLE);
    ASSERT_TRUE(poll());
    EXPECT_EQ(server.connections(), 2) << "a new connection once it came back, kept again";
    EXPECT_TRUE(monitor.available());
}
