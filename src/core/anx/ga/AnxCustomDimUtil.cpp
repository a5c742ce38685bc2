/*
 * Reads the custom dimension values from the app's configuration, connection state and user role
 * at the moment of the call.
 */
#include "core/anx/ga/AnxCustomDimUtil.h"

#include "core/AppRoot.h"
#include "core/roles/NetworkStatus.h"
#include "core/roles/UserSession.h"
#include "core/settings/AppConfig.h"
#include "core/settings/AppConfig.h"

namespace core {

std::string AnxCustomDimUtil::online() { return isOnline() ? CONNECTION_ONLINE : CONNECTION_OFFLINE; }
std::string AnxCustomDimUtil::platform() { return AppConfig::PLATFORM; }
std::string AnxCustomDimUtil::formFactor() { return AppConfig::formFactor(); }
std::string AnxCustomDimUtil::servicesEnv() { return SERVICES_ENV; }
std::string AnxCustomDimUtil::partnerId() {
    // Converted on the first call and reused from then on.
    static const std::string id = std::to_string(AppConfig::PARTNER_ID);
    return id;
}
std::string AnxCustomDimUtil::role() {
    auto* user = roles().user;
    auto role = user ? user->role() : "";
    // No user and a user with an empty role both end up as "Other".
    return role.empty() ? ROLE_OTHER : role;
}

void AnxCustomDimStruct::refreshStaticInfo() { online = AnxCustomDimUtil::online(); }

}  // namespace core
