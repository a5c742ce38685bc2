#pragma once
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "core/roles/TrackerHub.h"
#include "core/utils/Singleton.h"
#include "runtime/core/LifeToken.h"

namespace core {

class GenericDataEvent;

// The tracker hub: turns the analytics announcements, end-page choices,
// sign-ins, the first book opening and story downloads into events of
// product analytics, attribution and the reporting server, and reports the
// install (once ever) and the launch (once per hub). Made at every start-up,
// destroyed by a full reset; the persistent flags keep one-shot events sent.
class AnxAdditionsController : public TrackerHub, public runtime::LifeToken {
public:
    using Json = nlohmann::ordered_json;

    explicit AnxAdditionsController(SingletonKey<AnxAdditionsController>);
    ~AnxAdditionsController() override;

    static AnxAdditionsController& getInstance();
    static bool instantiated();
    // Removes the hub's listeners and drops it.
    static void destroySingleton();

    void trackAppLaunch() override;
    void setReferrer(const std::string& referrer) override;
    // The last app-level trigger; it outlives the hub.
    static const std::string& referrer();

    // Adds the supplemental properties of product events (and returns them).
    static Json& getSupplementalData(Json& properties);
    // Adds those of social app events.
    static Json& getSupplementalDataFB(Json& properties);

    // Whether a screen name (or one part of it) names an onboarding screen.
    static bool isOnboardingScreen(const std::string& name);

private:
    void listen();
    void onScreenView(GenericDataEvent& event);
    void onAppEvent(GenericDataEvent& event);
    void onEndScreenAction(GenericDataEvent& event);
    void onLoginSuccess(GenericDataEvent& event);
    void onBookInitialized(GenericDataEvent& event);
    void onStoryAssetsLoaded(GenericDataEvent& event);
    // story_type, story_slug and category of the current story; null without one.
    static Json currentStoryProperties();

    bool _launchTracked = false;

    static std::unique_ptr<AnxAdditionsController>& slot();
    static std::string& referrerText();
};

}  // namespace core
