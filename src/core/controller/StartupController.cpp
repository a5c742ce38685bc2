#include "core/controller/StartupController.h"

#include <limits>

#include "core/AppRoot.h"
#include "core/roles/ScreenState.h"
#include "core/roles/UserSession.h"
#include "runtime/core/Clock.h"
#include "core/controller/StartupServices.h"
#include "core/events/AppEvents.h"
#include "core/events/CoreEventDispatcher.h"
#include "core/events/ProgressBarEvents.h"
#include "story/events/CentralEventDispatcher.h"
#include "story/events/PlaybackEngineApplicationEvent.h"
#include "story/events/StoryEvent.h"

namespace core {

namespace {

using runtime::Listener;

template <class E>
void postOnStoryBus(const char* type) {
    E event(type);
    story::CentralEventDispatcher::getInstance().dispatchEvent(event);
}

// Where the progress bar sits under the book, in design units.
constexpr double PROGRESS_BAR_Y = 540;
constexpr double progressBarX(double clipWidth) { return 1600.0 / 2 - clipWidth / 2 + 17; }

}  // namespace

double StartupController::MIN_IN_BACKGROUND_CHECK_TIME = StartupController::BACKGROUND_CHECK_TIME;
bool StartupController::introFinished = false;
double StartupController::_lastBackgroundTime = std::numeric_limits<double>::quiet_NaN();
bool StartupController::_updateAvailable = false;

const std::vector<std::string>& StartupController::stepIds() {
    static const std::vector<std::string> ids = {
        WELCOME_SCREEN, CHECK_OFFLINE,      CHECK_SESSION,   LOAD_TESTING_DATA,   LOAD_ONBOARDING,
        LOAD_APP_BG,    PRELOAD,            CREATE_DB,       ONBOARDING_SCREENS,  PROCESS_PRELOAD,
        LOAD_ANALYTICS_ANES, LOAD_BOOK_BG,  INTRO_ANIMATION, RELOAD_APP_BG,       OPEN_BOOK};
    return ids;
}

const SequencePrerequisites& StartupController::prerequisites() {
    static const SequencePrerequisites table = {
        {CHECK_OFFLINE, {}},
        {CHECK_SESSION, {WELCOME_SCREEN, CHECK_OFFLINE}},
        {LOAD_ONBOARDING, {WELCOME_SCREEN, CHECK_OFFLINE, CHECK_SESSION, LOAD_TESTING_DATA}},
        {LOAD_APP_BG, {}},
        {PRELOAD, {CREATE_DB, CHECK_SESSION, LOAD_TESTING_DATA}},
        {CREATE_DB, {WELCOME_SCREEN, CHECK_OFFLINE}},
        {ONBOARDING_SCREENS, {LOAD_ONBOARDING, LOAD_APP_BG}},
        {PROCESS_PRELOAD, {PRELOAD}},
        {LOAD_BOOK_BG, {PROCESS_PRELOAD, ONBOARDING_SCREENS}},
        {INTRO_ANIMATION, {ONBOARDING_SCREENS}},
        {RELOAD_APP_BG, {PROCESS_PRELOAD, LOAD_ANALYTICS_ANES, LOAD_TESTING_DATA, INTRO_ANIMATION, LOAD_BOOK_BG}},
    };
    return table;
}

void StartupController::resetClassState() {
    MIN_IN_BACKGROUND_CHECK_TIME = BACKGROUND_CHECK_TIME;
    introFinished = false;
    _lastBackgroundTime = std::numeric_limits<double>::quiet_NaN();
    _updateAvailable = false;
}

StartupController::StartupController() {
    auto& services = StartupServices::get();
    services.initDeviceFolders();
    MIN_IN_BACKGROUND_CHECK_TIME = services.isDebugBuild() ? DEBUG_BACKGROUND_CHECK_TIME : BACKGROUND_CHECK_TIME;
    services.createAndroidService();

    CoreEventDispatcher::addEventListener(AppEvents::APP_ACTIVATE, Listener::member(this, &StartupController::onActivate));
    CoreEventDispatcher::addEventListener(AppEvents::APP_DEACTIVATE,
                                          Listener::member(this, &StartupController::onDeactivate));
    CoreEventDispatcher::addEventListener(AppEvents::SHOW_PROGRESS_BAR,
                                          Listener::member(this, &StartupController::onShowProgressBar));
    CoreEventDispatcher::addEventListener(AppEvents::HIDE_PROGRESS_BAR,
                                          Listener::member(this, &StartupController::onHideProgressBar));

    services.addAppLaunch();
    services.createAppController();
    services.createProgressBar();
    CoreEventDispatcher::dispatch(ProgressBarEvents::SET_MESSAGE, ProgressBarEvents::MSG_DEFAULT);
    services.createPreloadService();
    services.createTrackerHub();
    services.openEngagementSession();
    startSequence();
}

StartupController::~StartupController() {
    if (!_destroyed) destroy();
}

void StartupController::startSequence() {
    auto& services = StartupServices::get();
    services.setAnalyticsForceQueue(true);
    postOnStoryBus<story::PlaybackEngineApplicationEvent>(story::PlaybackEngineApplicationEvent::SYSTEM_SLEEP_KEEP_AWAKE);

    std::vector<SequenceItemKind> kinds;
    for (auto& id : stepIds()) kinds.push_back(services.startupStep(id));
    _sequenceController = std::make_shared<SequenceController>();
    // Keep our own handle: the sequence may finish, and the callback run,
    // before startSequence returns.
    auto sequence = _sequenceController;
    sequence->startSequence(kinds, prerequisites(), [this] { showController(); });
}

void StartupController::showController() {
    CoreEventDispatcher::removeEventListener(AppEvents::SHOW_PROGRESS_BAR,
                                             Listener::member(this, &StartupController::onShowProgressBar));
    CoreEventDispatcher::removeEventListener(AppEvents::HIDE_PROGRESS_BAR,
                                             Listener::member(this, &StartupController::onHideProgressBar));
    introFinished = true;
    StartupServices::get().startOpenBook();
    postOnStoryBus<story::PlaybackEngineApplicationEvent>(story::PlaybackEngineApplicationEvent::SYSTEM_SLEEP_NORMAL);
}

void StartupController::onShowProgressBar() {
    auto& services = StartupServices::get();
    if (!services.progressBarExists() || services.progressBarInBookLayer() || services.progressBarProgress() >= 1)
        return;
    services.addProgressBarToBookLayer(progressBarX(services.progressBarWidth()), PROGRESS_BAR_Y);
}

void StartupController::onHideProgressBar() {
    auto& services = StartupServices::get();
    if (services.progressBarExists()) services.destroyProgressBar();
}

void StartupController::onDeactivate() {
    auto& services = StartupServices::get();
    services.flushAnalyticsQueue();
    postOnStoryBus<story::StoryEvent>(story::StoryEvent::GO_TO_BACKGROUND);
    _lastBackgroundTime = clock().nowMs();
    if (!services.playerIsDesktop()) CoreEventDispatcher::dispatch(AppEvents::SKIP_INTRO);
}

bool StartupController::canResetNow() {
    // Without a screen there is nothing to interrupt, and nothing to reset either.
    auto* screen = roles().screen;
    return screen && screen->interruptible() && !screen->showingStory();
}

void StartupController::onActivate() {
    auto& services = StartupServices::get();
    postOnStoryBus<story::StoryEvent>(story::StoryEvent::RETURN_FROM_BACKGROUND);
    if (!introFinished || !services.appControllerExists()) return;

    CoreEventDispatcher::dispatch(AppEvents::CHECK_ONLINE_STATE);
    if (!appOffline() && canResetNow()) {
        if (auto* user = roles().user) user->checkSession();
    }

    // NaN (never in the background) compares false, so no check is made.
    if (!(clock().nowMs() - _lastBackgroundTime > MIN_IN_BACKGROUND_CHECK_TIME)) return;
    services.setFirstOfflineModeChange();
    if (!canResetNow()) return;
    if (_updateAvailable) {
        // The reset tears this controller down; nothing may follow it here.
        CoreEventDispatcher::dispatch(AppEvents::FULL_RESET);
        return;
    }
    std::weak_ptr<StartupController> weak = weak_from_this();
    services.checkUpdatedSince([weak](const nlohmann::ordered_json* reply) {
        auto self = weak.lock();
        if (self && !self->_destroyed) self->onUpdateReply(reply);
    });
}

void StartupController::onUpdateReply(const nlohmann::ordered_json* reply) {
    auto& services = StartupServices::get();
    _updateAvailable = false;
    if (reply && reply->is_object() && reply->value("status", "") == "ok") _updateAvailable = services.updatedAny(*reply);
    // Not interruptible now: the flag stays, and the next long absence resets
    // without asking again.
    if (_updateAvailable && canResetNow()) CoreEventDispatcher::dispatch(AppEvents::FULL_RESET);
}

void StartupController::destroy() {
    if (_destroyed) return;
    _destroyed = true;
    auto& services = StartupServices::get();
    _updateAvailable = false;
    introFinished = false;
    CoreEventDispatcher::removeEventListenersOf(this);
    if (auto sequence = std::move(_sequenceController)) {
        sequence->destroy();
        // This teardown may run inside one of the sequence's own calls.
        CoreEventDispatcher::releaseAfterDispatch(sequence);
    }
    if (services.appControllerExists()) services.destroyAppController();
    services.destroyCatalogue();
    services.destroyLoginService();
    services.destroyUserProfile();
    services.destroyNetworkMonitor();
    services.destroyBookView();
    services.destroyTrackerHub();
    if (services.progressBarExists()) services.destroyProgressBar();
    services.destroyDataCache();
    services.destroyAndroidService();
    services.killTweensAndDelayedCalls();
}

}  // namespace core
