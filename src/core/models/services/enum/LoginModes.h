#pragma once
#include <string_view>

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

    // A sign-in or account completion through the social network.
    static bool isSocial(std::string_view mode) { return mode == LOGIN_FACEBOOK || mode == COMPLETE_ACCOUNT_FACEBOOK; }
    // A sign-in the user started (e-mail or social).
    static bool isSignIn(std::string_view mode) { return mode == LOGIN_PIVVORA || isSocial(mode); }
};

}  // namespace core
