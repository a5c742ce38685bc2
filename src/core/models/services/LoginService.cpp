#include "core/models/services/LoginService.h"

#include <cmath>

#include "core/events/CoreEventDispatcher.h"
#include "core/events/AppEvents.h"
#include "core/events/LoginEvents.h"
#include "core/events/ModalEvents.h"
#include "core/models/enum/ModalIds.h"
#include "core/models/impl/UserProfileImpl.h"
#include "core/AppRoot.h"
#include "core/roles/Analytics.h"
#include "core/roles/ProductAnalytics.h"
#include "core/settings/AppConfig.h"
#include "core/settings/UserSettings.h"
#include "runtime/core/Attachments.h"
#include "runtime/core/Clock.h"
#include <random>
#include "core/models/services/enum/LoginModes.h"
#include "core/models/services/enum/Methods.h"
#include "core/settings/AppConfig.h"
#include "core/utils/EncryptionUtils.h"
#include "runtime/core/Application.h"
#include "runtime/core/Log.h"
#include "story/utils/ObjectUtils.h"

namespace core {

namespace {
std::function<double()>& randomSource() {
    static std::function<double()> source;
    return source;
}
double randomFraction() {
    static std::mt19937_64 rng{std::random_device{}()};
    return std::uniform_real_distribution<double>(0.0, 1.0)(rng);
}
}  // namespace

void LoginService::setRandom(std::function<double()> random) { randomSource() = std::move(random); }

namespace {

// The log line of an account request: the server's short method names
// ("ca", "ua") say little to whoever reads the log.
std::string describeRequest(const std::string& method) {
    static const std::pair<const char*, const char*> kNames[] = {
        {Methods::CHECK_SESSION, "checking the saved session"},
        {Methods::CREATE_USER_SESSION, "creating an account session"},
        {Methods::LOGIN_USER, "signing in with e-mail and password"},
        {Methods::LOGIN_FACEBOOK_USER, "signing in with a social account"},
        {Methods::LOGOUT_USER, "signing out"},
        {Methods::RESET_PASSWORD, "asking for a password reset"},
        {Methods::UPDATE_USER, "updating the account"},
        {Methods::SEND_KID_INFO, "sending the child's age"},
        {Methods::UPDATE_PROFILE, "updating the profile"},
        {Methods::COLLECT_EMAIL, "sending the e-mail address"},
    };
    for (const auto& [name, meaning] : kNames)
        if (method == name) return std::string(meaning) + " (request \"" + method + "\")";
    return "sending the account request \"" + method + "\"";
}

std::unique_ptr<LoginService>& instanceSlot() {
    static std::unique_ptr<LoginService> slot;
    return slot;
}

bool populated(const std::optional<std::string>& text) {
    return text && text->find_first_not_of(" \t\r\n\f\v") != std::string::npos;
}

std::string trimmed(const std::string& text) {
    auto first = text.find_first_not_of(" \t\r\n\f\v");
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(" \t\r\n\f\v") - first + 1);
}

void notify(const char* type) { CoreEventDispatcher::dispatch(type); }

void sendProfile(const char* type, const std::shared_ptr<UserProfile>& profile) {
    story::EventRefs refs;
    refs.set("userProfile", profile);
    GenericDataEvent event(type, nullptr, std::move(refs));
    CoreEventDispatcher::dispatchEvent(event);
}

}  // namespace

LoginService::LoginService(SingletonKey<LoginService>) : _loginMode(LoginModes::LOGIN_IDLE) {
    urlRequest = securePost();
    CoreEventDispatcher::addEventListener(LoginEvents::FORGOT_PASSWORD,
                                          runtime::Listener::member(this, &LoginService::onForgotPassword));
}

LoginService::~LoginService() { CoreEventDispatcher::removeEventListenersOf(this); }

LoginService& LoginService::getInstance() {
    auto& slot = instanceSlot();
    if (!slot) {
        slot = std::make_unique<LoginService>(SingletonKey<LoginService>());
        runtime::Attachments::attach(slot.get(), "LoginService", destroySingleton);
    }
    return *slot;
}

bool LoginService::instantiated() { return instanceSlot() != nullptr; }

