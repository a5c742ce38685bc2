#pragma once
#include <deque>
#include <functional>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "runtime/core/LifeToken.h"

namespace runtime {
class Timer;
}

namespace core {

class URLLoaderExt;

// The desktop stand-in for a marketing product's client library: each event
// is a JSON object posted to the product's endpoint, named by a setting and
// off while the setting is empty. Posts leave one at a time in the order
// they were made; while the device is offline, or after a failed post, they
// wait and go on being tried every few seconds, so nothing is lost to a
// dropped connection. Only https endpoints are used.
class TrackerClient {
public:
    using Json = nlohmann::ordered_json;
    // The parsed reply of a post that got one (an object), else null.
    using Reply = std::function<void(const Json& reply)>;

    static constexpr std::size_t MAX_WAITING = 500;
    static constexpr double RETRY_MS = 2000;
    static constexpr double POST_TIMEOUT = 9;
    static constexpr std::size_t MAX_REPLY_BYTES = 64 * 1024;

    explicit TrackerClient(std::string endpointSetting);
    ~TrackerClient();
    TrackerClient(const TrackerClient&) = delete;
    TrackerClient& operator=(const TrackerClient&) = delete;

    // The endpoint in use: the setting's value when it is an https address,
    // else empty (the client is off).
    std::string endpoint() const;
    bool enabled() const { return !endpoint().empty(); }

    // Queues one event; dropped when the client is off. At most MAX_WAITING
    // wait; past that the oldest goes.
    void post(Json body, Reply reply = nullptr);

    std::size_t waiting() const { return _waiting.size(); }
    bool busy() const { return _loader != nullptr; }

private:
    struct Item {
        Json body;
        Reply reply;
    };
    void pump();
    void onDone(bool ok, const std::string& body);
    void scheduleRetry();

    std::string _setting;
    std::deque<Item> _waiting;
    std::shared_ptr<URLLoaderExt> _loader;
    std::unique_ptr<runtime::Timer> _retry;
    runtime::LifeToken _alive;
};

}  // namespace core
