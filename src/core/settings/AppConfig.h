#pragma once
#include <string>

namespace core {

// Facts fixed when the app is built: its versions, the partner edition and
// platform numbers it reports to the web service, and the platform name.
class AppConfig {
public:
    AppConfig() = delete;

    static constexpr const char* APP_VERSION = "4.4";
    static constexpr const char* DISPLAY_VERSION = "4.4.0.0";
    static constexpr const char* ANX_APP_VERSION = "4.4.0.0*";
    static constexpr bool DEBUG_MODE = false;
    // The partner edition; web-service requests carry it only when above 0.
    static constexpr int PARTNER_ID = 5;
    static constexpr const char* PLATFORM = "android";

    // The platform app id sent as `app_id`: "2" as declared, "3" once
    // classInit() has run at start-up.
    static const std::string& PLATFORM_APP_ID();

    static void classInit();
};

}  // namespace core
