/*
 * Turns network, modal, view and user-data events into one offline flag, a delayed app-state
 * update and the mode badge. getInstance() creates the controller and runs initialize(), which
 * builds the profile, session, push and login parts and adds the listeners last. Many handlers
 * lead to updateOfflineMode() or appStateUpdated(); the latter leaves an update owed in
 * _appStateUpdatePending or schedules sendUpdateEvent(), which refreshes substitutions, catalogue
 * and badge. The offline flag, its notice flag and the app state are static and so outlive an
 * instance. The screen, user and catalogue come from roles() and may each be null.
 */
#include "core/controller/AppController.h"

#include <cstdio>
#include <ctime>

#include "core/AppRoot.h"
#include "runtime/core/ClassState.h"
#include "core/controller/LoginController.h"
#include "core/controller/SessionFlowController.h"
#include "core/Main.h"
#include "core/models/data/Story.h"
#include "core/models/impl/ModalAndCopyDTO.h"
#include "core/models/impl/UserProfileImpl.h"
#include "core/models/services/CoreService.h"
#include "core/models/services/PivvoraService.h"
#include "core/roles/Catalogue.h"
#include "core/roles/ScreenState.h"
#include "core/roles/TrackerHub.h"
#include "core/roles/UserSession.h"
#include "core/utils/HtmlTextUtil.h"
#include "runtime/display/Stage.h"
#include "core/enum/AppStateEnum.h"
#include "core/events/AppEvents.h"
#include "core/events/CoreEventDispatcher.h"
#include "core/events/DBEvents.h"
#include "core/events/ModalEvents.h"
#include "core/events/NavEvents.h"
#include "core/events/PivvoraServiceEvents.h"
#include "story/controller/StoryController.h"
#include "core/settings/AppConfig.h"
#include "core/settings/UserSettings.h"
#include "core/view/ViewManager.h"
#include "core/view/holders/components/StoryView.h"
#include "mobile/notifications/PushNotificationsController.h"
#include "runtime/core/Application.h"
#include "runtime/loader/Loader.h"
#include "runtime/tween/TweenEngine.h"
#include "runtime/core/Attachments.h"

