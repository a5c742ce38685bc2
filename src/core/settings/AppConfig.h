#pragma once
#include <string>

#include "core/settings/AppConfigEnum.h"
#include "runtime/core/AppIdentity.h"

namespace core {

// Facts fixed when the app is built: its versions, the partner edition and
// platform numbers it reports to the web service, the platform name, the
// debug switch, the release kind and the social-network application; and two
// answers computed at run time, the application id and the form factor.
class AppConfig {
public:
    AppConfig() = delete;

    static constexpr const char* APP_VERSION = "4.4";
    static constexpr const char* DISPLAY_VERSION = "4.4.0.0";
    static constexpr const char* ANX_APP_VERSION = "4.4.0.0*";
    // A debug build: one made without NDEBUG (CMAKE_BUILD_TYPE Debug).
#ifdef NDEBUG
    static constexpr bool DEBUG_MODE = false;
#else
    static constexpr bool DEBUG_MODE = true;
#endif
    // The partner edition; web-service requests carry it only when above 0.
    static constexpr int PARTNER_ID = AppConfigEnum::PARTNER_ID_GOOGLE;
    static constexpr const char* PLATFORM = "android";
    // The social-network application id.
    static constexpr const char* FACEBOOK_APP_ID = "1482736501823344";
    // The social-network application secret: the setting "facebook.secret".
    static std::string FACEBOOK_SECRET();

    // The setting naming the app package's folder; unset, the package is the
    // folder "assets" next to the program.
    static constexpr const char* PACKAGE_DIR_SETTING = "package.dir";
    // What the runtime shows of the app: title, user agent, folder names,
    // photo prefix and package.
    static runtime::AppIdentity identity();

    // The platform app id sent as `app_id`: "2" as declared, "3" once
    // classInit() has run at start-up.
    static const std::string& PLATFORM_APP_ID();

    static void classInit();

    // The application id the platform reports for the installed app.
    static std::string appId();
    // "small" below 4.25 inches of screen height, "large" from there, and
    // "unknown" before the screen manager's first layout.
    static std::string formFactor();
    static bool formFactorIsSmall() { return formFactor() == AppConfigEnum::FORMFACTOR_SMALL; }
    // A form factor from a screen height in inches.
    static std::string formFactorFor(double screenHeightInches);

    static constexpr bool releaseIsAppStore() { return true; }
    static constexpr bool releaseIsAdHoc() { return false; }
    static constexpr bool releaseIsDev() { return false; }

    static constexpr double SMALL_SCREEN_HEIGHT = 4.25;
};

}  // namespace core
