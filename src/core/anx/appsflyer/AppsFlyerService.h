#pragma once
#include <memory>
#include <string>

#include "core/roles/Attribution.h"
#include "core/utils/Singleton.h"

namespace ane {
class AppsFlyerEvent;
class AppsFlyerInterface;
}  // namespace ane

namespace core {

// Install attribution: sets the extension up, reports the install, the
// launches and the first book opening, keeps this device's attribution id,
// and turns the install's conversion data into product-analytics super
// properties. Lives for the whole run.
class AppsFlyerService : public Attribution {
public:
    // Build settings of the attribution and push accounts; empty unless the
    // deployment sets them.
    static constexpr const char* DEVELOPER_KEY_SETTING = "appsflyer.developer_key";
    static constexpr const char* PUSH_PROJECT_SETTING = "push.project_number";

    explicit AppsFlyerService(SingletonKey<AppsFlyerService>);
    ~AppsFlyerService() override;

    static AppsFlyerService& getInstance();
    static bool instantiated();
    // Only for tests: the app never destroys it.
    static void destroySingleton();

    void sendTrackingWithEvent(const std::string& name, const std::string& value = "");
    void trackBookOpen();
    // The extension's own launch report.
    void trackInstall();

    const std::string& appsflyerID() const { return _appsflyerID; }
    std::string attributionId() override { return _appsflyerID; }

    // The conversion data's effect: "Non-organic" registers its media source
    // and campaign, "Organic" registers "Organic" for both, anything else
    // (or text that is not a JSON object) nothing.
    static void applyConversionData(const std::string& data);

private:
    void setUp();
    void onConversionData(ane::AppsFlyerEvent& event);

    std::unique_ptr<ane::AppsFlyerInterface> _bridge;
    std::string _appsflyerID;

    static std::unique_ptr<AppsFlyerService>& slot();
};

}  // namespace core
