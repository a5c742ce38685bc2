#pragma once
#include "core/anx/trackers/AppEventLog.h"
#include "core/anx/trackers/TrackerClient.h"

namespace core {

// The social network's app-event log on the desktop: each event posted as
// {"event", "parameters"} to the endpoint of "trackers.facebook_url" (off
// when unset).
class HttpAppEventLog : public AppEventLog {
public:
    static constexpr const char* URL_SETTING = "trackers.facebook_url";

    HttpAppEventLog() : _client(URL_SETTING) {}
    void logEvent(const std::string& name, const std::map<std::string, std::string>& parameters) override;

private:
    TrackerClient _client;
};

}  // namespace core
