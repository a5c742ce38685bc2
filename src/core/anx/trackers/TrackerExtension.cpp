/*
 * Answers extension calls from a fixed table, or posts them as JSON through a TrackerClient.
 * registerAs installs a factory that makes a context only if the endpoint setting is filled in.
 * Since a posted call returns null at once, whatever the server has to say comes back later as a
 * status event.
 */
#include "core/anx/trackers/TrackerExtension.h"

#include "core/settings/Settings.h"
#include "core/utils/EncryptionUtils.h"
#include "runtime/ext/ExtensionRegistry.h"
#include "runtime/store/SharedObject.h"

namespace core {

namespace {
// The device's attribution id, made once and kept across launches.
nlohmann::ordered_json attributionDeviceId() {
    auto store = runtime::SharedObject::getLocal("attribution");
    if (auto id = store->getText("deviceId"); id && !id->empty()) return *id;
    auto id = EncryptionUtils::generateUuid();
    store->set("deviceId", id);
    store->flush();
    return id;
}
}  // namespace

TrackerExtension::TrackerExtension(const std::string& endpointSetting, Answers answers)
    : _client(endpointSetting), _answers(std::move(answers)) {}

void TrackerExtension::registerAs(const std::string& extensionID, const std::string& endpointSetting,
                                  std::function<Answers()> answers) {
    runtime::ExtensionRegistry::getInstance().registerExtension(
        extensionID, [endpointSetting, answers](const std::string&) -> std::shared_ptr<runtime::ExtensionContext> {
            // Checked each time a context is asked for, not at registration, so the setting may be
            // filled in later.
            if (Settings::get(endpointSetting, "").empty()) return nullptr;
            return std::make_shared<TrackerExtension>(endpointSetting, answers ? answers() : Answers{});
        });
}

void TrackerExtension::registerAppExtensions() {
    // The lambda delays attributionDeviceId until a context is made, so registering alone creates
    // no id.
    registerAs("com.pivvora.ane.AppsFlyer", APPSFLYER_URL_SETTING,
               [] { return Answers{{"getAppsFlyerUID", attributionDeviceId()}, {"getAdvertiserIdEnabled", false}}; });
    registerAs("com.pivvora.ane.AppboyANE", APPBOY_URL_SETTING);
}

nlohmann::ordered_json TrackerExtension::handleCall(const std::string& functionName, const runtime::ExtensionArgs& args) {
    // A fixed answer ends the call here; nothing is posted.
    if (auto it = _answers.find(functionName); it != _answers.end()) return it->second;
    nlohmann::ordered_json body{{"call", functionName}, {"args", nlohmann::ordered_json::array()}};
    for (const auto& a : args) body["args"].push_back(a);
    auto alive = _alive.watch();
    _client.post(std::move(body), [this, alive](const nlohmann::ordered_json& reply) {
        // alive is tested first, as disposed() may be called only on an object that still exists.
        if (!alive.lock() || disposed() || !reply.is_object()) return;
        auto status = reply.find("status");
        if (status == reply.end() || !status->is_object()) return;
        // A missing code, or one that is not a string, becomes empty, and the check below then
        // dispatches nothing. A reply {status:{code:READY,level:3}} dispatches READY with the text
        // 3.
        auto code = status->value("code", nlohmann::ordered_json()).is_string() ? (*status)["code"].get<std::string>() : "";
        auto level = status->find("level");
        if (code.empty() || level == status->end()) return;
        // A level that is an object is handed on as its JSON text.
        dispatchStatus(code, level->is_string() ? level->get<std::string>() : level->dump());
    });
    return nullptr;
}

}  // namespace core
