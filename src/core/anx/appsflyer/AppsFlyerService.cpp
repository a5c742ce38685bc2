/*
 * Connects the app to the install-attribution extension. Creating the instance runs the whole
 * set-up: listeners first, then the account settings, then the ids and collection options. Later
 * the extension's conversion event brings a JSON text, whose source and campaign are registered
 * with the product-analytics tracker.
 */
#include "core/anx/appsflyer/AppsFlyerService.h"

#include <nlohmann/json.hpp>

#include "ane/AppsFlyerEvent.h"
#include "ane/AppsFlyerInterface.h"
#include "core/anx/trackers/MixpanelTracker.h"
#include "core/settings/Settings.h"
#include "runtime/core/Log.h"
#include "runtime/core/Attachments.h"

namespace core {

std::unique_ptr<AppsFlyerService>& AppsFlyerService::slot() {
    static std::unique_ptr<AppsFlyerService> instance;
    return instance;
}

AppsFlyerService::AppsFlyerService(SingletonKey<AppsFlyerService>) { setUp(); }

// Defined here because the header only declares AppsFlyerInterface, and the unique_ptr needs the
// full type to delete it.
AppsFlyerService::~AppsFlyerService() = default;

AppsFlyerService& AppsFlyerService::getInstance() {
    auto& s = slot();
    if (!s) {
        // The slot is filled only after the constructor, and so setUp, has returned. Code that
        // setUp calls must not call getInstance, which would find the slot empty and start a
        // second construction.
        s = std::make_unique<AppsFlyerService>(SingletonKey<AppsFlyerService>());
        // Attached as Attribution; the detach in destroySingleton has to name the same type.
        runtime::Attachments::attach<Attribution>(s.get(), "Attribution", destroySingleton, runtime::Attachments::Ends::withTheProcess);
    }
    return *s;
}

bool AppsFlyerService::instantiated() { return slot() != nullptr; }

void AppsFlyerService::destroySingleton() {
    auto& s = slot();
    if (!s) return;
    runtime::Attachments::detach<Attribution>(s.get());
    s.reset();
}

void AppsFlyerService::setUp() {
    _bridge = std::make_unique<ane::AppsFlyerInterface>();
    _bridge->registerConversionListener();
    _bridge->addEventListener(ane::AppsFlyerEvent::INSTALL_CONVERSATION_DATA_LOADED,
                              runtime::Listener::member(this, &AppsFlyerService::onConversionData));
    // Failures and open attributions are heard and change nothing.
    for (const char* ignored : {ane::AppsFlyerEvent::INSTALL_CONVERSATION_FAILED, ane::AppsFlyerEvent::APP_OPEN_ATTRIBUTION,
                                ane::AppsFlyerEvent::ATTRIBUTION_FAILURE})
        _bridge->addEventListener(ignored, runtime::Listener::function(this, ignored, [](runtime::Event&) {}));
    _bridge->setDeveloperKey(Settings::get(DEVELOPER_KEY_SETTING, ""), "");
    _bridge->setGCMProjectNumber(Settings::get(PUSH_PROJECT_SETTING, ""));
    // The product-analytics tracker exists by now: its id is this install's user id.
    const std::string distinctId = MixpanelTracker::getInstance().getDistinctId();
    // Read once here; appsflyerID and attributionId return this copy and don't ask the extension
    // again.
    _appsflyerID = _bridge->getAppsFlyerUID();
    _bridge->setAppUserId(distinctId);
    _bridge->setCurrency("USD");
    _bridge->setCollectAndroidID(true);
    _bridge->setCollectIMEI(true);
}

void AppsFlyerService::sendTrackingWithEvent(const std::string& name, const std::string& value) {
    _bridge->trackEvent(name, value);
}

// Each call sends an event, as nothing here remembers an earlier opening.
void AppsFlyerService::trackBookOpen() { sendTrackingWithEvent("Book Open"); }

void AppsFlyerService::trackInstall() { _bridge->trackAppLaunch(); }

void AppsFlyerService::onConversionData(ane::AppsFlyerEvent& event) { applyConversionData(event.data); }

void AppsFlyerService::applyConversionData(const std::string& data) {
    // Conversion data comes from outside: a bounded, flat JSON object only.
    if (data.size() > 64 * 1024) return;
    // The last argument turns exceptions off: malformed text yields a discarded value, which is
    // not an object and so ends at the check below.
    auto parsed = nlohmann::ordered_json::parse(data, nullptr, false);
    if (!parsed.is_object()) {
        runtime::logLine("[AppsFlyerService] conversion data is not a JSON object; ignored");
        return;
    }
    // A missing key or a value that is not a string, such as a null campaign, reads as empty text
    // instead of throwing.
    auto text = [&](const char* key) {
        auto it = parsed.find(key);
        return it != parsed.end() && it->is_string() ? it->get<std::string>() : std::string();
    };
    // The match is exact, so "organic" in lower case registers nothing. A "Non-organic" status
    // with source "x" and no campaign registers "x" and an empty text.
    const std::string status = text("af_status");
    if (status == "Non-organic")
        MixpanelTracker::getInstance().registerAppsFlyerProperties(text("media_source"), text("campaign"));
    else if (status == "Organic")
        MixpanelTracker::getInstance().registerAppsFlyerProperties("Organic", "Organic");
}

}  // namespace core
