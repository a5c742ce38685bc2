#pragma once
#include <memory>
#include <string>

#include "runtime/events/Event.h"

namespace ane {

// A result of the attribution extension: the type is its status code, the
// data its level text.
class AppsFlyerEvent : public runtime::Event {
public:
    static constexpr const char* INSTALL_CONVERSATION_DATA_LOADED = "installConversionDataLoaded";
    static constexpr const char* INSTALL_CONVERSATION_FAILED = "installConversionFailure";
    static constexpr const char* APP_OPEN_ATTRIBUTION = "appOpenAttribution";
    static constexpr const char* ATTRIBUTION_FAILURE = "attributionFailure";

    AppsFlyerEvent(std::string type, std::string data) : Event(std::move(type)), data(std::move(data)) {}

    std::unique_ptr<runtime::Event> clone() const override { return std::make_unique<AppsFlyerEvent>(type(), data); }

    std::string data;
};

}  // namespace ane
