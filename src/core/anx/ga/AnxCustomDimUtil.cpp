#include "core/anx/ga/AnxCustomDimUtil.h"

#include "core/anx/AnxLinks.h"
#include "core/settings/AppConfig.h"

namespace core {

std::string AnxCustomDimUtil::online() { return AnxLinks::get().isOnline() ? CONNECTION_ONLINE : CONNECTION_OFFLINE; }
std::string AnxCustomDimUtil::platform() { return AppConfig::PLATFORM; }
std::string AnxCustomDimUtil::formFactor() { return AnxLinks::get().formFactor(); }
std::string AnxCustomDimUtil::servicesEnv() { return SERVICES_ENV; }
std::string AnxCustomDimUtil::partnerId() {
    static const std::string id = std::to_string(AppConfig::PARTNER_ID);
    return id;
}
std::string AnxCustomDimUtil::role() {
    auto role = AnxLinks::get().role();
    return role.empty() ? ROLE_OTHER : role;
}

void AnxCustomDimStruct::refreshStaticInfo() { online = AnxCustomDimUtil::online(); }

}  // namespace core
