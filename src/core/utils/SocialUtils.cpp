/*
 * Runs the social login through a native extension, and opens outside links and e-mails. Requests
 * go out through callExtension, while login results come back later as status events: onStatus
 * sorts them by code, and onRequestResponse turns a profile answer into a login event on the core
 * bus, chosen by the current login mode. The extension, the flags and the listener's owner live in
 * one static State. initFacebook has to run before status events can arrive, and loginFacebook
 * sees to that through isFacebookAuthenticated.
 */
#include "core/utils/SocialUtils.h"

#include <cctype>
#include <exception>

#include "core/events/CoreEventDispatcher.h"
#include "core/events/LoginEvents.h"
#include "core/models/data/ErrorStruct.h"
#include "core/models/impl/UserProfileImpl.h"
#include "core/models/services/LoginService.h"
#include "core/models/services/enum/LoginError.h"
#include "core/models/services/enum/LoginModes.h"
#include "core/settings/AppConfig.h"
#include "core/settings/Settings.h"
#include "runtime/core/ClassState.h"
#include "runtime/core/Log.h"
#include "runtime/ext/ExtensionContext.h"
#include "runtime/ext/StatusEvent.h"
#include "runtime/net/NavigateToURL.h"
#include "runtime/net/URLVariables.h"
#include "story/utils/ObjectUtils.h"

