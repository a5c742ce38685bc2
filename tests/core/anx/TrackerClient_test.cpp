/*
 * Posts events to a local TLS server and checks that they queue, are retried and leave in order.
 * The handler records each event name under the mutex and answers 503 or 200 by the failing flag,
 * while tests advance the clock by the retry interval and wait for the client to go idle.
 */
#include <atomic>
#include <mutex>

#include "AnxTestSupport.h"
#include "core/anx/trackers/TrackerClient.h"
#include "core/models/services/CoreService.h"
#include "support/LocalHttpServer.h"

using namespace core;
using Json = nlohmann::ordered_json;

namespace {

class TrackerClientTest : public anxtest::AnxTest {
protected:
    TrackerClientTest() {
        server.server().Post("/events", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard<std::mutex> lock(mutex);
            // Recorded before the status is chosen, so refused attempts count in received() too.
            bodies.push_back(Json::parse(req.body, nullptr, false).value("event", "?"));
            res.status = failing ? 503 : 200;
            res.set_content(R"({"status":{"code":"done","level":"1"}})", "application/json");
        });
        server.start();
        Settings::set(CoreService::CA_FILE_SETTING, server.certificateFile());
        Settings::set("trackers.test_url", server.url("/events"));
    }
    // The handler uses members that are destroyed before the server, so it has to stop first.
    ~TrackerClientTest() override { server.stop(); }

    std::vector<std::string> received() {
        std::lock_guard<std::mutex> lock(mutex);
        return bodies;
    }
    // The count alone could be reached while the last reply is still being handled.
    bool settle(TrackerClient& client, std::size_t n) {
        return wait([&] { return received().size() >= n && !client.busy(); });
    }

    testsupport::LocalHttpServer server{testsupport::LocalHttpServer::Tls::SelfSigned};
    std::mutex mutex;
    std::vector<std::string> bodies;
    std::atomic<bool> failing{false};
};

TEST_F(TrackerClientTest, EventsWaitOutTheOfflineAndAFailureThenLeaveInOrder) {
    TrackerClient client("trackers.test_url");
    ASSERT_TRUE(client.enabled());
    network.isOnline = false;
    std::vector<Json> replies;
    client.post({{"event", "a"}}, [&](const Json& reply) { replies.push_back(reply); });
    client.post({{"event", "b"}});
    advance(TrackerClient::RETRY_MS * 3);
    EXPECT_TRUE(received().empty()) << "nothing leaves while offline";
    EXPECT_EQ(client.waiting(), 2u);

    // Back online, but the endpoint refuses: the first event is tried again.
    network.isOnline = true;
    failing = true;
    advance(TrackerClient::RETRY_MS);
    ASSERT_TRUE(settle(client, 1));
    // One request arrived, yet both events wait: b is not sent ahead of the refused a.
    EXPECT_EQ(client.waiting(), 2u);
    failing = false;
    advance(TrackerClient::RETRY_MS);
    // Three in all: the refused a, the a that got through, and b.
    ASSERT_TRUE(settle(client, 3));
    EXPECT_EQ(received(), (std::vector<std::string>{"a", "a", "b"}));
    EXPECT_EQ(client.waiting(), 0u);
    ASSERT_EQ(replies.size(), 1u) << "a reply is handed on once, for the post that got through";
    EXPECT_EQ(replies[0]["status"]["code"], "done");

    // Online and idle: an event leaves at once.
    client.post({{"event", "c"}});
    ASSERT_TRUE(settle(client, 4));
    EXPECT_EQ(received().back(), "c");
}

}  // namespace
