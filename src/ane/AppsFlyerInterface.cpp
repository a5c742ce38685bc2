/*
 * Passes attribution calls to the native side and turns its status events into AppsFlyerEvent
 * objects for this bridge's own listeners. The status subscription is made late, by the first call
 * that expects conversion results, and lasts as long as the bridge.
 */
#include "ane/AppsFlyerInterface.h"

#include "ane/AppsFlyerEvent.h"
#include "runtime/ext/StatusEvent.h"

namespace ane {

// The last flag turns off the base class's re-sending, since onStatus here sends its own event
// type instead.
AppsFlyerInterface::AppsFlyerInterface()
    : ExtensionBridge({EXTENSION_ID, "AppsFlyerInterface", nullptr, true, false}) {}

void AppsFlyerInterface::listenToStatus() {
    // Two methods come here, and the flag keeps them to one subscription. Without a context it
    // stays false.
    if (_listening || !getContext()) return;
    _listening = true;
    // Needs no matching removal here: the base destructor takes this bridge's listeners off the
    // context.
    getContext()->addEventListener(runtime::StatusEvent::STATUS, runtime::Listener::member(this, &AppsFlyerInterface::onStatus));
}

void AppsFlyerInterface::onStatus(runtime::StatusEvent& event) {
    // The status code becomes the event type, so code "appOpenAttribution" reaches those listening
    // for APP_OPEN_ATTRIBUTION.
    AppsFlyerEvent result(event.code(), event.level());
    dispatchEvent(result);
}

void AppsFlyerInterface::setDeveloperKey(const std::string& key, const std::string& appId) {
    callNative("setDeveloperKey", {key, appId});
}

void AppsFlyerInterface::registerConversionListener() {
    // Subscribes before the call, so a status sent while the call runs is not missed.
    listenToStatus();
    callNative("registerConversionListener");
}

void AppsFlyerInterface::setGCMProjectNumber(const std::string& id) { callNative("setGCMProjectNumber", {id}); }

// Also empty when the call fails or answers with something other than text.
std::string AppsFlyerInterface::getAppsFlyerUID() { return callNative("getAppsFlyerUID").value_or(""); }

void AppsFlyerInterface::setAppUserId(const std::string& appUserId) { callNative("setAppUserId", {appUserId}); }

void AppsFlyerInterface::setCurrency(const std::string& currency) { callNative("setCurrency", {currency}); }

void AppsFlyerInterface::setCollectAndroidID(bool collect) { callNative("setCollectAndroidID", {collect}); }

void AppsFlyerInterface::setCollectIMEI(bool collect) { callNative("setCollectIMEI", {collect}); }

void AppsFlyerInterface::trackEvent(const std::string& eventName, const std::string& json) {
    callNative("trackEvent", {eventName, json});
}

void AppsFlyerInterface::trackAppLaunch() { callNative("trackAppLaunch"); }

void AppsFlyerInterface::registerUninstall(const std::string& deviceToken) { callNative("registerUninstall", {deviceToken}); }

void AppsFlyerInterface::getConversionData() {
    listenToStatus();
    callNative("getConversionData");
}

void AppsFlyerInterface::setAndroidIdData(const std::string& text) { callNative("setAndroidIdData", {text}); }

void AppsFlyerInterface::setImeiData(const std::string& text) { callNative("setImeiData", {text}); }

void AppsFlyerInterface::setDebug(bool debug) { callNative("setDebug", {debug}); }

void AppsFlyerInterface::handlePushNotification(const std::string& text) { callNative("handlePushNotification", {text}); }

std::string AppsFlyerInterface::getAdvertiserId() { return callNative("getAdvertiserId").value_or(""); }

bool AppsFlyerInterface::getAdvertiserIdEnabled() {
    // A non-text answer (the boolean) is read from the context directly.
    if (!getContext()) return false;
    // Going round callNative means catching here what the native call throws; the failure is not
    // logged.
    try {
        auto answer = getContext()->call("getAdvertiserIdEnabled");
        // The type is tested first because get<bool>() throws on other types; a text "true"
        // therefore counts as false.
        return answer.is_boolean() && answer.get<bool>();
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace ane