namespace core {

using story::ObjectUtils;

// The id from the last response that carried one; logging out does not clear it, reset does.
std::optional<std::string> SocialUtils::FB_ID;
// While this is empty, initFacebook does not send the init call.
std::string SocialUtils::FB_APP_ID = AppConfig::FACEBOOK_APP_ID;
std::string SocialUtils::FB_URL_SCHEME_SUFFIX;

namespace {

struct State {
    std::shared_ptr<runtime::ExtensionContext> extension;
    // Set at the first attempt to create the extension, whether or not it works.
    bool tried = false;
    bool initialised = false;
    // True while a profile request started by a logged-in event waits for its answer.
    bool loginGuard = false;
};

// The extension and flags of the run: a test's guard ends them with
// SocialUtils::reset; the app keeps them.
runtime::ClassState classState{"SocialUtils", &SocialUtils::reset};

// Each access marks the class state as used, so that a later reset knows there is something to
// clear.
State& state() {
    static State s;
    classState.set();
    return s;
}

// Login failures travel as an ErrorStruct under the reference "error"; sendProfile uses
// "userProfile" in the same way.
void sendError(const std::string& text, int code) {
    story::EventRefs refs;
    refs.set("error", std::make_shared<ErrorStruct>(text, code));
    GenericDataEvent event(LoginEvents::FB_LOGIN_ERROR, nullptr, std::move(refs));
    CoreEventDispatcher::dispatchEvent(event);
}

void sendProfile(const char* type, const std::shared_ptr<UserProfile>& profile) {
    story::EventRefs refs;
    refs.set("userProfile", profile);
    GenericDataEvent event(type, nullptr, std::move(refs));
    CoreEventDispatcher::dispatchEvent(event);
}

std::string loginMode() { return LoginService::getInstance().loginMode(); }

// Writes the social profile's e-mail, names and id into the current record.
std::shared_ptr<UserProfile> takeProfile(const SocialUtils::Json& data) {
    // The names and id are written into the shared profile itself, and the same object then goes
    // out with the event.
    auto profile = UserProfileImpl::getInstance().userProfile();
    profile->set_email(ObjectUtils::givenText(data, "email"));
    profile->firstname = ObjectUtils::givenText(data, "first_name");
    profile->lastname = ObjectUtils::givenText(data, "last_name");
    profile->fb_id = ObjectUtils::givenText(data, "id");
    return profile;
}

}  // namespace

// A missing extension and a call that throws both give a null value. Callers that need a yes or no
// test is_boolean first, so null counts as no.
SocialUtils::Json SocialUtils::callExtension(const char* name, const std::vector<Json>& args) {
    auto extension = socialExtension();
    if (!extension) return nullptr;
    try {
        return extension->call(name, args);
    } catch (const std::exception& e) {
        runtime::logLine(std::string("[ SocialUtils ] ") + name + " failed: " + e.what());
        return nullptr;
    }
}

std::shared_ptr<runtime::ExtensionContext> SocialUtils::socialExtension() {
    auto& s = state();
    if (!s.tried) {
        // Set before the attempt, so an extension that failed to start is not tried again until
        // reset; later calls just get null.
        s.tried = true;
        try {
            s.extension = runtime::ExtensionContext::createExtensionContext(EXTENSION_ID);
        } catch (const std::exception& e) {
            runtime::logLine(std::string("[ SocialUtils ] the social-network extension did not start: ") + e.what());
            s.extension.reset();
        }
    }
    return s.extension;
}

bool SocialUtils::isFacebookSupported() {
    auto answer = callExtension(CALL_IS_SUPPORTED);
    return answer.is_boolean() && answer.get<bool>();
}

// Returns true only for the call that sent the init request. The listener is added whether or not
// that happened, as long as the extension exists.
bool SocialUtils::initFacebook() {
    auto& s = state();
    bool initialisedNow = false;
    if (!FB_APP_ID.empty() && !s.initialised && isFacebookSupported()) {
        callExtension(CALL_INIT, {FB_APP_ID, FB_URL_SCHEME_SUFFIX});
        s.initialised = true;
        initialisedNow = true;
    }
    if (auto extension = socialExtension()) {
        // The static State's address serves as the listener's owner, which lets reset remove the
        // listener by the same pointer.
        extension->addEventListener(runtime::StatusEvent::STATUS,
                                    runtime::Listener::function(&state(), "SocialUtils.onStatus", [](runtime::Event& e) {
                                        if (auto* status = e.as<runtime::StatusEvent>()) onStatus(*status);
                                    }));
    }
    return initialisedNow;
}

bool SocialUtils::isFacebookAuthenticated() {
    if (!isFacebookSupported()) return false;
    // Initialises on first need, before the session is asked about.
    if (!state().initialised) initFacebook();
    auto answer = callExtension(CALL_IS_SESSION_OPEN);
    return answer.is_boolean() && answer.get<bool>();
}

// The result is not returned here; it arrives as a status event in onStatus.
void SocialUtils::authenticateWithFacebook() {
    if (isFacebookSupported()) callExtension(CALL_AUTHENTICATE, {READ_PERMISSIONS});
}

void SocialUtils::requestMyFacebookProfile() {
    if (isFacebookSupported()) callExtension(CALL_GRAPH_REQUEST, {"me", Json{{"fields", "email"}}, "GET"});
}

void SocialUtils::loginFacebook() {
    if (!isFacebookSupported()) {
        sendError("FB Login Failed", LoginError::FB_LOGIN_ERROR);
        return;
    }
    // This check also initialises the extension and adds the status listener, which
    // authenticateWithFacebook does not do itself, so it has to come first. With an open session
    // the login step is skipped and the profile is requested at once.
    if (isFacebookAuthenticated()) {
        requestMyFacebookProfile();
        return;
    }
    authenticateWithFacebook();
}

void SocialUtils::logoutFacebook() {
    if (isFacebookAuthenticated()) callExtension(CALL_LOGOUT);
}

// The answer comes back with the same permissions path, and onRequestResponse then logs the user
// out.
void SocialUtils::deauthorizeUser() {
    if (socialExtension()) callExtension(CALL_GRAPH_REQUEST, {PERMISSIONS_GRAPH_PATH, Json::object(), "DELETE"});
}

// The answer is dropped; what remains is the support call itself, which also creates the extension
// if that has not been tried.
void SocialUtils::notifyFacebookInstall() { isFacebookSupported(); }

bool SocialUtils::isSocialServiceAvailable(SocialService service) {
    auto answer = callExtension(CALL_SERVICE_AVAILABLE, {service == SocialService::Facebook ? "facebook" : "twitter"});
    return answer.is_boolean() && answer.get<bool>();
}

void SocialUtils::onStatus(runtime::StatusEvent& event) {
    auto& s = state();
    const std::string& code = event.code();
    if (code == STATUS_LOGGED_IN) {
        // Repeated logged-in events do not send a second profile request while the first is
        // unanswered. A response or a failed request lowers the guard.
        if (s.loginGuard) return;
        requestMyFacebookProfile();
        s.loginGuard = true;
    } else if (code == STATUS_READ_PERMISSIONS_UPDATED) {
        // Asks again whatever the guard says, since changed permissions can change what the
        // profile contains.
        requestMyFacebookProfile();
    } else if (code == STATUS_REQUEST_RESPONSE) {
        onRequestResponse(event.level());
    } else if (code == STATUS_REQUEST_FAILED) {
        // No response follows; the next logged-in event may ask again.
        s.loginGuard = false;
    } else if (code == STATUS_LOGIN_CANCELLED || code == STATUS_LOGIN_FAILED) {
        // The user stays where they were, without a dialog; the login
        // controller lets go of the social login mode.
        CoreEventDispatcher::dispatch(LoginEvents::FB_LOGIN_CANCEL);
    }
}

void SocialUtils::onRequestResponse(const std::string& level) {
    // Lowered before any of the early returns below, so the next logged-in event can ask again
    // however this response turns out.
    state().loginGuard = false;
    const std::string mode = loginMode();
    // The response is JSON inside JSON: the envelope has a "path" and a "data" text, and that text
    // is parsed a second time. Anything unreadable becomes null and is treated as a response
    // without data.
    Json envelope = ObjectUtils::parseJson(level, ObjectUtils::ParseLimits{MAX_RESPONSE_BYTES, 16}).value_or(Json());
    const std::string path = envelope.is_object() ? ObjectUtils::givenText(envelope, "path") : "";
    const std::string text = envelope.is_object() ? ObjectUtils::givenText(envelope, "data") : "";
    Json data = text.empty() ? Json() : ObjectUtils::parseJson(text, ObjectUtils::ParseLimits{MAX_RESPONSE_BYTES, 16}).value_or(Json());
    if (!data.is_object()) data = Json();
    if (data.is_object() && ObjectUtils::given(data, "id")) FB_ID = ObjectUtils::givenText(data, "id");

    // Handled before the login modes: the answer to a removal has no e-mail to offer, and in a
    // login mode it would be reported as a missing e-mail permission.
    if (path.find(PERMISSIONS_GRAPH_PATH) != std::string::npos) {
        logoutFacebook();
        return;
    }
    const bool hasEmail = data.is_object() && ObjectUtils::given(data, "email");
    // In modes other than the two below, a response updates at most FB_ID and sends no event.
    if (mode == LoginModes::LOGIN_FACEBOOK) {
        if (!hasEmail) {
            sendError("User did not allow email permission", LoginError::FB_EMAIL_ERROR);
            return;
        }
        sendProfile(LoginEvents::FB_LOGIN_SUCCESS, takeProfile(data));
    } else if (mode == LoginModes::COMPLETE_ACCOUNT_FACEBOOK) {
        if (!hasEmail) {
            sendError("email is missing", LoginError::FB_EMAIL_ERROR);
            return;
        }
        sendProfile(LoginEvents::FB_COMPLETE, takeProfile(data));
    }
}

namespace {

std::string schemeOf(const std::string& url) {
    std::string scheme = url.substr(0, url.find(':'));
    for (auto& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return scheme;
}

// Links come from server text; only the browser and the mail app may get
// them, never a local file, a script or another app's intent.
bool webOrMail(const std::string& url) {
    const std::string scheme = schemeOf(url);
    // The colon is tested separately because schemeOf would also return "http" for the bare word
    // "http".
    return url.find(':') != std::string::npos && (scheme == "http" || scheme == "https" || scheme == "mailto");
}

}  // namespace

void SocialUtils::openExternalUrl(const std::string& url, const std::string& fallback) {
    const std::string scheme = schemeOf(url);
    // The fallback passes the same scheme test as the link, so it cannot bring in a scheme that is
    // refused above.
    const std::string safeFallback = webOrMail(fallback) ? fallback : "";
    std::string target;
    // App links open only when the matching service is available. An "fb:" link without it goes to
    // the fallback, or nowhere if the fallback is empty or refused.
    if (scheme == "fb") target = isSocialServiceAvailable(SocialService::Facebook) ? url : safeFallback;
    else if (scheme == "twitter") target = isSocialServiceAvailable(SocialService::Twitter) ? url : safeFallback;
    else if (webOrMail(url)) target = url;
    else target = safeFallback;
    if (target.empty()) {
        // Logs the scheme and not the whole link; an empty link with no usable fallback ends
        // without a log line.
        if (!url.empty()) runtime::logLine("[ SocialUtils ] not opening a link of scheme \"" + scheme + "\"");
        return;
    }
    try {
        if (!runtime::NavigateToURL::open(target)) runtime::logLine("[ SocialUtils ] the platform did not open the link");
    } catch (const std::exception& e) {
        runtime::logLine(std::string("[ SocialUtils ] opening a link failed: ") + e.what());
    }
}

std::string SocialUtils::mailtoUrl(const std::string& recipient, const std::string& subject, const std::string& body) {
    std::string url = "mailto:" + runtime::URLVariables::escape(recipient, "@");
    // The first field present takes the question mark and the next an ampersand: a body alone
    // gives "?body=", subject and body give "?subject=" and then "&body=".
    char joint = '?';
    if (!subject.empty()) {
        url += joint + std::string("subject=") + runtime::URLVariables::escape(subject);
        joint = '&';
    }
    if (!body.empty()) url += joint + std::string("body=") + runtime::URLVariables::escape(body);
    return url;
}

void SocialUtils::openMailDoc(const Json& mail) {
    // Anything but an object counts as an empty mail, which then goes to the support address.
    const Json& m = mail.is_object() ? mail : Json::object();
    const std::string subject = ObjectUtils::givenText(m, "subject");
    const std::string recipient = ObjectUtils::givenText(m, "email", Settings::supportEmail());
    const std::string body = ObjectUtils::givenText(m, "body");
    // With the extension the mail opens as plain text in its composer; without it, the same three
    // fields travel in a mailto link.
    if (socialExtension()) {
        showEmailComposer(subject, recipient, body, false);
        return;
    }
    openExternalUrl(mailtoUrl(recipient, subject, body));
}

void SocialUtils::showEmailComposer(const std::string& subject, const std::string& recipient, const std::string& body,
                                    bool html) {
    if (socialExtension()) callExtension(CALL_EMAIL_COMPOSER, {subject, recipient, body, html});
}

void SocialUtils::reset() {
    auto& s = state();
    // Listeners are removed while the extension pointer is still held; the next line drops it.
    if (s.extension) s.extension->removeEventListenersOf(&state());
    s = State();
    // Has to follow the last state() call, because state() marks the class state as used again.
    classState.cleared();
    FB_ID.reset();
    FB_APP_ID = AppConfig::FACEBOOK_APP_ID;
    FB_URL_SCHEME_SUFFIX.clear();
}

}  // namespace core
