#include "core/controller/AppController.h"

#include <cstdio>
#include <ctime>

#include "core/controller/AppLinks.h"
#include "core/enum/AppStateEnum.h"
#include "core/events/AppEvents.h"
#include "core/events/CoreEventDispatcher.h"
#include "core/events/DBEvents.h"
#include "core/events/ModalEvents.h"
#include "core/events/NavEvents.h"
#include "core/events/PivvoraServiceEvents.h"
#include "story/controller/StoryController.h"
#include "core/settings/AppConfig.h"
#include "core/view/ViewManager.h"
#include "mobile/notifications/PushNotificationsController.h"
#include "runtime/core/Application.h"
#include "runtime/loader/Loader.h"
#include "runtime/tween/TweenEngine.h"

namespace core {

namespace {

using runtime::Listener;

// A flag of an event's data that counts only when it is exactly that Boolean.
bool flagIs(const nlohmann::ordered_json& data, const char* key, bool value) {
    auto it = data.find(key);
    return it != data.end() && it->is_boolean() && it->get<bool>() == value;
}

std::string currentYear() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return std::to_string(local.tm_year + 1900);
}

std::string numberText(double value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g", value);
    return buffer;
}

runtime::TweenEngine* tweenEngine() {
    auto* app = runtime::Application::current();
    return app ? &app->service<runtime::TweenEngine>() : nullptr;
}

}  // namespace

bool AppController::_inOfflineMode = false;
bool AppController::_firstOfflineModeChange = false;
bool AppController::initialized = false;
std::string AppController::_appState = AppStateEnum::APP_STATE_STARTING_UP;
std::optional<AppController::LoaderContext> AppController::_loaderContext;

void AppController::LoaderContext::applyTo(runtime::Loader& loader) const {
    loader.setJoinsApplicationDomain(joinApplicationDomain);
}

std::shared_ptr<AppController>& AppController::slot() {
    static std::shared_ptr<AppController> instance;
    return instance;
}

AppController::AppController(SingletonKey<AppController>) {}

AppController::~AppController() {
    cancelScheduledSend();
    CoreEventDispatcher::removeEventListenersOf(this);
}

AppController& AppController::getInstance() {
    auto& s = slot();
    if (!s) s = std::make_shared<AppController>(SingletonKey<AppController>{});
    // Keep the controller alive through its own initialisation, whatever a
    // listener does meanwhile.
    auto keep = s;
    keep->initialize();
    return *keep;
}

bool AppController::instantiated() { return static_cast<bool>(slot()); }

void AppController::destroySingleton() {
    if (auto instance = slot()) instance->destroy();
}

void AppController::resetClassState() {
    _inOfflineMode = false;
    _firstOfflineModeChange = false;
    initialized = false;
    _appState = AppStateEnum::APP_STATE_STARTING_UP;
    _loaderContext.reset();
}

void AppController::initialize() {
    if (initialized) return;
    initialized = true;
    _firstOfflineModeChange = true;
    _appStateUpdatePending = false;
    _needConnectionModalPending = false;
    _appState = AppStateEnum::APP_STATE_STARTING_UP;

    _loaderContext = LoaderContext{};
    auto& links = AppLinks::get();
    links.initTextSubstitutions();
    links.createUserProfile();

    _pushNotificationsController = std::make_shared<mobile::PushNotificationsController>();
    if (!_pushNotificationsController->init()) {
        _pushNotificationsController->destroy();
        _pushNotificationsController.reset();
    }

    if (_loginControllerMade) links.destroyLoginController();
    links.createLoginController();
    _loginControllerMade = true;
    appStateUpdated();

    links.takeCatalogue();
    addListeners();
}

void AppController::addListeners() {
    auto add = [this](const char* type, Listener listener) { CoreEventDispatcher::addEventListener(type, std::move(listener)); };
    add(AppEvents::NETWORK_STATUS, Listener::member(this, &AppController::onNetworkStatus));
    add(AppEvents::CHECK_ONLINE_STATE, Listener::member(this, &AppController::onCheckOnlineState));
    add(AppEvents::NETWORK_ERROR, Listener::member(this, &AppController::onNetworkError));
    add(PivvoraServiceEvents::LOAD_STORY, Listener::member(this, &AppController::onLoadStory));
    add(AppEvents::MODAL_OPEN, Listener::member(this, &AppController::onModalOpen));
    add(AppEvents::MODAL_CLOSED_ALL, Listener::member(this, &AppController::onModalClosedAllOrViewModeChanged));
    add(AppEvents::VIEW_MODE_CHANGED, Listener::member(this, &AppController::onModalClosedAllOrViewModeChanged));
    add(ModalEvents::LOADER_HIDDEN, Listener::member(this, &AppController::onCheckAppState));
    add(AppEvents::CHECK_APP_STATE, Listener::member(this, &AppController::onCheckAppState));
    add(AppEvents::APP_ANIMATING_CHANGED, Listener::member(this, &AppController::onAppAnimatingChanged));
    add(AppEvents::USER_DATA_UPDATED, Listener::member(this, &AppController::onUserDataUpdated));
    add(DBEvents::USER_UPDATED_DB, Listener::member(this, &AppController::onUserDataUpdated));
    add(AppEvents::MODE_BADGE_CLICKED, Listener::member(this, &AppController::onModeBadgeClicked));
    add(NavEvents::GO_HOME, Listener::member(this, &AppController::onGoHome));
}

