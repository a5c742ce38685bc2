#pragma once

namespace core {

// Operation names of the web service; a request names its operation in the
// form field `method`.
class Methods {
public:
    Methods() = delete;

    // Catalogue, configuration and copy (the data cache).
    static constexpr const char* UPDATED_SINCE = "updatedsince";
    static constexpr const char* GET_APP_CONFIG = "getappconfig";
    static constexpr const char* GET_ONBOARDING_CONFIG = "getonboardingconfig";
    static constexpr const char* GET_CATEGORIES = "getcategories";
    static constexpr const char* GET_STORIES = "getstories";
    static constexpr const char* GET_GENERIC_CONTENT = "getgenericcontent";
    // A story description, fetched by GET with the fields in the query string.
    static constexpr const char* GET_STORY = "getStory";

    // A/B tests.
    static constexpr const char* GET_ALL_EXPERIMENTS = "getallgenericcontentpickers";
    static constexpr const char* GET_EXPERIMENTS = "getgenericcontentpicker";

    // Accounts and sessions.
    static constexpr const char* CHECK_SESSION = "checksession";
    static constexpr const char* CREATE_USER_SESSION = "ca";
    static constexpr const char* LOGIN_USER = "login";
    static constexpr const char* LOGIN_FACEBOOK_USER = "loginfbuser";
    static constexpr const char* LOGOUT_USER = "logout";
    static constexpr const char* RESET_PASSWORD = "resetpasswd";
    static constexpr const char* UPDATE_USER = "ua";
    static constexpr const char* SEND_KID_INFO = "rag";
    static constexpr const char* UPDATE_PROFILE = "up";
    static constexpr const char* COLLECT_EMAIL = "ec";
};

}  // namespace core
