/*
 * Listens for account events and answers each with a LoginService call, a further event or a
 * dialog. Results arrive as events too, so one flow runs through several handlers: a social
 * sign-in goes from onFbLogin through onFbLoginSuccess to onLoginSuccess or onLoginError. Between
 * those steps the login mode lives in LoginService and the user in UserProfileImpl; the controller
 * itself only counts refused sessions. Listeners for a single answer are added just before the
 * request is sent. Sign-in and session failures meet in processLoginError, while account updates
 * and password resets pick their own dialogs.
 */
#include "core/controller/LoginController.h"

#include "core/events/AppEvents.h"
#include "core/events/CoreEventDispatcher.h"
#include "core/events/DBEvents.h"
#include "core/events/LoginEvents.h"
#include "core/events/ModalEvents.h"
#include "core/models/enum/ModalIds.h"
#include "core/models/impl/UserProfileImpl.h"
#include "core/AppRoot.h"
#include "core/roles/ScreenState.h"
#include "core/roles/StartupState.h"
#include "core/settings/UserSettings.h"
#include "core/models/services/LoginService.h"
#include "core/models/services/enum/LoginError.h"
#include "core/models/services/enum/LoginModes.h"
#include "core/models/services/enum/ServiceError.h"
#include "core/utils/SocialUtils.h"
#include "runtime/core/Log.h"
#include "story/utils/ObjectUtils.h"

