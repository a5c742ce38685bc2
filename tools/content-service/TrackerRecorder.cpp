/*
 * Records tracker events in memory and plays a network probe that can be switched off. The
 * handlers run on the server's threads and share the records and two flags under one mutex.
 * Mounting on several servers gives them the same recorder, so switching the probe off on one
 * affects all.
 */
#include "TrackerRecorder.h"

#include <httplib.h>

#include "ContentService.h"

namespace contentservice {

TrackerRecorder::Json TrackerRecorder::recorded() const {
    std::lock_guard lock(_mutex);
    return Json(_records);
}

bool TrackerRecorder::networkUp() const {
    std::lock_guard lock(_mutex);
    return _networkUp;
}

TrackerRecorder::Json TrackerRecorder::record(const std::string& tracker, Json body) {
    std::lock_guard lock(_mutex);
    Json reply = Json::object();
    // Only the first launch report gets conversion data; the flag is set under the same lock, so
    // two simultaneous launches cannot both receive it.
    if (tracker == "appsflyer" && body.value("call", "") == "trackAppLaunch" && !_conversionSent) {
        _conversionSent = true;
        reply["status"] = {{"code", "installConversionDataLoaded"}, {"level", CONVERSION_DATA}};
    }
    // Once the limit is reached, new events are dropped but still answered.
    if (_records.size() < MAX_RECORDS) _records.push_back({{"tracker", tracker}, {"body", std::move(body)}});
    return reply;
}

void TrackerRecorder::mount(httplib::Server& server) {
    server.Get("/1px.jpg", [this](const httplib::Request&, httplib::Response& res) {
        if (!networkUp()) {
            res.status = 503;
            return;
        }
        res.set_content(ContentService::probeImage(), "image/jpeg");
    });
    server.Post("/trackers/network", [this](const httplib::Request& req, httplib::Response& res) {
        {
            // The inner block releases the mutex before networkUp() locks it again; std::mutex is
            // not recursive.
            std::lock_guard lock(_mutex);
            // Anything but "0" switches the probe on, including a missing parameter.
            _networkUp = req.get_param_value("online") != "0";
        }
        res.set_content(Json{{"online", networkUp()}}.dump(), "application/json");
    });
    server.Get("/trackers/recorded", [this](const httplib::Request&, httplib::Response& res) {
        res.set_content(recorded().dump(), "application/json");
    });
    server.Post("/collect", [this](const httplib::Request& req, httplib::Response& res) {
        Json fields = Json::object();
        for (const auto& [name, value] : req.params) fields[name] = value;
        record("collect", std::move(fields));
        res.set_content("", "image/gif");
    });
    server.Post("/trackers/(mixpanel|facebook|appsflyer|appboy)", [this](const httplib::Request& req, httplib::Response& res) {
        // Bounded by the server's payload limit; depth by the parser's own.
        auto body = Json::parse(req.body, nullptr, false);
        if (!body.is_object()) {
            res.status = 400;
            res.set_content(ContentService::errorReply("The body is not a JSON object", 400).dump(), "application/json");
            return;
        }
        res.set_content(record(req.matches[1].str(), std::move(body)).dump(), "application/json");
    });
}

}  // namespace contentservice
