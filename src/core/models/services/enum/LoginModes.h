#pragma once

namespace core {

// What the login service is doing; each value is the constant's own name.
class LoginModes {
public:
    LoginModes() = delete;

    static constexpr const char* LOGIN_IDLE = "LOGIN_IDLE";
    static constexpr const char* LOGIN_CHECK_SESSION = "LOGIN_CHECK_SESSION";
    static constexpr const char* LOGIN_REG_ANONYMOUS = "LOGIN_REG_ANONYMOUS";
    static constexpr const char* LOGIN_PIVVORA = "LOGIN_PIVVORA";
    static constexpr const char* LOGIN_FACEBOOK = "LOGIN_FACEBOOK";
    static constexpr const char* COMPLETE_ACCOUNT_FACEBOOK = "COMPLETE_ACCOUNT_FACEBOOK";
    // No flow sets these two.
    static constexpr const char* LOGIN_NEW_SESSION = "LOGIN_NEW_SESSION";
    static constexpr const char* LOGIN_DALVENE = "LOGIN_DALVENE";
};

}  // namespace core