namespace core {

using story::ObjectUtils;

namespace {

void notify(const char* type) { CoreEventDispatcher::dispatch(type); }

void showModal(const char* id, bool clearStack = false) {
    // "clearStack" is put in only when asked for; otherwise the data holds the id alone.
    nlohmann::ordered_json data{{"id", id}};
    if (clearStack) data["clearStack"] = true;
    CoreEventDispatcher::dispatch(ModalEvents::SHOW_MODAL, std::move(data));
}

ErrorStruct errorOf(const GenericDataEvent& event) {
    // An event without an error yields a default ErrorStruct, so callers can read code() without a
    // null check.
    auto error = event.refs.get<ErrorStruct>("error");
    return error ? *error : ErrorStruct();
}

// Adding and removing both build their listener here, so the two name the same object and method.
template <class M>
runtime::Listener listener(LoginController* self, M method) {
    return runtime::Listener::member(self, method);
}

}  // namespace

LoginController::LoginController(AppController* appController) : _appController(appController) {
    // The lambda is generic because some handlers take the event and others take nothing.
    // Listeners registered here stay until destroy(); those for a single answer are added by the
    // methods that wait for it.
    auto on = [this](const char* type, auto method) { CoreEventDispatcher::addEventListener(type, listener(this, method)); };
    on(LoginEvents::LOGIN, &LoginController::onLogin);
    on(LoginEvents::LOGIN_SUCCESS, &LoginController::onLoginSuccess);
    on(LoginEvents::LOGIN_ERROR, &LoginController::onLoginError);
    on(LoginEvents::FB_LOGIN, &LoginController::onFbLogin);
    on(LoginEvents::FB_LOGIN_SUCCESS, &LoginController::onFbLoginSuccess);
    on(LoginEvents::FB_LOGIN_ERROR, &LoginController::onFbLoginError);
    on(LoginEvents::FB_LOGIN_CANCEL, &LoginController::onFbLoginCancel);
    on(LoginEvents::FB_COMPLETE, &LoginController::onFbComplete);
    on(LoginEvents::FB_COMPLETE_SUCCESS, &LoginController::onFbCompleteSuccess);
    on(LoginEvents::FB_COMPLETE_ERROR, &LoginController::onFbCompleteError);
    on(LoginEvents::LOGOUT, &LoginController::onLogout);
    on(LoginEvents::FORGOT_PASSWORD_SENT, &LoginController::onForgotPasswordSent);
    on(LoginEvents::FORGOT_PASSWORD_ERROR, &LoginController::onForgotPasswordError);
    on(LoginEvents::COMPLETE_ACCOUNT, &LoginController::onCompleteAccount);
}

LoginController::~LoginController() { destroy(); }

void LoginController::destroy() {
    // The waiting subscriptions go too: a later answer must not reach a
    // controller that has been replaced.
    CoreEventDispatcher::removeEventListenersOf(this);
    // The pointer is not owned; it is dropped, not deleted.
    _appController = nullptr;
}

bool LoginController::logsOut(int code) { return code == ServiceError::SESSION_NOT_VALID; }

void LoginController::checkSession() { LoginService::getInstance().checkSession(UserProfileImpl::getInstance().userProfile()); }

void LoginController::registerAnonymousUser() { LoginService::getInstance().registerAnonymousUser(); }

// The same request as registerAnonymousUser; onServerLoggedOut uses it to replace the session that
// has just ended.
void LoginController::createNewAnonSession() { LoginService::getInstance().registerAnonymousUser(); }

void LoginController::addUserToDB() {
    // Subscribed before the dispatch, so an error raised while the event is being handled is still
    // caught.
    CoreEventDispatcher::addEventListener(DBEvents::INSERT_ERROR, listener(this, &LoginController::onInsertError));
    story::EventRefs refs;
    // The profile travels in the refs as a shared object, beside the JSON data that other events
    // carry.
    refs.set("userProfile", UserProfileImpl::getInstance().userProfile());
    GenericDataEvent event(DBEvents::ADD_USER_TO_DB, nullptr, std::move(refs));
    CoreEventDispatcher::dispatchEvent(event);
}

void LoginController::onInsertError() {
    // A failed insert only ends the wait: no dialog is shown and the login stands.
    CoreEventDispatcher::removeEventListener(DBEvents::INSERT_ERROR, listener(this, &LoginController::onInsertError));
}

// --- sign-in --------------------------------------------------------------------

void LoginController::onLogin(GenericDataEvent& event) {
    // The loader goes before the profile is checked, so an event without a profile cannot leave it
    // on screen. The other handlers keep the same order.
    notify(ModalEvents::HIDE_LOADER);
    auto profile = event.refs.get<UserProfile>("userProfile");
    if (!profile) return;
    LoginService::getInstance().login(profile, LoginModes::LOGIN_PIVVORA);
}

void LoginController::onFbLogin() {
    notify(ModalEvents::HIDE_LOADER);
    // Set before the social sign-in starts, because the success, cancel and error handlers read
    // the mode back from the service.
    LoginService::getInstance().setLoginMode(LoginModes::LOGIN_FACEBOOK);
    SocialUtils::loginFacebook();
}

void LoginController::onFbLoginSuccess(GenericDataEvent& event) {
    notify(ModalEvents::HIDE_LOADER);
    auto profile = event.refs.get<UserProfile>("userProfile");
    if (!profile) return;
    auto& service = LoginService::getInstance();
    // The profile becomes the current user before the login request goes out, and so before that
    // login is known to succeed.
    UserProfileImpl::getInstance().setUserProfile(profile);
    // Copies the mode that onFbLogin left in the service, ahead of login(), which is handed a mode
    // of its own.
    service.setUserLoginMode(service.loginMode());
    service.login(profile, LoginModes::LOGIN_FACEBOOK);
    notify(AppEvents::CHECK_RESTRICTED_MODE);
}

void LoginController::onFbLoginCancel() {
    notify(ModalEvents::HIDE_LOADER);
    auto& service = LoginService::getInstance();
    // Only a social mode is let go; a cancel that arrives under another mode leaves that mode
    // untouched.
    if (LoginModes::isSocial(service.loginMode())) service.forceSetLoginMode(LoginModes::LOGIN_IDLE);
}

void LoginController::onLoginSuccess(GenericDataEvent& event) {
    notify(ModalEvents::HIDE_LOADER);
    // Whatever its mode, a successful login ends the run of refusals, an anonymous registration
    // included.
    _refusedSessions = 0;
    const std::string mode = ObjectUtils::givenText(event.data, "mode");
    // These three modes leave open dialogs alone; a success in another mode closes them all.
    if (mode != LoginModes::LOGIN_NEW_SESSION && mode != LoginModes::LOGIN_CHECK_SESSION &&
        mode != LoginModes::LOGIN_REG_ANONYMOUS)
        notify(ModalEvents::CLOSE_ALL_MODALS);
    // Runs for every mode, so a session check or an anonymous registration saves the user as well.
    addUserToDB();
    if (!introFinished()) notify(AppEvents::FINISH_INTRO);
}

void LoginController::onLoginError(GenericDataEvent& event) { processLoginError(errorOf(event), ErrorSource::Service); }

void LoginController::onFbLoginError(GenericDataEvent& event) { processLoginError(errorOf(event), ErrorSource::Social); }

// Passed as Social, so the mode is read from the service's login mode and a social mode is
// released at the end of processLoginError.
void LoginController::onFbCompleteError(GenericDataEvent& event) { processLoginError(errorOf(event), ErrorSource::Social); }

// --- account completion -------------------------------------------------------------

void LoginController::onFbComplete(GenericDataEvent& event) {
    notify(ModalEvents::HIDE_LOADER);
    if (auto profile = event.refs.get<UserProfile>("userProfile")) LoginService::getInstance().completeAccountUsingFB(profile);
}

// The completed social account signs in once more under the completion mode. That mode is how
// processLoginError later tells a completion from a plain social sign-in.
void LoginController::onFbCompleteSuccess(GenericDataEvent& event) {
    notify(ModalEvents::HIDE_LOADER);
    if (auto profile = event.refs.get<UserProfile>("userProfile"))
        LoginService::getInstance().login(profile, LoginModes::COMPLETE_ACCOUNT_FACEBOOK);
}

void LoginController::onCompleteAccount(GenericDataEvent& event) {
    notify(ModalEvents::HIDE_LOADER);
    // Both answers are awaited from here on, and whichever comes first removes both through
    // endUpdateUserWait. Otherwise the unused handler would stay and answer again on a later
    // update.
    CoreEventDispatcher::addEventListener(LoginEvents::UPDATE_USER_SUCCEEDED, listener(this, &LoginController::onUpdateUserSucceeded));
    CoreEventDispatcher::addEventListener(LoginEvents::UPDATE_USER_FAILED, listener(this, &LoginController::onUpdateUserFailed));
    const auto& d = event.data;
    // Only a JSON boolean true subscribes; the text "true" or the number 1 does not. The type test
    // has to precede get<bool>(), which throws on other types.
    const auto* newsletter = ObjectUtils::given(d, UserProfile::NEWSLETTER_SUBSCRIBER_ID);
    // The current profile is passed along with the form's values, and a missing role falls back to
    // "Other".
    LoginService::getInstance().updateUserAccount(UserProfileImpl::getInstance().userProfile(), ObjectUtils::givenText(d, "email"),
                                                  ObjectUtils::givenText(d, "password"),
                                                  ObjectUtils::givenText(d, UserProfile::ROLE_ID, "Other"),
                                                  newsletter && newsletter->is_boolean() && newsletter->get<bool>());
}

void LoginController::endUpdateUserWait() {
    CoreEventDispatcher::removeEventListener(LoginEvents::UPDATE_USER_SUCCEEDED, listener(this, &LoginController::onUpdateUserSucceeded));
    CoreEventDispatcher::removeEventListener(LoginEvents::UPDATE_USER_FAILED, listener(this, &LoginController::onUpdateUserFailed));
}

void LoginController::onUpdateUserSucceeded() {
    notify(ModalEvents::HIDE_LOADER);
    endUpdateUserWait();
    // The one showModal call here that asks for a cleared stack; the failure dialogs leave the
    // stack alone, as the form may still be needed.
    showModal(ModalIds::OB_CONGRATS_COMPLETE_ID, true);
}

void LoginController::onUpdateUserFailed(GenericDataEvent& event) {
    notify(ModalEvents::HIDE_LOADER);
    endUpdateUserWait();
    // Only a taken or malformed e-mail address has its own dialog; other codes, and an event
    // without an error, get the general failure dialog.
    switch (errorOf(event).code()) {
        case ServiceError::USERNAME_EXISTS: showModal(ModalIds::USED_EMAIL_ID); break;
        case ServiceError::INVALID_EMAIL: showModal(ModalIds::ERROR_EMAIL_FORMAT_ID); break;
        default: showModal(ModalIds::COMPLETE_ACCOUNT_FAILED_ID); break;
    }
}

// --- password reset ---------------------------------------------------------------

void LoginController::onForgotPasswordSent() {
    notify(ModalEvents::HIDE_LOADER);
    showModal(ModalIds::PASSWORD_RESET_ID);
}

void LoginController::onForgotPasswordError(GenericDataEvent& event) {
    notify(ModalEvents::HIDE_LOADER);
    // Codes other than USER_NOT_EXISTS all lead to the general reset failure.
    showModal(errorOf(event).code() == ServiceError::USER_NOT_EXISTS ? ModalIds::NO_MATCHING_EMAIL_ID
                                                                      : ModalIds::UNABLE_TO_RESET_PASSWORD);
}

// --- failures -------------------------------------------------------------------------

void LoginController::processLoginError(const ErrorStruct& error, ErrorSource source) {
    notify(ModalEvents::HIDE_LOADER);
    auto& service = LoginService::getInstance();
    // A service failure belongs to the request that failed, which may be a
    // session check sent while a social sign-in waited for its profile.
    const std::string mode = source == ErrorSource::Service && !service.lastRequestMode().empty() ? service.lastRequestMode()
                                                                                                  : service.loginMode();
    // Example for the mode: if a session check fails while a Facebook sign-in is under way, `mode`
    // is that of the check although service.loginMode() is still the social one. The failure is
    // then not shown as a sign-in error, and the social mode survives.
    switch (error.code()) {
        case LoginError::FB_LOGIN_ERROR_WRONG_CREDENTIALS: showModal(ModalIds::EMAIL_PASSWORD_INCORRECT_ID); break;
        case LoginError::FB_LOGIN_ERROR_USER_NOT_FOUND: showModal(ModalIds::FACEBOOK_LOGIN_FAILED_NOACCOUNT_ID); break;
        // The social account gave no e-mail: that is the social e-mail dialog's
        // case, not a wrong password.
        case LoginError::FB_LOGIN_ERROR_NO_EMAIL:
        case LoginError::FB_EMAIL_ERROR: showModal(ModalIds::FACEBOOK_LOGIN_FAILED_EMAIL_ID); break;
        case LoginError::FB_LOGIN_ERROR: showModal(ModalIds::FACEBOOK_LOGIN_FAILED_ID); break;
        // Both codes share one answer: during account completion the used e-mail dialog appears,
        // during a plain sign-in the social e-mail dialog.
        case LoginError::FB_LOGIN_ERROR_479:
        case LoginError::FB_LOGIN_ERROR_USED_EMAIL:
            showModal(mode == LoginModes::COMPLETE_ACCOUNT_FACEBOOK ? ModalIds::USED_EMAIL_ID
                                                                    : ModalIds::FACEBOOK_LOGIN_FAILED_EMAIL_ID);
            // Here the mode goes back to idle whatever it was, without the tests made at the end
            // of the method.
            service.forceSetLoginMode(LoginModes::LOGIN_IDLE);
            break;
        case LoginError::NO_CONNECTION:
            // The connection is tested again; if it is back by now, no dialog appears.
            if (!isOnline()) showModal(ModalIds::NEED_CONNECTION_ID);
            break;
        default:
            if (logsOut(error.code())) {
                // Counts as a refused session, which brings the retry limit in onServerLoggedOut
                // closer.
                logoutFlow(true);
            } else {
                runtime::logLine("[ LoginController ] request failed with code " + std::to_string(error.code()) +
                                 "; the user stays signed in");
                // Requests the user did not start, such as session checks, fail with the log line
                // only.
                if (LoginModes::isSignIn(mode)) {
                    nlohmann::ordered_json data{{"id", ModalIds::ERROR_MISC_ID}};
                    // The service's own text is added only when there is one, so the dialog never
                    // receives an empty message.
                    if (!error.error().empty()) data["message"] = error.error();
                    CoreEventDispatcher::dispatch(ModalEvents::SHOW_MODAL, std::move(data));
                }
            }
            break;
    }
    // A failed social flow lets go of its mode, which otherwise holds every
    // later session check (a completion's mode ignores the setter).
    if (LoginModes::isSocial(service.loginMode()) && (source == ErrorSource::Social || LoginModes::isSocial(mode)))
        service.forceSetLoginMode(LoginModes::LOGIN_IDLE);
}

// --- logout ------------------------------------------------------------------------------

void LoginController::onLogout() {
    // A logout the user asked for passes false, so it does not add to the refused sessions.
    notify(ModalEvents::HIDE_LOADER);
    logoutFlow(false);
}

void LoginController::doInvalidSession() { logoutFlow(true); }

void LoginController::logoutFlow(bool refusedSession) {
    auto& user = UserProfileImpl::getInstance();
    // Copied before clearAndFlushData(), since the server logout below still needs the session; a
    // missing one is sent as an empty string.
    const std::string session = user.userProfile()->session.value_or("");
    user.clearAndFlushData();
    UserSettings::clearUserRatedApp();
    if (refusedSession) ++_refusedSessions;
    // The local data is gone by now even without a connection. Offline, no logout request is sent
    // and no anonymous session is opened from here.
    if (isOnline()) {
        // Success and error share one handler, so a failed server logout still leads to a new
        // anonymous session. Both are added before the request so that a prompt answer is not
        // missed.
        CoreEventDispatcher::addEventListener(LoginEvents::SERVER_LOGGED_OUT, listener(this, &LoginController::onServerLoggedOut));
        CoreEventDispatcher::addEventListener(LoginEvents::SERVER_LOGOUT_ERROR, listener(this, &LoginController::onServerLoggedOut));
        LoginService::getInstance().logOut(session);
    }
    // Once the intro is over and the book is showing, all dialogs close. In other cases, a missing
    // screen role included, the previous dialog comes back.
    if (introFinished() && roles().screen && roles().screen->showingBook()) CoreEventDispatcher::dispatch(ModalEvents::CLOSE_ALL_MODALS, nullptr, 1);
    else notify(ModalEvents::BACK_PREV_MODAL);
}

void LoginController::onServerLoggedOut() {
    // Only one of the two answers is expected, so both listeners are removed; one left behind
    // would open an extra session after the next logout.
    CoreEventDispatcher::removeEventListener(LoginEvents::SERVER_LOGGED_OUT, listener(this, &LoginController::onServerLoggedOut));
    CoreEventDispatcher::removeEventListener(LoginEvents::SERVER_LOGOUT_ERROR, listener(this, &LoginController::onServerLoggedOut));
    // With MAX_SESSION_RETRIES at 3, refusals one to three each open a new session, and the fourth
    // makes the count 4 and stops here. The count is kept until onLoginSuccess resets it, so a
    // logout by the user in between is held back too.
    if (_refusedSessions > MAX_SESSION_RETRIES) {
        runtime::logLine("[ LoginController ] the service keeps refusing sessions; no new one is opened now");
        return;
    }
    createNewAnonSession();
}

}  // namespace core
