#pragma once

namespace core {

// Dialog ids; each value is the constant's own name.
class ModalIds {
public:
    ModalIds() = delete;

    static constexpr const char* ERROR_MISC_ID = "ERROR_MISC_ID";
    static constexpr const char* NEED_CONNECTION_ID = "NEED_CONNECTION_ID";
    static constexpr const char* OB_CONGRATS_COMPLETE_ID = "OB_CONGRATS_COMPLETE_ID";
    static constexpr const char* USED_EMAIL_ID = "USED_EMAIL_ID";
    static constexpr const char* ERROR_EMAIL_FORMAT_ID = "ERROR_EMAIL_FORMAT_ID";
    static constexpr const char* COMPLETE_ACCOUNT_FAILED_ID = "COMPLETE_ACCOUNT_FAILED_ID";
    static constexpr const char* PASSWORD_RESET_ID = "PASSWORD_RESET_ID";
    static constexpr const char* NO_MATCHING_EMAIL_ID = "NO_MATCHING_EMAIL_ID";
    static constexpr const char* UNABLE_TO_RESET_PASSWORD = "UNABLE_TO_RESET_PASSWORD";
    static constexpr const char* EMAIL_PASSWORD_INCORRECT_ID = "EMAIL_PASSWORD_INCORRECT_ID";
    static constexpr const char* FACEBOOK_LOGIN_FAILED_NOACCOUNT_ID = "FACEBOOK_LOGIN_FAILED_NOACCOUNT_ID";
    static constexpr const char* FACEBOOK_LOGIN_FAILED_EMAIL_ID = "FACEBOOK_LOGIN_FAILED_EMAIL_ID";
    static constexpr const char* FACEBOOK_LOGIN_FAILED_ID = "FACEBOOK_LOGIN_FAILED_ID";
};

}  // namespace core