namespace core {

namespace {

using runtime::Listener;

// A flag of an event's data that counts only when it is exactly that Boolean.
bool flagIs(const nlohmann::ordered_json& data, const char* key, bool value) {
    // A missing key or a value of another type fails for both true and false, so !flagIs(data,
    // "doAppUpdate", false) reads as "true unless told otherwise". The string "false" does not
    // count as false.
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
    // %g keeps six significant digits and drops trailing zeros, so 326.0 becomes "326" and 0
    // becomes "0".
    std::snprintf(buffer, sizeof buffer, "%g", value);
    return buffer;
}

double screenDPI() {
    // The main stage is asked first, then the current application's stage; with neither the answer
    // is 0, which the text shows as "0".
    if (Main::mainstage) return Main::mainstage->screenDPI();
    auto* app = runtime::Application::current();
    return app && app->stage() ? app->stage()->screenDPI() : 0;
}

// The app's referrer for the extra trackers; none is kept without their hub.
void setReferrer(const std::string& referrer) {
    if (auto* hub = roles().trackerHub) hub->setReferrer(referrer);
}

runtime::TweenEngine* tweenEngine() {
    auto* app = runtime::Application::current();
    // Null without a current application; callers must then do without delayed calls.
    return app ? &app->service<runtime::TweenEngine>() : nullptr;
}

}  // namespace

bool AppController::_inOfflineMode = false;
bool AppController::_firstOfflineModeChange = false;
bool AppController::initialized = false;
std::string AppController::_appState = AppStateEnum::APP_STATE_STARTING_UP;
std::optional<AppController::LoaderContext> AppController::_loaderContext;

namespace {
// Set from the controller's first start or a test's offline flags; a test's
// root puts it back.
runtime::ClassState classState{"AppController class state", &AppController::resetClassState};
}  // namespace

void AppController::setInOfflineMode(bool offline) {
    classState.set();
    _inOfflineMode = offline;
}

void AppController::setFirstOfflineModeChange(bool armed) {
    classState.set();
    _firstOfflineModeChange = armed;
}

void AppController::LoaderContext::applyTo(runtime::Loader& loader) const {
    loader.setJoinsApplicationDomain(joinApplicationDomain);
}

std::shared_ptr<AppController>& AppController::slot() {
    // A function-local static exists from its first use, so the slot is usable whatever the order
    // in which other files' statics are built.
    static std::shared_ptr<AppController> instance;
    return instance;
}

AppController::AppController(SingletonKey<AppController>) {}

AppController::~AppController() {
    // The delayed call captures a raw this, so it has to be cancelled before the object goes.
    cancelScheduledSend();
    CoreEventDispatcher::removeEventListenersOf(this);
}

AppController& AppController::getInstance() {
    auto& s = slot();
    if (!s) s = std::make_shared<AppController>(SingletonKey<AppController>{});
    // Keep the controller alive through its own initialisation, whatever a
    // listener does meanwhile.
    auto keep = s;
    // This runs on every call, not just the first: after reset() the same instance is still in the
    // slot, and the next getInstance() sets it up again.
    keep->initialize();
    // After what it makes (the user, the catalogue), so that a teardown
    // newest first lets the controller go before them.
    if (s == keep) runtime::Attachments::attach<AppState>(keep.get(), "AppController", destroySingleton);
    return *keep;
}

bool AppController::instantiated() { return static_cast<bool>(slot()); }

void AppController::destroySingleton() {
    if (auto instance = slot()) instance->destroy();
}

void AppController::resetClassState() {
    classState.cleared();
    _inOfflineMode = false;
    _firstOfflineModeChange = false;
    initialized = false;
    _appState = AppStateEnum::APP_STATE_STARTING_UP;
    _loaderContext.reset();
}

void AppController::initialize() {
    if (initialized) return;
    classState.set();
    // Set before the work below, so a nested getInstance() call made by one of the parts returns
    // at once instead of initialising twice.
    initialized = true;
    _firstOfflineModeChange = true;
    _appStateUpdatePending = false;
    _needConnectionModalPending = false;
    _appState = AppStateEnum::APP_STATE_STARTING_UP;

    _loaderContext = LoaderContext{};
    HtmlTextUtil::init();
    UserProfileImpl::getInstance();
    // destroy() is called on the old controller before its successor is constructed, so the two
    // are not active together.
    if (_sessionFlow) _sessionFlow->destroy();
    _sessionFlow = std::make_unique<SessionFlowController>();

    _pushNotificationsController = std::make_shared<mobile::PushNotificationsController>();
    // A failed init() leaves the pointer null, so pushNotificationsController() can return null
    // and its callers must check.
    if (!_pushNotificationsController->init()) {
        _pushNotificationsController->destroy();
        _pushNotificationsController.reset();
    }

    // True here when the static initialized flag was cleared by resetClassState() without a
    // reset() of this instance. The drop also takes the session flow made above, and
    // makeAccountControllers() then builds a fresh one.
    if (_loginControllerMade) dropAccountControllers();
    makeAccountControllers();
    _loginControllerMade = true;
    appStateUpdated();

    PivvoraService::getInstance();
    // Listening starts last, so events dispatched while the parts above are being made do not
    // reach these handlers.
    addListeners();
}

void AppController::makeAccountControllers() {
    if (!_sessionFlow) _sessionFlow = std::make_unique<SessionFlowController>();
    if (_login) _login->destroy();
    // The login controller is given a plain pointer to this object, which is why reset() drops it
    // before the controller goes.
    _login = std::make_unique<LoginController>(this);
}

void AppController::dropAccountControllers() {
    // Both are shut down before either is handed over for release. Once release() has run the two
    // members are null, and the make step can fill them again.
    if (_login) _login->destroy();
    if (_sessionFlow) _sessionFlow->destroy();
    // A handler of either may be running: they are freed once the dispatch unwinds.
    CoreEventDispatcher::releaseAfterDispatch(std::shared_ptr<LoginController>(_login.release()));
    CoreEventDispatcher::releaseAfterDispatch(std::shared_ptr<SessionFlowController>(_sessionFlow.release()));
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
}

bool AppController::appIsReady() const { return _appState == AppStateEnum::APP_STATE_READY; }

// --- network and the need-connection notice -------------------------------------------------

void AppController::showModal(const char* id, double delay) {
    CoreEventDispatcher::dispatch(ModalEvents::SHOW_MODAL, {{"id", id}}, delay);
}

// Records the new mode and decides on the notice, the update and the follow-up. For example, with
// the app online and the notice armed, onNetworkStatus reports offline with both permissions
// false: no general notice opens, but a modal and an update are marked as owed. A later check with
// both permissions true and a dialog open then shows the notice and disarms it.
void AppController::updateOfflineMode(bool offline, bool appUpdateAllowed, bool noticeWanted) {
    auto* screen = roles().screen;
    const bool dialogOpen = screen && screen->dialogOpen();
    const bool dialogUp = dialogOpen && appUpdateAllowed;
    // Worked out before either flag is written below. While the notice is armed, a repeated
    // offline report still counts as a change: offline true, _inOfflineMode true and
    // _firstOfflineModeChange true give true.
    const bool changed = offline != _inOfflineMode || (offline && _firstOfflineModeChange);

    // With both permissions given there are two ways in: over an open dialog, when the mode
    // changed or a notice is owed, or with no dialog open, when the notice is armed and the main
    // view is visible.
    const bool notice = offline && noticeWanted && appUpdateAllowed &&
                        ((dialogUp && (changed || _needConnectionModalPending)) ||
                         (_firstOfflineModeChange && screen && screen->mainVisible() && !dialogOpen));
    if (notice) {
        _firstOfflineModeChange = false;
        _needConnectionModalPending = false;
        showModal(NEED_CONNECTION_ID);
        UserSettings::setOfflineNoticeShown(true);
    } else if (offline && changed) {
        _needConnectionModalPending = true;
    }
    // Being online clears the stored mark, so startOpenBook() may show its notice on a later
    // offline launch.
    if (!offline && UserSettings::offlineNoticeShown()) UserSettings::setOfflineNoticeShown(false);

    // Must precede appStateUpdated(), whose key is built from this flag; with the old value the
    // change could look like no change.
    _inOfflineMode = offline;

    if (!changed) return;
    // A caller that may not update now leaves the update owed, and a later appStateUpdated() or
    // checkOnline() picks it up.
    if (appUpdateAllowed) appStateUpdated();
    else _appStateUpdatePending = true;
    if (!_inOfflineMode) {
        // Back online, the session is checked again; with no user role there is nothing to check.
        if (auto* user = roles().user) user->checkSession();
    } else if (screen && screen->dialogId() == SIGN_IN_ID) {
        // An open sign-in dialog gets the notice on a change to offline even if the caller did not
        // ask for one.
        showModal(NEED_CONNECTION_ID);
    }
}

bool AppController::checkOnline(bool appUpdateAllowed, bool noticeWanted) {
    const bool online = isOnline();
    updateOfflineMode(!online, appUpdateAllowed, noticeWanted);
    // A deferred update is attempted even when this check may not update.
    if (_appStateUpdatePending) appStateUpdated();
    return online;
}

void AppController::onNetworkStatus(GenericDataEvent& event) {
    // Anything but a Boolean true, a missing "isOnline" included, is taken as offline.
    const bool online = flagIs(event.data, "isOnline", true);
    updateOfflineMode(!online, false, false);
}

void AppController::onCheckOnlineState(GenericDataEvent& event) {
    // Empty data gives checkOnline(true, false): update allowed, no notice. With {"doAppUpdate":
    // false, "showModal": true} the notice still cannot open, because it also needs the update
    // permission.
    checkOnline(!flagIs(event.data, "doAppUpdate", false), flagIs(event.data, "showModal", true));
}

void AppController::onNetworkError() {
    auto* screen = roles().screen;
    if (screen && screen->showingBook()) {
        // An error while the network is up gets its own dialog; otherwise the error itself is
        // taken as proof of being offline, without asking for the notice.
        if (isOnline()) showModal(NETWORK_ERROR_ID);
        else updateOfflineMode(true);
    } else {
        // Before the book shows, the session step of start-up waits on this.
        CoreEventDispatcher::dispatch(AppEvents::FINISH_INTRO);
    }
}

// --- the app-state update -------------------------------------------------------------------

std::string AppController::appStateKey() const {
    auto* user = roles().user;
    auto country = user ? user->getCountry() : "";
    // Online in "US" gives "falseUS", and offline with no known country gives "trueUNK". The
    // initial _lastAppState, "init", equals no such key, so the first comparison finds an update
    // due.
    return std::string(_inOfflineMode ? "true" : "false") + (country.empty() ? "UNK" : country);
}

// The flag spares a lookup of the tween engine when nothing is scheduled. It is cleared first, so
// a second call does nothing.
void AppController::cancelScheduledSend() {
    if (!_sendScheduled) return;
    _sendScheduled = false;
    if (auto* tweens = tweenEngine()) tweens->killDelayedCallsTo(this);
}

void AppController::appStateUpdated() {
    auto* screen = roles().screen;
    auto* catalogue = roles().catalogue;
    const bool interruptible = screen && screen->interruptible();
    // An update is due when one is owed, when the offline flag or country differs from the last
    // send, or when the catalogue asks for one. A missing screen counts as not interruptible, so
    // the update then stays owed.
    const bool due = _appStateUpdatePending || appStateKey() != _lastAppState || (catalogue && catalogue->updatePending());
    if (!(interruptible && due)) {
        _appStateUpdatePending = _appStateUpdatePending || due;
        return;
    }
    // Every trigger restarts the wait: a burst gives one send after the last.
    cancelScheduledSend();
    // With UPDATE_TIME_DELAY at 0.5, triggers at 0 and 0.3 seconds give a single send at about
    // 0.8. Without an engine there is nothing to wait on, and the send happens at once.
    auto* tweens = tweenEngine();
    if (!tweens) return sendUpdateEvent();
    _sendScheduled = true;
    tweens->delayedCall(UPDATE_TIME_DELAY, [this] {
        // Cleared before the send, so a trigger raised during it can schedule a new call and the
        // flag describes that one.
        _sendScheduled = false;
        sendUpdateEvent();
    }, this);
}

std::map<std::string, std::string> AppController::textSubstitutions() const {
    auto* user = roles().user;
    auto* catalogue = roles().catalogue;
    std::map<std::string, std::string> values = {
        {"version_num", AppConfig::APP_VERSION},
        {"display_version_num", AppConfig::DISPLAY_VERSION},
        {"cr_year", currentYear()},
        {"handle", user ? user->getHandle() : ""},
        {"email", user ? user->getEmail() : ""},
        {"pve_version", story::StoryController::VERSION},
        {"app_services", CoreService::baseURL()},
        {"app_release_type", "app_store"},
        {"screen_ppi", numberText(screenDPI())},
        {"saved_story_count", std::to_string(catalogue ? catalogue->savedStoryCount() : 0)},
    };
    // With no address the key is left out rather than set to an empty text, so sendUpdateEvent()
    // does not touch any value set for it earlier.
    if (auto freeStoryEmail = user ? user->getFreeStoryEmail() : ""; !freeStoryEmail.empty())
        values["free_story_email"] = freeStoryEmail;
    return values;
}

void AppController::sendUpdateEvent() {
    // Both fields are settled before the dispatch, so a listener that triggers appStateUpdated()
    // does not find this same update still due.
    _appStateUpdatePending = false;
    _lastAppState = appStateKey();
    // The substitutions go in before the event and the badge, since updateModeBadgeText() runs its
    // copy through replaceText().
    for (const auto& [key, value] : textSubstitutions()) HtmlTextUtil::setSubstitution(key, value);
    CoreEventDispatcher::dispatch(PivvoraServiceEvents::PROCESS_USER_DATA_UPDATE);
    updateModeBadgeText();
    updateModeBadgeVisibility();
}

// --- the mode badge -------------------------------------------------------------------------

void AppController::updateModeBadgeText() {
    // Cleared on every refresh, so a click cannot open the dialog of an earlier state.
    _modeBadgeModalId.clear();
    auto* user = roles().user;
    std::string textId;
    // Offline wins over an incomplete account. It sets no dialog id because onModeBadgeClicked()
    // handles the offline case itself.
    if (_inOfflineMode) {
        textId = MODE_BADGE_OFFLINE;
    } else if (user && !user->accountComplete()) {
        textId = MODE_BADGE_COMPLETE_ACCOUNT;
        _modeBadgeModalId = COMPLETE_ACCOUNT_ID;
    }
    std::string text = textId.empty() ? "" : HtmlTextUtil::replaceText(ModalAndCopyDTO::getNonModalData(textId));
    // The same event type carries either "text" or "visible", so a listener has to check which key
    // is present. An empty text is sent too, which clears the earlier one.
    CoreEventDispatcher::dispatch(AppEvents::UPDATE_MODE_BADGE, {{"text", text}});
}

void AppController::updateModeBadgeVisibility() {
    auto* screen = roles().screen;
    // With no screen the mode is empty, matches none of the four and hides the badge. Open dialogs
    // are not looked at here: onModalOpen() hides the badge and the closing of them all brings it
    // back here.
    auto mode = screen ? screen->mode() : "";
    const bool visible = mode == ViewManager::MODE_HOME || mode == ViewManager::MODE_CATEGORY || mode == ViewManager::MODE_STORY ||
                         mode == ViewManager::MODE_STORY_PLAYBACK;
    CoreEventDispatcher::dispatch(AppEvents::UPDATE_MODE_BADGE, {{"visible", visible}});
}

void AppController::onModeBadgeClicked() {
    setReferrer(REFERRER_MODE_BADGE);
    if (_inOfflineMode) {
        checkOnline();
        // The flag is read again because checkOnline() may just have cleared it; the notice opens
        // if the app is still offline.
        if (_inOfflineMode) showModal(NEED_CONNECTION_ID);
    } else if (!_modeBadgeModalId.empty()) {
        CoreEventDispatcher::dispatch(ModalEvents::SHOW_MODAL, {{"id", _modeBadgeModalId}});
    }
}

// --- other events -----------------------------------------------------------------------------

void AppController::onLoadStory() {
    auto* catalogue = roles().catalogue;
    auto story = catalogue ? catalogue->story() : nullptr;
    if (!story) return;
    // Read before checkOnline(), which can dispatch events, so the branch below follows the
    // story's state at the time of the request.
    const bool active = story->displayActive();
    setReferrer(REFERRER_LOAD_STORY);
    checkOnline();
    auto* screen = roles().screen;
    if (!screen) return;
    if (active) {
        CoreEventDispatcher::dispatch(ModalEvents::CLOSE_ALL_MODALS);
        // Reading ahead comes before the story is shown, so that its loading is asked for first.
        StoryView::readAhead(*story);
        screen->showStory();
    } else if (screen->mode() == ViewManager::MODE_STORY) {
        // An inactive story is released if the story view is up; in other modes the request
        // changes nothing on screen.
        screen->releaseStory();
    }
}

void AppController::onModalOpen() { CoreEventDispatcher::dispatch(AppEvents::UPDATE_MODE_BADGE, {{"visible", false}}); }

void AppController::onModalClosedAllOrViewModeChanged() {
    // Closing the last dialog or changing the view may have made the app interruptible, so an owed
    // update gets another try.
    appStateUpdated();
    updateModeBadgeVisibility();
}

void AppController::onCheckAppState() { appStateUpdated(); }

void AppController::onAppAnimatingChanged(GenericDataEvent& event) {
    // Data without "animating" counts as not animating, and the update is tried.
    if (!flagIs(event.data, "animating", true)) appStateUpdated();
}

// Marks the update as owed without scheduling it; the next trigger, such as CHECK_APP_STATE, sends
// it.
void AppController::onUserDataUpdated() { _appStateUpdatePending = true; }


// --- opening the book and the reset -------------------------------------------------------

void AppController::startOpenBook() {
    // Refreshes the offline flag without spending the notice: offline here leaves
    // _firstOfflineModeChange armed for the block below.
    checkOnline(false, false);
    if (auto* screen = roles().screen) screen->openBook();
    _appState = AppStateEnum::APP_STATE_READY;
    appStateUpdated();
    if (_inOfflineMode && _firstOfflineModeChange) {
        // Once per change: a launch that is offline again, with no time
        // online since the notice, has nothing new to say.
        if (!UserSettings::offlineNoticeShown()) {
            showModal(NEED_CONNECTION_ID, OPEN_BOOK_NOTICE_DELAY);
            UserSettings::setOfflineNoticeShown(true);
        }
        // Disarmed even when the stored mark suppressed the notice, so the next offline check does
        // not count as a first change.
        _firstOfflineModeChange = false;
    }
}

void AppController::reset() {
    // initialize() arms this again; until then a reset controller treats a repeated offline report
    // as no change.
    _firstOfflineModeChange = false;
    _inOfflineMode = false;
    CoreEventDispatcher::removeEventListenersOf(this);
    cancelScheduledSend();
    if (_pushNotificationsController) _pushNotificationsController->destroy();
    _pushNotificationsController.reset();
    if (_loginControllerMade) dropAccountControllers();
    _loginControllerMade = false;
    // The instance stays in the slot and _appState keeps its value until the next initialize().
    initialized = false;
}

void AppController::destroy() {
    reset();
    auto& s = slot();
    // An instance that is no longer in the slot is reset but must not detach or release its
    // successor.
    if (s.get() != this) return;
    runtime::Attachments::detach<AppState>(this);
    // The reset may run inside one of this controller's own handlers.
    CoreEventDispatcher::releaseAfterDispatch(s);
    s.reset();
}

}  // namespace core