bool AppController::appIsReady() const { return _appState == AppStateEnum::APP_STATE_READY; }

// --- network and the need-connection notice -------------------------------------------------

void AppController::showModal(const char* id, double delay) {
    CoreEventDispatcher::dispatch(ModalEvents::SHOW_MODAL, {{"id", id}}, delay);
}

void AppController::updateOfflineMode(bool offline, bool appUpdateAllowed, bool noticeWanted) {
    auto& links = AppLinks::get();
    const bool dialogUp = links.modalOpen() && appUpdateAllowed;
    const bool changed = offline != _inOfflineMode || (offline && _firstOfflineModeChange);

    const bool notice = offline && noticeWanted && appUpdateAllowed &&
                        ((dialogUp && (changed || _needConnectionModalPending)) ||
                         (_firstOfflineModeChange && links.mainShowing() && !links.modalOpen()));
    if (notice) {
        _firstOfflineModeChange = false;
        _needConnectionModalPending = false;
        showModal(NEED_CONNECTION_ID);
    } else if (offline && changed) {
        _needConnectionModalPending = true;
    }

    _inOfflineMode = offline;

    if (!changed) return;
    if (appUpdateAllowed) appStateUpdated();
    else _appStateUpdatePending = true;
    if (!_inOfflineMode) links.checkSession();
    else if (links.currentModalId() == SIGN_IN_ID) showModal(NEED_CONNECTION_ID);
}

bool AppController::checkOnline(bool appUpdateAllowed, bool noticeWanted) {
    const bool online = AppLinks::get().networkIsOnline();
    updateOfflineMode(!online, appUpdateAllowed, noticeWanted);
    // A deferred update is attempted even when this check may not update.
    if (_appStateUpdatePending) appStateUpdated();
    return online;
}

void AppController::onNetworkStatus(GenericDataEvent& event) {
    const bool online = flagIs(event.data, "isOnline", true);
    updateOfflineMode(!online, false, false);
}

void AppController::onCheckOnlineState(GenericDataEvent& event) {
    checkOnline(!flagIs(event.data, "doAppUpdate", false), flagIs(event.data, "showModal", true));
}

void AppController::onNetworkError() {
    auto& links = AppLinks::get();
    if (links.inBook()) {
        if (links.networkIsOnline()) showModal(NETWORK_ERROR_ID);
        else updateOfflineMode(true);
    } else {
        // Before the book shows, the session step of start-up waits on this.
        CoreEventDispatcher::dispatch(AppEvents::FINISH_INTRO);
    }
}

// --- the app-state update -------------------------------------------------------------------

std::string AppController::appStateKey() const {
    auto country = AppLinks::get().userCountry();
    return std::string(_inOfflineMode ? "true" : "false") + (country.empty() ? "UNK" : country);
}

void AppController::cancelScheduledSend() {
    if (!_sendScheduled) return;
    _sendScheduled = false;
    if (auto* tweens = tweenEngine()) tweens->killDelayedCallsTo(this);
}

void AppController::appStateUpdated() {
    auto& links = AppLinks::get();
    const bool interruptible = links.appInterruptible();
    const bool due = _appStateUpdatePending || appStateKey() != _lastAppState || links.catalogueUpdatePending();
    if (!(interruptible && due)) {
        _appStateUpdatePending = _appStateUpdatePending || due;
        return;
    }
    // Every trigger restarts the wait: a burst gives one send after the last.
    cancelScheduledSend();
    auto* tweens = tweenEngine();
    if (!tweens) return sendUpdateEvent();
    _sendScheduled = true;
    tweens->delayedCall(UPDATE_TIME_DELAY, [this] {
        _sendScheduled = false;
        sendUpdateEvent();
    }, this);
}

std::map<std::string, std::string> AppController::textSubstitutions() const {
    auto& links = AppLinks::get();
    std::map<std::string, std::string> values = {
        {"version_num", AppConfig::APP_VERSION},
        {"display_version_num", AppConfig::DISPLAY_VERSION},
        {"cr_year", currentYear()},
        {"handle", links.handle()},
        {"email", links.email()},
        {"pve_version", story::StoryController::VERSION},
        {"app_services", links.serviceBaseURL()},
        {"app_release_type", "app_store"},
        {"screen_ppi", numberText(links.screenDPI())},
        {"saved_story_count", std::to_string(links.savedStoryCount())},
    };
    if (auto freeStoryEmail = links.freeStoryEmail(); !freeStoryEmail.empty()) values["free_story_email"] = freeStoryEmail;
    return values;
}

