/*
 * Answers at run time what the constants in the class cannot: the identity handed to the runtime,
 * the platform app id and the form factor, which follows the screen height that ViewManager holds.
 * The app id lives in one function-local string that classInit() changes, so callers that read it
 * before that call see the earlier value.
 */
#include "core/settings/AppConfig.h"

#include "core/utils/BitmapUtils.h"

#include <cmath>

#include "core/settings/Settings.h"
#include "core/view/ViewManager.h"

namespace core {

namespace {
std::string& platformAppId() {
    static std::string id = "2";
    return id;
}
}  // namespace

const std::string& AppConfig::PLATFORM_APP_ID() { return platformAppId(); }

void AppConfig::classInit() { platformAppId() = "3"; }

std::string AppConfig::FACEBOOK_SECRET() { return Settings::facebookSecret(); }

std::string AppConfig::appId() { return "com.pivvora.app"; }

std::string AppConfig::formFactorFor(double inches) {
    // NaN fails every comparison, so without this test it would come out as large.
    if (!std::isfinite(inches) || inches <= 0) return AppConfigEnum::FORMFACTOR_UNKNOWN;
    return inches < SMALL_SCREEN_HEIGHT ? AppConfigEnum::FORMFACTOR_SMALL : AppConfigEnum::FORMFACTOR_LARGE;
}

runtime::AppIdentity AppConfig::identity() {
    runtime::AppIdentity id;
    id.title = "Pivvora";
    id.userAgent = std::string("Pivvora/") + APP_VERSION;
    id.folderName = "pivvora";
    id.photoPrefix = "Pivvora";
    // The art's bold font is Comic Neue Bold.
    id.fonts.push_back({BitmapUtils::PRODUCT_FONT, "Comic Neue", 700, false});
    id.packageDir = Settings::get(PACKAGE_DIR_SETTING, "");
    return id;
}

std::string AppConfig::formFactor() { return formFactorFor(ViewManager::SCREEN_HEIGHT); }

}  // namespace core
