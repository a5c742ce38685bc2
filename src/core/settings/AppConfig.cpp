#include "core/settings/AppConfig.h"

namespace core {

namespace {
std::string& platformAppId() {
    static std::string id = "2";
    return id;
}
}  // namespace

const std::string& AppConfig::PLATFORM_APP_ID() { return platformAppId(); }

void AppConfig::classInit() { platformAppId() = "3"; }

}  // namespace core
