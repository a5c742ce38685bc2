#pragma once
#include <string>

namespace core {

// Web-analytics settings: the property id and collect endpoint (settings of
// the deployment) and the installation's client id.
class GAConfig {
public:
    GAConfig() = delete;

    // No property is compiled in: a deployment names its own.
    static constexpr const char* TRACKING_ID_SETTING = "ga.tracking_id";
    static constexpr const char* DEFAULT_TRACKING_ID = "";
    // Unless set, hits go to the app's own web service host (the setting
    // "service.host"), under COLLECT_PATH.
    static constexpr const char* COLLECT_URL_SETTING = "ga.collect_url";
    static constexpr const char* COLLECT_PATH = "/collect";
    static constexpr const char* CLIENT_ID_FILE = "cid.txt";

    static std::string getTrackingID();
    static std::string getBaseURL();
    // Read from "data/cid.txt" under the cache root on the first call (made
    // and written when missing or blank), then kept for the run.
    static std::string getClientID();
    // Forgets the id kept in memory (a new run).
    static void reset();
};

}  // namespace core
