/*
 * Opens the engagement session and sets its user id by forwarding both to the native side, on a
 * bridge made at first use.
 */
#include "ane/AppboyANE.h"

namespace ane {

AppboyANE::AppboyANE(runtime::SingletonKey<AppboyANE>)
    : SingletonBridge({EXTENSION_ID, "AppboyANE", "not available on this platform: in-app messages stay off", true, true}) {}

AppboyANE& AppboyANE::getInstance() {
    auto& s = slot();
    if (!s) {
        s = std::make_unique<AppboyANE>(runtime::SingletonKey<AppboyANE>{});
        attachMade("AppboyANE");
    }
    return *s;
}

std::optional<std::string> AppboyANE::openAppboySession(const std::optional<std::vector<std::string>>& initArgs) {
    // No list goes over as JSON null, an empty list as an empty array, so the two stay distinct.
    return callNative("openAppboySession", {initArgs ? nlohmann::ordered_json(*initArgs) : nlohmann::ordered_json()});
}

std::optional<std::string> AppboyANE::setUserID(const std::vector<std::string>& args) {
    return callNative("setUserID", {args});
}

}  // namespace ane
