#pragma once
#include <mutex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace httplib {
class Server;
}

namespace contentservice {

// What the app's trackers send, kept for tests in arrival order:
//
//   POST /collect                      a web-analytics hit (form fields)
//   POST /trackers/NAME                a tracker's JSON event (mixpanel,
//                                      facebook, appsflyer, appboy)
//   GET  /trackers/recorded            [{"tracker", "body"}, ...]
//   POST /trackers/network?online=0|1  the network probe fails (503) while 0
//
// The attribution extension's first launch report is answered with the
// install's conversion data, as the real service reports it.
class TrackerRecorder {
public:
    using Json = nlohmann::ordered_json;

    static constexpr std::size_t MAX_RECORDS = 20000;
    static constexpr const char* CONVERSION_DATA =
        R"({"af_status":"Non-organic","media_source":"sample_library","campaign":"bedtime_stories"})";

    // Mount before the content service: the probe route here answers first.
    void mount(httplib::Server& server);

    Json recorded() const;
    bool networkUp() const;

private:
    // The reply body for a tracker's event.
    Json record(const std::string& tracker, Json body);

    mutable std::mutex _mutex;
    std::vector<Json> _records;
    bool _networkUp = true;
    bool _conversionSent = false;
};

}  // namespace contentservice
