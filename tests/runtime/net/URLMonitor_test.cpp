#include <gtest/gtest.h>

#include <atomic>

#include "NetFixture.h"
#include "runtime/events/StatusEvent.h"
#include "runtime/net/URLMonitor.h"

using namespace runtime;

namespace {
struct StatusLog {
    std::vector<std::string> codes;
    void attach(URLMonitor& m) {
        m.addEventListener(StatusEvent::STATUS, Listener::lambda([this](Event& e) {
            codes.push_back(static_cast<StatusEvent&>(e).code());
        }));
    }
};
}  // namespace

class URLMonitorTest : public NetTest {
protected:
    std::atomic<int> replyStatus{200};
    std::atomic<int> heads{0};

    void SetUp() override {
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
