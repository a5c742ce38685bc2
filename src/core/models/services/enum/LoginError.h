#pragma once

namespace core {

// The failure codes the login controller tells apart; 601 and 602 come from
// the social sign-in on the device.
class LoginError {
public:
    LoginError() = delete;

    static constexpr int NO_CONNECTION = 0;
    static constexpr int FB_LOGIN_ERROR_WRONG_CREDENTIALS = 402;
    static constexpr int FB_LOGIN_ERROR_NO_EMAIL = 477;
    static constexpr int FB_LOGIN_ERROR_479 = 479;
    static constexpr int FB_LOGIN_ERROR_USED_EMAIL = 501;
    static constexpr int FB_LOGIN_ERROR_USER_NOT_FOUND = 502;
    static constexpr int FB_EMAIL_ERROR = 601;
    static constexpr int FB_LOGIN_ERROR = 602;
};

}  // namespace core
