#pragma once
#include <map>
#include <memory>
#include <string>

#include "core/anx/trackers/TrackerClient.h"
#include "runtime/core/LifeToken.h"
#include "runtime/ext/ExtensionContext.h"

namespace core {

// The desktop native side of a marketing extension (install attribution,
// customer engagement): every call is posted to the product's endpoint as
// {"call": name, "args": [...]}, and a reply that holds "status" {code,
// level} becomes a status event of the context, the way the device's
// extension reports results. Calls that read a value answer from a fixed
// table, so a bridge gets the same answer on every run.
class TrackerExtension : public runtime::ExtensionContext {
public:
    using Answers = std::map<std::string, nlohmann::ordered_json>;

    // Makes this the desktop side of an extension id, posting to the
    // endpoint named by a setting. With the setting empty no context is made:
    // the bridge reports itself unsupported and every call has no effect.
    static void registerAs(const std::string& extensionID, const std::string& endpointSetting,
                           std::function<Answers()> answers = nullptr);
    // The attribution and engagement extensions of the app.
    static void registerAppExtensions();

    static constexpr const char* APPSFLYER_URL_SETTING = "trackers.appsflyer_url";
    static constexpr const char* APPBOY_URL_SETTING = "trackers.appboy_url";

    TrackerExtension(const std::string& endpointSetting, Answers answers);

    const TrackerClient& client() const { return _client; }

protected:
    nlohmann::ordered_json handleCall(const std::string& functionName, const runtime::ExtensionArgs& args) override;

private:
    TrackerClient _client;
    Answers _answers;
    runtime::LifeToken _alive;
};

}  // namespace core
