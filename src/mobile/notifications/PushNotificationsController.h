#pragma once
#include <memory>

#include "mobile/notifications/PushClient.h"
#include "runtime/core/LifeToken.h"

namespace mobile {

// Registers the device with the push service once the user has signed in
// with an e-mail account or a social-network login, and at every later
// launch from then on (remembered in the settings' push flag), and tags the
// device with its platform. Incoming notifications are not acted on.
class PushNotificationsController : public runtime::LifeToken {
public:
    // Build settings: the service's application keys and the messaging
    // project number.
    static constexpr const char* ONE_SIGNAL_API_KEY = "6f1c2a4e-8b3d-4e7a-9c51-2d0f7b6e3a18";
    static constexpr const char* ONE_SIGNAL_API_KEY_DEV = "0b9e4d27-5a6c-4f13-8e2d-7c1a9f3b5e64";
    static constexpr const char* GOOGLE_CLOUD_MESSAGING_PROJECT_NUMBER = "418273650912";

    // The service's events; every handler does nothing.
    static constexpr const char* ALERT_DISMISSED = "alertDismissed";
    static constexpr const char* NOTIFICATION_RECEIVED = "notificationReceived";
    static constexpr const char* APP_RESUMED_FROM_NOTIFICATION = "appResumedFromNotification";
    static constexpr const char* TOKEN_REGISTERED = "tokenRegistered";
    static constexpr const char* TOKEN_REGISTRATION_FAILED = "tokenRegistrationFailed";

    PushNotificationsController() = default;
    ~PushNotificationsController();
    PushNotificationsController(const PushNotificationsController&) = delete;
    PushNotificationsController& operator=(const PushNotificationsController&) = delete;

    // With the push flag set, registers now and answers the result; without
    // it, waits for a sign-in and answers true.
    bool init();
    bool initPushNotifications();
    void destroy();

    bool registered() const { return static_cast<bool>(_pushService); }
    bool waitingForSignIn() const { return _listening; }

private:
    void onLoginSuccess();
    void addActivationListeners();
    void removeActivationListeners();

    std::shared_ptr<PushService> _pushService;
    bool _listening = false;
};

}  // namespace mobile