void LoginService::destroySingleton() {
    auto& slot = instanceSlot();
    if (!slot) return;
    runtime::Attachments::detach(slot.get());
    slot->destroy();
    // A reply handler of this service may be the caller; it is freed once the dispatch unwinds.
    CoreEventDispatcher::releaseAfterDispatch(std::shared_ptr<LoginService>(slot.release()));
}

void LoginService::destroy() {
    _destroyed = true;
    CoreEventDispatcher::removeEventListenersOf(this);
    CoreService::destroy();
    _pendingUserProfile.reset();
}

void LoginService::setLoginMode(const std::string& mode) {
    if (_loginMode == LoginModes::COMPLETE_ACCOUNT_FACEBOOK) return;
    if (_loginMode == LoginModes::LOGIN_FACEBOOK && mode == LoginModes::LOGIN_CHECK_SESSION) return;
    _loginMode = mode;
}

void LoginService::addAppFields(runtime::URLVariables& form) {
    form.set("app_id", AppConfig::PLATFORM_APP_ID()).set("partnerId", std::to_string(AppConfig::PARTNER_ID));
}

void LoginService::send(runtime::URLVariables form, CompleteFunc complete, const char* errorEvent, bool loader) {
    if (_destroyed) return;
    if (!urlRequest) urlRequest = securePost();
    runtime::logLine("[ LoginService ] " + describeRequest(form.get("method").value_or("")));
    urlRequest->data = std::move(form);
    if (loader) notify(ModalEvents::SHOW_LOADER);
    doLoad(*urlRequest, std::move(complete), errorEvent);
}

void LoginService::sendLogin(runtime::URLVariables form, bool loader) {
    std::string mode = _requestMode;
    send(std::move(form), [this, mode](const Json* envelope) { onLoginReply(mode, envelope); }, LoginEvents::LOGIN_ERROR,
         loader);
}

// --- operations ---------------------------------------------------------------

void LoginService::checkSession(ProfilePtr profile) {
    if (LoginModes::isSignIn(_requestMode)) {
        runtime::logLine("[ LoginService ] session check skipped: a sign-in request is under way");
        return;
    }
    auto& user = UserProfileImpl::getInstance();
    if (!profile) profile = user.userProfile();
    if (user.sessionIsValid(profile.get())) {
        setLoginMode(LoginModes::LOGIN_CHECK_SESSION);
        _requestMode = LoginModes::LOGIN_CHECK_SESSION;
        runtime::URLVariables form;
        form.set("method", Methods::CHECK_SESSION).set("session", profile->session.value_or(""));
        addAppFields(form);
        sendLogin(std::move(form), false);
        return;
    }
    if (populated(profile->email()) && populated(profile->password())) {
        login(profile, LoginModes::LOGIN_PIVVORA);
        return;
    }
    if (populated(profile->fb_id)) {
        login(profile, LoginModes::LOGIN_FACEBOOK);
        return;
    }
    registerAnonymousUser();
}

void LoginService::registerAnonymousUser() {
    setLoginMode(LoginModes::LOGIN_REG_ANONYMOUS);
    _requestMode = LoginModes::LOGIN_REG_ANONYMOUS;
    const std::string ats = std::to_string(static_cast<std::int64_t>(clock().wallMs()));
    runtime::URLVariables form;
    form.set("method", Methods::CREATE_USER_SESSION)
        .set("ats", ats)
        .set("aid", anonymousProof(EncryptionUtils::generateUuid(), ats))
        .set("formFactor", AppConfig::formFactor());
    sendLogin(std::move(form), false);
}

void LoginService::login(const ProfilePtr& profile, const std::string& mode) {
    if (!profile) return;
    _pendingUserProfile = profile;
    setLoginMode(mode.empty() ? LoginModes::LOGIN_PIVVORA : mode);
    _requestMode = _loginMode;
    runtime::URLVariables form;
    if (LoginModes::isSocial(_loginMode)) {
        form = getEncodedParams(profile->fb_id, Methods::LOGIN_FACEBOOK_USER, AppConfig::FACEBOOK_SECRET());
    } else {
        form.set("method", Methods::LOGIN_USER)
            .set("username", profile->email())
            .set("password", profile->password().value_or(""));
    }
    addAppFields(form);
    sendLogin(std::move(form), true);
}

