/*
 * Drives push registration from launch or sign-in to teardown. With the push flag set, init()
 * registers at once; otherwise it listens for sign-in events, whose handler checks the login mode
 * and then registers. An attempt ends the listening whatever its outcome, and the flag carries the
 * decision to the next launch. The service pointer marks an existing registration, and destroy()
 * undoes both listeners and handlers.
 */
#include "mobile/notifications/PushNotificationsController.h"

#include <exception>

#include "core/events/CoreEventDispatcher.h"
#include "core/events/LoginEvents.h"
#include "core/settings/AppConfig.h"
#include "core/settings/UserSettings.h"
#include "runtime/core/Log.h"

namespace mobile {

namespace {

using core::CoreEventDispatcher;
using core::LoginEvents;

constexpr const char* LOGIN_PIVVORA = "LOGIN_PIVVORA";
constexpr const char* LOGIN_FACEBOOK = "LOGIN_FACEBOOK";

// Shared by registration and teardown, so each handler added is also removed.
const char* const HANDLED_EVENTS[] = {
    PushNotificationsController::ALERT_DISMISSED, PushNotificationsController::NOTIFICATION_RECEIVED,
    PushNotificationsController::APP_RESUMED_FROM_NOTIFICATION, PushNotificationsController::TOKEN_REGISTERED,
    PushNotificationsController::TOKEN_REGISTRATION_FAILED};

}  // namespace

PushNotificationsController::~PushNotificationsController() { destroy(); }

bool PushNotificationsController::init() {
    if (core::UserSettings::pushNotificationsEnabled()) return initPushNotifications();
    addActivationListeners();
    return true;
}

void PushNotificationsController::addActivationListeners() {
    _listening = true;
    // The listeners refer to this object, so they must be gone before it is destroyed;
    // removeActivationListeners has to name the same events and method.
    CoreEventDispatcher::addEventListener(LoginEvents::LOGIN_SUCCESS,
                                          runtime::Listener::member(this, &PushNotificationsController::onLoginSuccess));
    CoreEventDispatcher::addEventListener(LoginEvents::FB_LOGIN_SUCCESS,
                                          runtime::Listener::member(this, &PushNotificationsController::onLoginSuccess));
}

void PushNotificationsController::removeActivationListeners() {
    _listening = false;
    CoreEventDispatcher::removeEventListener(LoginEvents::LOGIN_SUCCESS,
                                             runtime::Listener::member(this, &PushNotificationsController::onLoginSuccess));
    CoreEventDispatcher::removeEventListener(LoginEvents::FB_LOGIN_SUCCESS,
                                             runtime::Listener::member(this, &PushNotificationsController::onLoginSuccess));
}

// The login service stores the mode before it reports the sign-in, so an
// anonymous session never registers.
void PushNotificationsController::onLoginSuccess() {
    auto mode = core::UserSettings::loginMode();
    // Any other mode leaves the listeners in place, so a later sign-in gets its chance.
    if (mode == LOGIN_PIVVORA || mode == LOGIN_FACEBOOK) initPushNotifications();
}

bool PushNotificationsController::initPushNotifications() {
    auto& client = PushClient::get();
    if (!client.isSupported() || !client.notificationsAvailable()) {
        // The push flag stays untouched here, so an unsupported device does not become marked as
        // enabled.
        removeActivationListeners();
        return false;
    }
    const char* key = core::AppConfig::releaseIsDev() ? ONE_SIGNAL_API_KEY_DEV : ONE_SIGNAL_API_KEY;
    bool error = false;
    // A repeated call adds no second registration or handlers, but still sends the tags, sets the
    // flag and answers true.
    if (_pushService) {
        error = true;  // one registration per controller
    } else {
        try {
            _pushService = client.initOneSignal(key, GOOGLE_CLOUD_MESSAGING_PROJECT_NUMBER, false, true);
        } catch (const std::exception& e) {
            error = true;
            runtime::logLine(std::string("[ PushNotificationsController ] registration failed: ") + e.what());
        }
    }
    // The client may return null without throwing, as the default one does. Handlers and tags are
    // then skipped, yet the result is still true; registered() tells whether a service exists.
    if (!error && _pushService)
        for (auto* event : HANDLED_EVENTS) _pushService->addHandler(event, [](const nlohmann::ordered_json&) {});
    if (_pushService) {
        try {
            _pushService->sendTags({{"platform", "android"}});
        } catch (const std::exception&) {
            // Tagging errors are ignored: the registration itself stands.
        }
    }
    // Set even after an error, so the next launch tries again at once.
    core::UserSettings::setPushNotificationsEnabled(true);
    // After a failure too, nothing retries on the next sign-in; another attempt needs a new call.
    removeActivationListeners();
    return true;
}

void PushNotificationsController::destroy() {
    if (_listening) removeActivationListeners();
    if (!_pushService) return;
    // The service is shared, so dropping this pointer may not end its life; the handlers are
    // therefore removed first. A second call, such as the destructor's after an explicit
    // destroy(), finds no service and returns earlier.
    for (auto* event : HANDLED_EVENTS) _pushService->removeHandler(event);
    _pushService.reset();
}

}  // namespace mobile
