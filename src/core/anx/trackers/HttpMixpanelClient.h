#pragma once
#include "core/anx/trackers/MixpanelClient.h"
#include "core/anx/trackers/TrackerClient.h"

namespace core {

// The product-analytics library on the desktop: events and people updates
// posted as JSON to the endpoint of "trackers.mixpanel_url" (off when
// unset); the distinct id and the super properties live in the "mixpanel"
// store, so they survive restarts.
class HttpMixpanelClient : public MixpanelClient {
public:
    static constexpr const char* URL_SETTING = "trackers.mixpanel_url";
    static constexpr const char* STORE = "mixpanel";

    HttpMixpanelClient();

    std::string distinctId() override;
    void track(const std::string& event, const Json& properties) override;
    void registerSuperProperties(const Json& properties) override;
    void identify(const std::string& distinctId) override;
    void peopleSet(const Json& properties) override;
    void peopleIncrement(const Json& properties) override;

    // The super properties as stored.
    Json superProperties() const;

private:
    void people(const char* operation, const Json& properties);

    TrackerClient _client;
};

}  // namespace core
