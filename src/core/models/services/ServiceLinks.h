#pragma once
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "story/events/AnalyticsEventVO.h"

namespace core {

// The one place where the web-service layer (CoreService, the data cache and
// URLLoaderExt) reaches parts of the app that are built elsewhere: the
// application controller, the screen manager, the user singleton, the
// reporting tracker and the catalogue. Each method stands for one call on one
// of them. Until a part is wired its method keeps a neutral default here (the
// answer of an online app with no indicator showing and an anonymous user);
// wiring a part means filling in its method below, nowhere else. Tests
// install a subclass to steer and watch the services.
class ServiceLinks {
public:
    virtual ~ServiceLinks() = default;

    // The links in use; the defaults until use() installs others.
    static ServiceLinks& get();
    // Installs links (nullptr restores the defaults).
    static void use(std::unique_ptr<ServiceLinks> links);

    // The story engine's version text (StoryController.VERSION).
    static constexpr const char* STORY_ENGINE_VERSION = "4.04.00";

    virtual bool inOfflineMode();                                  // AppController.inOfflineMode
    virtual bool isLoaderShowing();                                // ViewManager.isLoaderShowing
    virtual void setUserCountry(const std::string& country);       // UserProfileImpl.setCountry
    virtual void setReportingCountry(const std::string& country);     // CouchbaseTracker.setCountry
    virtual std::string getUserName();                             // UserProfileImpl.getUserName
    virtual std::string appBundleCbs() { return ""; }              // PivvoraService.appBundleData.cbs
    virtual void sendAnalytics(const story::AnalyticsEventVO& event);     // AnxController.sendData
    virtual void trackAppLaunch() {}                               // AnxAdditionsController.trackAppLaunch
    virtual void registerSuperProperties(const nlohmann::ordered_json& properties) {}  // MixpanelTracker.registerSuperProperties
    // ModalAndCopyDTO.getOnboardingInfo: the onboarding configuration in use,
    // as the stored object (changes reach the cache). Until the dialogs are
    // wired, the cached default configuration.
    virtual std::shared_ptr<nlohmann::ordered_json> onboardingInfo();
};

}  // namespace core
