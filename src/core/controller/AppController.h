#pragma once
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "core/roles/AppState.h"
#include "core/utils/Singleton.h"
#include "runtime/core/LifeToken.h"

namespace runtime {
class Event;
class Loader;
}  // namespace runtime

namespace mobile {
class PushNotificationsController;
}

namespace core {

class GenericDataEvent;
class LoginController;
class SessionFlowController;

// The app-wide state keeper: the offline flag every part reads, when the
// need-connection notice is shown, the debounced app-state update (the
// catalogue rebuilds its lists, the text substitutions and the mode badge are
// refreshed), story requests, and the opening of the book at the end of
// start-up. It owns the push registration and the login controller.
class AppController : public AppState, public runtime::LifeToken {
public:
    // How the app loads compiled clips and images: into its own class space,
    // images decoded when loaded rather than at first display.
    struct LoaderContext {
        bool joinApplicationDomain = true;
        bool decodeImagesOnLoad = true;
        void applyTo(runtime::Loader& loader) const;
    };

    static constexpr double UPDATE_TIME_DELAY = 0.5;
    // The notice that opens one second after the book when start-up ends offline.
    static constexpr double OPEN_BOOK_NOTICE_DELAY = 1;

    static constexpr const char* NEED_CONNECTION_ID = "NEED_CONNECTION_ID";
    static constexpr const char* NETWORK_ERROR_ID = "NETWORK_ERROR_ID";
    static constexpr const char* COMPLETE_ACCOUNT_ID = "COMPLETE_ACCOUNT_ID";
    static constexpr const char* SIGN_IN_ID = "SIGN_IN_ID";
    static constexpr const char* MODE_BADGE_OFFLINE = "MODE_BADGE_OFFLINE";
    static constexpr const char* MODE_BADGE_COMPLETE_ACCOUNT = "MODE_BADGE_COMPLETE_ACCOUNT";
    static constexpr const char* REFERRER_LOAD_STORY = "LOAD_STORY";
    static constexpr const char* REFERRER_MODE_BADGE = "MODE_BADGE_CLICKED";

    explicit AppController(SingletonKey<AppController>);
    ~AppController();
    AppController(const AppController&) = delete;
    AppController& operator=(const AppController&) = delete;

    // Makes the controller on the first call; every call runs the one-time
    // initialisation, which does nothing once it has run.
    static AppController& getInstance();
    static bool instantiated();
    // destroy() on the controller when there is one.
    static void destroySingleton();

    static bool inOfflineMode() { return _inOfflineMode; }
    static void setInOfflineMode(bool offline);
    // Re-arms the need-connection notice (after a long stay in the background).
    static void setFirstOfflineModeChange(bool armed);
    static bool firstOfflineModeChange() { return _firstOfflineModeChange; }
    // Made by the one-time initialisation; none before.
    static const std::optional<LoaderContext>& LOADER_CONTEXT() { return _loaderContext; }
    static const std::string& appState() { return _appState; }
    // Back to the class-wide state of a fresh process (tests).
    static void resetClassState();

    void startOpenBook() override;
    bool appIsReady() const override;
    bool offline() const override { return _inOfflineMode; }
    // Tears down what the controller owns and removes its listeners.
    void reset();
    // reset(), then the next getInstance() builds a new controller.
    void destroy();

    // The online check: reads the network monitor and updates the offline
    // mode; answers whether the app is online.
    bool checkOnline(bool appUpdateAllowed = true, bool noticeWanted = false);
    void updateOfflineMode(bool offline, bool appUpdateAllowed = true, bool noticeWanted = false);
    // Schedules the debounced send when the app can be interrupted and an
    // update is due; otherwise keeps it owed.
    void appStateUpdated();

    const std::shared_ptr<mobile::PushNotificationsController>& pushNotificationsController() const {
        return _pushNotificationsController;
    }
    bool appStateUpdatePending() const { return _appStateUpdatePending; }
    bool needConnectionModalPending() const { return _needConnectionModalPending; }

private:
    void initialize();
    void addListeners();
    std::string appStateKey() const;
    void cancelScheduledSend();
    void sendUpdateEvent();
    std::map<std::string, std::string> textSubstitutions() const;
    void updateModeBadgeText();
    void updateModeBadgeVisibility();
    void showModal(const char* id, double delay = 0);
    void makeAccountControllers();
    void dropAccountControllers();

    void onNetworkStatus(GenericDataEvent& event);
    void onCheckOnlineState(GenericDataEvent& event);
    void onNetworkError();
    void onLoadStory();
    void onModalOpen();
    void onModalClosedAllOrViewModeChanged();
    void onCheckAppState();
    void onAppAnimatingChanged(GenericDataEvent& event);
    void onUserDataUpdated();
    void onModeBadgeClicked();

    static std::shared_ptr<AppController>& slot();

    static bool _inOfflineMode;
    static bool _firstOfflineModeChange;
    static bool initialized;
    static std::string _appState;
    static std::optional<LoaderContext> _loaderContext;

    std::shared_ptr<mobile::PushNotificationsController> _pushNotificationsController;
    // The account controllers of this run.
    std::unique_ptr<SessionFlowController> _sessionFlow;
    std::unique_ptr<LoginController> _login;
    bool _loginControllerMade = false;
    bool _appStateUpdatePending = false;
    bool _needConnectionModalPending = false;
    bool _sendScheduled = false;
    std::string _lastAppState = "init";
    std::string _modeBadgeModalId;
};

}  // namespace core