void LoginService::logOut(const std::string& session) {
    _pendingUserProfile.reset();
    _requestMode.clear();
    runtime::URLVariables form;
    form.set("method", Methods::LOGOUT_USER).set("format", "json").set("session", session);
    send(std::move(form),
         [](const Json* envelope) {
             notify(ModalEvents::HIDE_LOADER);
             if (envelope) notify(LoginEvents::SERVER_LOGGED_OUT);
             if (auto* tracker = roles().productAnalytics) tracker->logout();
         },
         LoginEvents::SERVER_LOGOUT_ERROR, false);
}

void LoginService::forgotPassword(const std::string& email) {
    _requestMode.clear();
    runtime::URLVariables form;
    form.set("method", Methods::RESET_PASSWORD).set("username", email);
    send(std::move(form),
         [](const Json* envelope) {
             notify(ModalEvents::HIDE_LOADER);
             if (envelope) CoreEventDispatcher::dispatch(LoginEvents::FORGOT_PASSWORD_SENT, {{"result", (*envelope)["status"]}});
         },
         LoginEvents::FORGOT_PASSWORD_ERROR, true);
}

void LoginService::updateUserAccount(const ProfilePtr& profile, const std::string& email, const std::string& password,
                                     const std::string& role, bool newsletter) {
    if (!profile) return;
    _requestMode.clear();
    // The names stay as they are: an e-mail address is no name.
    profile->set_password(password);
    profile->set_role(role);
    runtime::URLVariables form;
    form.set("method", Methods::UPDATE_USER)
        .set("session", profile->session.value_or(""))
        .set("spu", email)
        .set("spp", password)
        .set("role", role)
        .set("formFactor", AppConfig::formFactor())
        .set(UserProfile::NEWSLETTER_SUBSCRIBER_ID, newsletter ? "1" : "0");
    const std::string address = trimmed(email);
    send(std::move(form),
         [address](const Json* envelope) {
             notify(ModalEvents::HIDE_LOADER);
             if (!envelope) return;
             auto& user = UserProfileImpl::getInstance();
             user.setUserDataFromService(*envelope);
             // The account now has this address even when the reply does not
             // repeat it; the account questions read it from the record.
             if (user.userProfile()->email().empty()) user.userProfile()->set_email(address);
             notify(LoginEvents::UPDATE_USER_SUCCEEDED);
         },
         LoginEvents::UPDATE_USER_FAILED, true);
}

void LoginService::updateUserKidInfo(const KidInfo& info) {
    _requestMode.clear();
    runtime::URLVariables form;
    form.set("method", Methods::SEND_KID_INFO)
        .set("session", UserProfileImpl::getInstance().userProfile()->session.value_or(""))
        .set("ca", info.child_reported_age)
        .set("cg", info.child_gender);
    send(std::move(form),
         [this](const Json* envelope) {
             notify(ModalEvents::HIDE_LOADER);
             if (envelope) UserProfileImpl::getInstance().setUserDataFromService(*envelope);
             saveUserToDB();
         },
         LoginEvents::UPDATE_USER_KID_INFO_FAILED, false);
}

void LoginService::completeAccountUsingFB(const ProfilePtr& profile) {
    if (!profile) return;
    _requestMode.clear();
    auto form = getEncodedParams(profile->fb_id, Methods::UPDATE_PROFILE, AppConfig::FACEBOOK_SECRET());
    form.set("session", profile->session.value_or(""))
        .set("role", profile->role())
        .set("em", profile->email())
        .set("fn", profile->firstname.value_or(""))
        .set("ln", profile->lastname.value_or(""))
        .set(UserProfile::NEWSLETTER_SUBSCRIBER_ID, UserProfileImpl::NEWSLETTER_SUBSCRIBER ? "1" : "0")
        .set("formFactor", AppConfig::formFactor());
    send(std::move(form),
         [this](const Json* envelope) {
             notify(ModalEvents::HIDE_LOADER);
             if (!envelope) return;
             _loginMode = LoginModes::LOGIN_IDLE;
             sendProfile(LoginEvents::FB_COMPLETE_SUCCESS, UserProfileImpl::getInstance().userProfile());
         },
         LoginEvents::FB_COMPLETE_ERROR, true);
}