void AppController::sendUpdateEvent() {
    _appStateUpdatePending = false;
    _lastAppState = appStateKey();
    AppLinks::get().mergeTextSubstitutions(textSubstitutions());
    CoreEventDispatcher::dispatch(PivvoraServiceEvents::PROCESS_USER_DATA_UPDATE);
    updateModeBadgeText();
    updateModeBadgeVisibility();
}

// --- the mode badge -------------------------------------------------------------------------

void AppController::updateModeBadgeText() {
    auto& links = AppLinks::get();
    _modeBadgeModalId.clear();
    std::string textId;
    if (_inOfflineMode) {
        textId = MODE_BADGE_OFFLINE;
    } else if (!links.accountComplete()) {
        textId = MODE_BADGE_COMPLETE_ACCOUNT;
        _modeBadgeModalId = COMPLETE_ACCOUNT_ID;
    }
    std::string text = textId.empty() ? "" : links.replaceText(links.nonModalCopy(textId));
    CoreEventDispatcher::dispatch(AppEvents::UPDATE_MODE_BADGE, {{"text", text}});
}

void AppController::updateModeBadgeVisibility() {
    auto mode = AppLinks::get().viewMode();
    const bool visible = mode == ViewManager::MODE_HOME || mode == ViewManager::MODE_CATEGORY || mode == ViewManager::MODE_STORY ||
                         mode == ViewManager::MODE_STORY_PLAYBACK;
    CoreEventDispatcher::dispatch(AppEvents::UPDATE_MODE_BADGE, {{"visible", visible}});
}

void AppController::onModeBadgeClicked() {
    AppLinks::get().setAnalyticsReferrer(REFERRER_MODE_BADGE);
    if (_inOfflineMode) {
        checkOnline();
        if (_inOfflineMode) showModal(NEED_CONNECTION_ID);
    } else if (!_modeBadgeModalId.empty()) {
        CoreEventDispatcher::dispatch(ModalEvents::SHOW_MODAL, {{"id", _modeBadgeModalId}});
    }
}

// --- other events -----------------------------------------------------------------------------

void AppController::onLoadStory() {
    auto& links = AppLinks::get();
    auto active = links.currentStoryActive();
    if (!active) return;
    links.setAnalyticsReferrer(REFERRER_LOAD_STORY);
    checkOnline();
    if (*active) {
        CoreEventDispatcher::dispatch(ModalEvents::CLOSE_ALL_MODALS);
        links.setModeStory();
    } else if (links.viewMode() == ViewManager::MODE_STORY) {
        links.releaseStoryController();
    }
}

void AppController::onModalOpen() { CoreEventDispatcher::dispatch(AppEvents::UPDATE_MODE_BADGE, {{"visible", false}}); }

void AppController::onModalClosedAllOrViewModeChanged() {
    appStateUpdated();
    updateModeBadgeVisibility();
}

void AppController::onCheckAppState() { appStateUpdated(); }

void AppController::onAppAnimatingChanged(GenericDataEvent& event) {
    if (!flagIs(event.data, "animating", true)) appStateUpdated();
}

void AppController::onUserDataUpdated() { _appStateUpdatePending = true; }

void AppController::onGoHome() {
    if (AppConfig::DEBUG_MODE) AppLinks::get().collectGarbage();
}

// --- opening the book and the reset -------------------------------------------------------

void AppController::startOpenBook() {
    checkOnline(false, false);
    AppLinks::get().renderOpenBook();
    _appState = AppStateEnum::APP_STATE_READY;
    appStateUpdated();
    if (_inOfflineMode && _firstOfflineModeChange) {
        showModal(NEED_CONNECTION_ID, OPEN_BOOK_NOTICE_DELAY);
        _firstOfflineModeChange = false;
    }
}

void AppController::reset() {
    auto& links = AppLinks::get();
    links.destroyAnalyticsController();
    _firstOfflineModeChange = false;
    _inOfflineMode = false;
    CoreEventDispatcher::removeEventListenersOf(this);
    cancelScheduledSend();
    links.destroyAnalyticsEventMap();
    links.destroyReportingClient();
    links.dropCatalogue();
    if (_pushNotificationsController) _pushNotificationsController->destroy();
    _pushNotificationsController.reset();
    links.destroyDbPools();
    if (_loginControllerMade) links.destroyLoginController();
    _loginControllerMade = false;
    initialized = false;
}

void AppController::destroy() {
    reset();
    auto& s = slot();
    if (s.get() != this) return;
    // The reset may run inside one of this controller's own handlers.
    CoreEventDispatcher::releaseAfterDispatch(s);
    s.reset();
}

}  // namespace core
