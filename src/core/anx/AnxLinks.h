#pragma once
#include <memory>
#include <optional>
#include <string>

namespace core {

// The one place where the analytics code reaches the rest of the app: the
// network monitor, the user, the catalogue, the build configuration and the
// Android helper. Each method stands for one call on one of them; tests
// install a subclass to steer and watch analytics.
class AnxLinks {
public:
    virtual ~AnxLinks() = default;

    static AnxLinks& get();
    // Installs links (nullptr restores the defaults).
    static void use(std::unique_ptr<AnxLinks> links);

    virtual bool isOnline();                 // NetworkMonitor.isOnline
    virtual std::string appId();             // AppConfig.appId
    virtual std::string formFactor();        // AppConfig.formFactor
    virtual std::string deviceName();        // the platform's OS name and version
    // The user (UserProfileImpl).
    virtual std::string role();
    virtual bool isSignedIn();
    virtual bool accountComplete();
    virtual std::string apiKey();
    virtual std::string userName();
    virtual std::string userID();
    virtual std::string sessionId();
    // The catalogue (PivvoraService).
    virtual std::string storySlug();
    virtual std::string categorySlug();
    // The version of the catalogue story with this slug; none without one.
    virtual std::optional<int> storyVersion(const std::string& slug);
    virtual std::string reportingURL();      // appBundleData.reportingURL
    virtual std::string cbs();               // appBundleData.cbs
    // The trackers' device ids.
    virtual std::string distinctId() { return ""; }   // MixpanelTracker.getDistinctId
    virtual std::string appsflyerID() { return ""; }  // AppsFlyerService.appsflyerID
    // AndroidService.sendAnalytic: hands one serialised report to the helper.
    virtual void sendAnalytic(const std::string& request);
    // Whether the web-analytics native extension is usable on this device.
    virtual bool gaExtensionSupported() { return false; }
};

}  // namespace core
