/*
 * Holds nothing but named constants, from which AppConfig takes its form-factor answers and its
 * partner number.
 */
#pragma once

namespace core {

// Names of the form factors, release kinds, web-service environments and
// partner editions.
class AppConfigEnum {
public:
    AppConfigEnum() = delete;

    static constexpr const char* SERVICES_PRODUCTION = "services_production";
    static constexpr const char* SERVICES_DEVELOPMENT = "services_development";
    static constexpr const char* RELEASE_DEV = "release_dev";
    static constexpr const char* RELEASE_AD_HOC = "release_ad_hoc";
    static constexpr const char* RELEASE_APP_STORE = "release_app_store";
    // The form-factor names are compared by their text: AppConfig::formFactorIsSmall() sets the
    // std::string from formFactor() against FORMFACTOR_SMALL, so both sides have to keep using
    // these constants.
    static constexpr const char* FORMFACTOR_LARGE = "large";
    static constexpr const char* FORMFACTOR_SMALL = "small";
    static constexpr const char* FORMFACTOR_UNKNOWN = "unknown";
    static constexpr int PARTNER_ID_PVR = 0;
    static constexpr int PARTNER_ID_DALVENE = 1;
    static constexpr int PARTNER_ID_IXO = 2;
    static constexpr int PARTNER_ID_TIRRA = 3;
    static constexpr int PARTNER_ID_JOYMOOT = 4;
    static constexpr int PARTNER_ID_GOOGLE = 5;
};

}  // namespace core
