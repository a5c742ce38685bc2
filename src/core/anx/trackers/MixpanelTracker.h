#pragma once
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "core/anx/trackers/MixpanelClient.h"
#include "core/roles/ProductAnalytics.h"
#include "core/utils/Singleton.h"

namespace core {

class KidInfo;

// Product analytics: events with the supplemental and super properties,
// people properties and the identification of the user once per login.
// Every tracked event is mirrored to the social network. Lives for the
// whole run.
class MixpanelTracker : public ProductAnalytics {
public:
    using Json = nlohmann::ordered_json;

    static constexpr const char* APP_LAUNCHES = "App Launches";
    static constexpr const char* STORY_PLAYS = "Story Plays";
    static constexpr const char* UNIQUE_STORY_PLAYS = "Unique Story Plays";
    static constexpr const char* KID_INFO_SUBMITTED = "Age & Gender Submitted";
    static constexpr const char* LAST_LOGIN = "$last_login";

    explicit MixpanelTracker(SingletonKey<MixpanelTracker>);

    static MixpanelTracker& getInstance();
    static bool instantiated();
    // Only for tests: the app never destroys it.
    static void destroySingleton();

    std::string getDistinctId() { return _client->distinctId(); }
    // properties: an object, or none.
    void trackEvent(const std::string& name, const std::optional<Json>& properties = std::nullopt);
    void trackScreenView(const std::string& screenName);
    void trackKidInfoSent(const KidInfo& kid);
    void login();
    void logout() override;
    void peopleSet(const std::string& name, const Json& value);
    void peopleIncrement(const std::string& name);
    void registerSuperProperties(const Json& properties) override;
    void registerAppsFlyerProperties(const std::string& sourceID, const std::string& campaign);

    std::string distinctId() override { return getDistinctId(); }
    bool peopleInitialized() const { return _peopleInitialized; }

    // The runtime's default text of a local date: "Mon Dec 28 01:02:03 GMT+0100 2026".
    static std::string dateText(double epochMs);

    // The library in use (the desktop's HTTP client unless replaced).
    void setClient(std::unique_ptr<MixpanelClient> client) { _client = std::move(client); }

private:
    static std::unique_ptr<MixpanelTracker>& slot();

    std::unique_ptr<MixpanelClient> _client;
    bool _peopleInitialized = false;
};

}  // namespace core