// --- replies ------------------------------------------------------------------

void LoginService::onLoginReply(const std::string& mode, const Json* envelope) {
    _requestMode.clear();
    _lastRequestMode = mode;
    notify(ModalEvents::HIDE_LOADER);
    if (!envelope) {
        _pendingUserProfile.reset();
        notify(AppEvents::FINISH_INTRO);
        return;
    }
    setUserLoginMode(mode);
    auto& user = UserProfileImpl::getInstance();
    if (mode == LoginModes::COMPLETE_ACCOUNT_FACEBOOK) {
        user.setUserDataFromService(*envelope, _pendingUserProfile ? _pendingUserProfile : user.userProfile());
        _loginMode = LoginModes::LOGIN_IDLE;
        // The completed account's session is kept like any other sign-in's.
        saveUserToDB();
        CoreEventDispatcher::dispatch(ModalEvents::SHOW_MODAL,
                                      {{"id", ModalIds::OB_CONGRATS_COMPLETE_ID}, {"clearStack", true}});
        return;
    }
    if (mode == LoginModes::LOGIN_CHECK_SESSION) {
        user.setUserDataFromService(*envelope);
    } else {
        user.clear();
        if (_pendingUserProfile) user.setUserDataFromService(*envelope, _pendingUserProfile);
        else user.setUserDataFromService(*envelope);
        if (auto* app = runtime::Application::current())
            app->scheduler().delayedCall(0.5, [] {
                if (auto* analytics = roles().analytics) analytics->reportLoggedIn();
            });
    }
    _pendingUserProfile.reset();
    // A social sign-in that started while this request was out keeps its mode.
    if (_loginMode == mode) _loginMode = LoginModes::LOGIN_IDLE;
    CoreEventDispatcher::dispatch(LoginEvents::LOGIN_SUCCESS, {{"mode", mode}});
}

void LoginService::setUserLoginMode(const std::string& mode) {
    if (LoginModes::isSocial(mode)) {
        UserSettings::setLoginMode(LoginModes::LOGIN_FACEBOOK);
    } else if (mode == LoginModes::LOGIN_PIVVORA) {
        UserSettings::setLoginMode(LoginModes::LOGIN_PIVVORA);
    } else if (!UserProfileImpl::getInstance().isSignedIn()) {
        UserSettings::setLoginMode(LoginModes::LOGIN_REG_ANONYMOUS);
    }
}

void LoginService::saveUserToDB() { UserProfileImpl::getInstance().saveUser(); }

void LoginService::onForgotPassword(GenericDataEvent& event) {
    forgotPassword(story::ObjectUtils::toText(story::ObjectUtils::getSafeParameter(&event.data, "email", "")));
}

// --- proofs and signatures ------------------------------------------------------

std::string LoginService::anonymousProof(const std::string& uuid, const std::string& ats) {
    return uuid + "|" + EncryptionUtils::MD5_hash(EncryptionUtils::loginSecret() + ats);
}

std::string LoginService::payloadJson(const std::string& fbId, const std::string& method, std::int64_t ts,
                                      const std::string& nonce, const std::string& email) {
    Json payload;
    payload["uri"] = baseURI;
    payload["method"] = method;
    payload["p"] = 1;
    payload["ts"] = ts;
    payload["u"] = fbId;
    payload["n"] = nonce;
    payload["email"] = email;
    return payload.dump(-1, ' ', false, Json::error_handler_t::replace);
}

runtime::URLVariables LoginService::getEncodedParams(const std::string& fbId, const std::string& method,
                                                     const std::string& key, const std::string& email) {
    const double fraction = randomSource() ? randomSource()() : randomFraction();
    const auto ts = static_cast<std::int64_t>(std::llround(clock().wallMs() * fraction * 100));
    const std::string escaped = EncryptionUtils::ecmaEscape(payloadJson(fbId, method, ts, EncryptionUtils::generateUuid(), email));
    runtime::URLVariables form;
    form.set("method", method)
        .set("sig", EncryptionUtils::hash_hmac_sha256(escaped, key))
        .set("pl", EncryptionUtils::base64_encode(escaped));
    return form;
}

}  // namespace core
