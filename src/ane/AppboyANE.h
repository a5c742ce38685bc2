#pragma once
#include <optional>
#include <string>
#include <vector>

#include "ane/ExtensionBridge.h"
#include "runtime/core/Singleton.h"

namespace ane {

// The bridge to the customer-engagement service: its session and user id.
class AppboyANE final : public SingletonBridge<AppboyANE> {
public:
    static constexpr const char* EXTENSION_ID = "com.pivvora.ane.AppboyANE";
    static constexpr const char* LOG_EVENT = "LOG";
    static constexpr const char* ERROR_EVENT = "ERROR";
    static constexpr const char* STATUS_EVENT = "STATUS";
    static constexpr const char* ANALYTICS_EVENT = "ANALYTICS";

    explicit AppboyANE(runtime::SingletonKey<AppboyANE>);
    static AppboyANE& getInstance();

    // initArgs: a list of texts, or none.
    std::optional<std::string> openAppboySession(const std::optional<std::vector<std::string>>& initArgs = std::nullopt);
    std::optional<std::string> setUserID(const std::vector<std::string>& args);
};

}  // namespace ane
