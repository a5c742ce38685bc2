/*
 * Rebuilds the sorted parameter map as a JSON object and queues it with the event name on its
 * TrackerClient.
 */
#include "core/anx/trackers/HttpAppEventLog.h"

namespace core {

void HttpAppEventLog::logEvent(const std::string& name, const std::map<std::string, std::string>& parameters) {
    TrackerClient::Json params = TrackerClient::Json::object();
    for (const auto& [k, v] : parameters) params[k] = v;
    _client.post({{"event", name}, {"parameters", std::move(params)}});
}

}  // namespace core
