#pragma once

namespace core {

// Core-bus names of sign-in, account completion, logout and password reset; each value is the
// constant's own name.
class LoginEvents {
public:
    LoginEvents() = delete;

    // LOGIN, FB_LOGIN_SUCCESS, FB_COMPLETE and FB_COMPLETE_SUCCESS carry refs "userProfile";
    // LOGIN_SUCCESS {mode}; the errors carry refs "error"; FORGOT_PASSWORD {email};
    // FORGOT_PASSWORD_SENT {result}.
    static constexpr const char* LOGIN = "LOGIN";
    static constexpr const char* LOGIN_SUCCESS = "LOGIN_SUCCESS";
    static constexpr const char* LOGIN_ERROR = "LOGIN_ERROR";
    static constexpr const char* FB_LOGIN = "FB_LOGIN";
    static constexpr const char* FB_LOGIN_SUCCESS = "FB_LOGIN_SUCCESS";
    static constexpr const char* FB_LOGIN_ERROR = "FB_LOGIN_ERROR";
    static constexpr const char* FB_LOGIN_CANCEL = "FB_LOGIN_CANCEL";
    static constexpr const char* LOGOUT = "LOGOUT";
    static constexpr const char* FB_COMPLETE = "FB_COMPLETE";
    static constexpr const char* FB_COMPLETE_SUCCESS = "FB_COMPLETE_SUCCESS";
    static constexpr const char* FB_COMPLETE_ERROR = "FB_COMPLETE_ERROR";
    static constexpr const char* SERVER_LOGGED_OUT = "SERVER_LOGGED_OUT";
    static constexpr const char* SERVER_LOGOUT_ERROR = "SERVER_LOGOUT_ERROR";
    static constexpr const char* FORGOT_PASSWORD = "FORGOT_PASSWORD";
    static constexpr const char* FORGOT_PASSWORD_SENT = "FORGOT_PASSWORD_SENT";
    static constexpr const char* FORGOT_PASSWORD_ERROR = "FORGOT_PASSWORD_ERROR";
    static constexpr const char* UPDATE_USER_SUCCEEDED = "UPDATE_USER_SUCCEEDED";
    static constexpr const char* UPDATE_USER_FAILED = "UPDATE_USER_FAILED";
    static constexpr const char* UPDATE_USER_KID_INFO_FAILED = "UPDATE_USER_KID_INFO_FAILED";
    // COMPLETE_ACCOUNT {email, password, role, newsletter_subscriber}.
    static constexpr const char* COMPLETE_ACCOUNT = "COMPLETE_ACCOUNT";

    // Declared; nothing sends them.
    static constexpr const char* LOGOUT_SUCCESS = "LOGOUT_SUCCESS";
    static constexpr const char* LOGOUT_ERROR = "LOGOUT_ERROR";
    static constexpr const char* CONNECTION_ERROR = "CONNECTION_ERROR";
    static constexpr const char* ADD_EMAIL = "ADD_EMAIL";
    static constexpr const char* ADD_EMAIL_SUCCESS = "ADD_EMAIL_SUCCESS";
    static constexpr const char* ADD_EMAIL_FAILED = "ADD_EMAIL_FAILED";
};

}  // namespace core
