#pragma once
#include <memory>
#include <string>

namespace core {

// Where the accounts code (the user singleton, the login service, the login
// controller and the social sign-in) reaches parts of the app built
// elsewhere: the application controller, the network monitor, the start-up
// controller, the screen manager, the user settings and the trackers. Each
// method stands for one call; until a part is wired its method keeps a
// neutral default (trackers that take nothing).
// Tests install a subclass to steer and watch the accounts code.
class AccountLinks {
public:
    virtual ~AccountLinks() = default;

    static AccountLinks& get();
    // Installs links (nullptr restores the defaults).
    static void use(std::unique_ptr<AccountLinks> links);

    virtual bool inOfflineMode();                                        // AppController.inOfflineMode
    // NetworkMonitor.isOnline; until the monitor is wired, online unless the
    // app is in offline mode.
    virtual bool networkIsOnline();
    virtual bool introFinished();                                        // StartupController.introFinished
    virtual bool inBook();                                               // ViewManager.inBook
    virtual void setStoredLoginMode(const std::string& mode);           // UserSettings.loginMode
    virtual void clearUserRatedApp();                                    // UserSettings.clearUserRatedApp
    // CouchbaseTracker.trackAppSessionEvent("click", "User logged in") when
    // the event-to-tracker map sends that event to the reporting server.
    virtual void reportLoggedIn();
    virtual void productAnalyticsLogout() {}                             // MixpanelTracker.logout
    virtual std::string formFactor();                                    // AppConfig.formFactor
    // Milliseconds since the Unix epoch, and a uniform fraction in [0, 1).
    virtual double nowMs();
    virtual double randomFraction();
};

}  // namespace core
