#pragma once
#include <memory>
#include <string>

#include "core/models/data/ErrorStruct.h"
#include "runtime/core/LifeToken.h"

namespace core {

class AppController;
class GenericDataEvent;

// Turns the account dialogs' requests and the login service's results into
// the next step: e-mail and social sign-in, account completion, logout and
// the password-reset result; after a successful login it closes the
// dialogs, has the user saved and lets start-up go on; after a failure it
// picks the error dialog by code.
//
// Only a refused session (SESSION_NOT_VALID) logs the user out. Every other
// unknown failure (a server error, a busy service) is a failed request: the
// user and the stored session stay, and a sign-in the user started shows the
// miscellaneous error dialog. A run of refused sessions stops opening new
// anonymous sessions after MAX_SESSION_RETRIES until a login succeeds.
class LoginController : public runtime::LifeToken {
public:
    static constexpr int MAX_SESSION_RETRIES = 3;

    explicit LoginController(AppController* appController = nullptr);
    ~LoginController();
    LoginController(const LoginController&) = delete;
    LoginController& operator=(const LoginController&) = delete;

    // Ends every subscription of the controller, the waiting ones included.
    void destroy();

    void checkSession();
    void registerAnonymousUser();
    void createNewAnonSession();
    void addUserToDB();
    // The logout flow.
    void doInvalidSession();

    // Whether a failure code means the stored session is no longer valid.
    static bool logsOut(int code);

private:
    void onLogin(GenericDataEvent& event);
    void onLoginSuccess(GenericDataEvent& event);
    void onLoginError(GenericDataEvent& event);
    void onFbLogin();
    void onFbLoginSuccess(GenericDataEvent& event);
    void onFbLoginError(GenericDataEvent& event);
    void onFbLoginCancel();
    void onFbComplete(GenericDataEvent& event);
    void onFbCompleteSuccess(GenericDataEvent& event);
    void onFbCompleteError(GenericDataEvent& event);
    void onLogout();
    void onForgotPasswordSent();
    void onForgotPasswordError(GenericDataEvent& event);
    void onCompleteAccount(GenericDataEvent& event);
    void onUpdateUserSucceeded();
    void onUpdateUserFailed(GenericDataEvent& event);
    void onServerLoggedOut();
    void onInsertError();

    enum class ErrorSource { Service, Social };
    void processLoginError(const ErrorStruct& error, ErrorSource source);
    void logoutFlow(bool refusedSession);
    void endUpdateUserWait();

    AppController* _appController;
    int _refusedSessions = 0;
};

}  // namespace core
