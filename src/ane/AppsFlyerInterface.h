#pragma once
#include <optional>
#include <string>

#include "ane/ExtensionBridge.h"

namespace runtime {
class StatusEvent;
}

namespace ane {

// The bridge to the install-attribution extension. Each operation calls the
// native operation of the same name; every status event of the extension
// comes back as an AppsFlyerEvent.
class AppsFlyerInterface final : public ExtensionBridge {
public:
    static constexpr const char* EXTENSION_ID = "com.pivvora.ane.AppsFlyer";

    AppsFlyerInterface();

    void setDeveloperKey(const std::string& key, const std::string& appId);
    void registerConversionListener();
    void setGCMProjectNumber(const std::string& id);
    // The device's attribution id; empty without a native side.
    std::string getAppsFlyerUID();
    void setAppUserId(const std::string& appUserId);
    void setCurrency(const std::string& currency);
    void setCollectAndroidID(bool collect);
    void setCollectIMEI(bool collect);
    void trackEvent(const std::string& eventName, const std::string& json);
    void trackAppLaunch();
    // Forwarded as they are; the app does not use them.
    void registerUninstall(const std::string& deviceToken);
    void getConversionData();
    void setAndroidIdData(const std::string& text);
    void setImeiData(const std::string& text);
    void setDebug(bool debug);
    void handlePushNotification(const std::string& text);
    std::string getAdvertiserId();
    bool getAdvertiserIdEnabled();

private:
    void listenToStatus();
    void onStatus(runtime::StatusEvent& event);

    bool _listening = false;
};

}  // namespace ane
