#pragma once
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "core/anx/trackers/AppEventLog.h"
#include "core/utils/Singleton.h"

namespace core {

// Mirrors product-analytics events to the social network's app-event log,
// every value as text. Events that cannot be logged are dropped silently.
class FacebookTracker {
public:
    using Json = nlohmann::ordered_json;

    explicit FacebookTracker(SingletonKey<FacebookTracker>);

    static FacebookTracker& getInstance();
    static bool instantiated();
    static void destroySingleton();

    // data: an object of properties, or none.
    void trackEvent(const std::string& name, const std::optional<Json>& data = std::nullopt);

    // A property's value as a parameter: numbers in decimal, lists joined
    // with ",", booleans "true" or "false".
    static std::string parameterText(const Json& value);

    // The app-event log in use (the desktop's HTTP log unless replaced).
    void setLog(std::unique_ptr<AppEventLog> log) { _log = std::move(log); }

private:
    static std::unique_ptr<FacebookTracker>& slot();
    std::unique_ptr<AppEventLog> _log;
};

}  // namespace core
