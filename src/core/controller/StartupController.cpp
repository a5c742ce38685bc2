/*
 * Drives one run of the app from its first step to a full reset. The constructor hooks onto the
 * core bus, has the root build the services and starts the step sequence; when the sequence
 * completes, showController marks the intro as finished and opens the book. From then on
 * onActivate compares the time stamped by onDeactivate with a limit to decide whether to ask the
 * catalogue for updates, and onUpdateReply may dispatch FULL_RESET. The background time, update
 * flag and intro flag are class-wide, so they outlive a controller unless destroy() or
 * resetClassState() clears them.
 */
#include "core/controller/StartupController.h"

#include <limits>
#include <map>

#include "core/AppRoot.h"
#include "runtime/core/ClassState.h"
#include "core/roles/ScreenState.h"
#include "core/roles/UserSession.h"
#include "runtime/core/Clock.h"
#include "core/Main.h"
#include "core/anx/AnxController.h"
#include "core/anx/AnxDispatchQueue.h"
#include "core/controller/AppController.h"
#include "core/controller/sequence/ABTestingData.h"
#include "core/controller/sequence/CheckOfflineSI.h"
#include "core/controller/sequence/CheckSessionSI.h"
#include "core/controller/sequence/CreateDbSI.h"
#include "core/controller/sequence/IntroAnimationSI.h"
#include "core/controller/sequence/LoadAnalyticsLibsSI.h"
#include "core/controller/sequence/LoadAppBgSI.h"
#include "core/controller/sequence/LoadBookBgSI.h"
#include "core/controller/sequence/LoadOnboardingSI.h"
#include "core/controller/sequence/OnboardingScreensSI.h"
#include "core/controller/sequence/OpenBookSI.h"
#include "core/controller/sequence/PreloadSI.h"
#include "core/controller/sequence/ProcessPreloadDataSI.h"
#include "core/controller/sequence/WelcomeScreenSI.h"
#include "core/models/data/UpdatedSinceDO.h"
#include "core/roles/AppState.h"
#include "core/roles/Catalogue.h"
#include "core/settings/AppConfig.h"
#include "core/view/ViewManager.h"
#include "core/view/holders/components/PvProgressBar.h"
#include "runtime/core/Capabilities.h"
#include "runtime/core/Log.h"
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
    // The event lives on the stack for the length of the dispatch, so a listener must not keep a
    // reference to it.
    E event(type);
    story::CentralEventDispatcher::getInstance().dispatchEvent(event);
}

// Where the progress bar sits under the book, in design units.
constexpr double PROGRESS_BAR_Y = 540;
// Centres the clip on x = 800, then shifts it 17 units right: a bar 400 wide gets 800 - 200 + 17 =
// 617.
constexpr double progressBarX(double clipWidth) { return 1600.0 / 2 - clipWidth / 2 + 17; }

template <class Step>
std::pair<std::string, SequenceItemKind> step() {
    // The lambda makes a new step on each call, so a sequence started after a reset does not get
    // used steps.
    return {Step::ID, [] { return std::make_shared<Step>(); }};
}

}  // namespace

SequenceItemKind StartupController::startupStep(const std::string& id) {
    // Built once, on the first call. The key is the ID of the step class itself, so a class is
    // found here when its ID equals the id asked for; a mismatch falls through to the bare step
    // below.
    static const std::map<std::string, SequenceItemKind> steps = {
        step<WelcomeScreenSI>(), step<CheckOfflineSI>(),       step<CheckSessionSI>(),
        step<ABTestingData>(),   step<LoadOnboardingSI>(),     step<PreloadSI>(),
        step<CreateDbSI>(),      step<ProcessPreloadDataSI>(), step<LoadAnalyticsLibsSI>(),
        step<InitLoadAppBgSI>(), step<OnboardingScreensSI>(),  step<LoadBookBgSI>(),
        step<IntroAnimationSI>(), step<ReloadAppBgSI>(),       step<OpenBookSI>(),
    };
    if (auto it = steps.find(id); it != steps.end()) return it->second;
    // A step no class builds yet: named at start-up, and the sequence waits on it.
    runtime::logLine("[StartupController] no step is built for " + id);
    // The id is captured by value, because the maker may run after the caller's string is gone.
    return [id] { return std::make_shared<SequenceItem>(id); };
}

// One hour until a controller is made; in debug mode the constructor swaps in 12,000 ms, which is
// 12 seconds.
double StartupController::MIN_IN_BACKGROUND_CHECK_TIME = StartupController::BACKGROUND_CHECK_TIME;
bool StartupController::introFinished = false;
double StartupController::_lastBackgroundTime = std::numeric_limits<double>::quiet_NaN();
bool StartupController::_updateAvailable = false;

namespace {
// Set by the controller from when it is made; a test's root puts it back.
runtime::ClassState classState{"StartupController class state", &StartupController::resetClassState};
}  // namespace

// The order carries meaning: a step without an entry in prerequisites() waits for the one listed
// before it. LOAD_TESTING_DATA has no entry, so it waits for CHECK_SESSION, and OPEN_BOOK waits
// for RELOAD_APP_BG. Moving an id can therefore change what such a step waits for.
const std::vector<std::string>& StartupController::stepIds() {
    static const std::vector<std::string> ids = {
        WELCOME_SCREEN, CHECK_OFFLINE,      CHECK_SESSION,   LOAD_TESTING_DATA,   LOAD_ONBOARDING,
        LOAD_APP_BG,    PRELOAD,            CREATE_DB,       ONBOARDING_SCREENS,  PROCESS_PRELOAD,
        LOAD_ANALYTICS_ANES, LOAD_BOOK_BG,  INTRO_ANIMATION, RELOAD_APP_BG,       OPEN_BOOK};
    return ids;
}

// An entry with an empty list differs from no entry: CHECK_OFFLINE and LOAD_APP_BG wait for
// nothing, not even the step before them. RELOAD_APP_BG gathers the branches, so OPEN_BOOK, which
// follows it, comes after preload, analytics, testing data, intro and book background. A cycle in
// this table would leave its steps waiting on each other.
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

// The one place that forgets the background time; destroy() leaves it alone, which is how it
// carries over a full reset.
void StartupController::resetClassState() {
    classState.cleared();
    MIN_IN_BACKGROUND_CHECK_TIME = BACKGROUND_CHECK_TIME;
    introFinished = false;
    _lastBackgroundTime = std::numeric_limits<double>::quiet_NaN();
    _updateAvailable = false;
}

StartupController::StartupController(StepFactory steps) : _steps(std::move(steps)) {
    classState.set();
    MIN_IN_BACKGROUND_CHECK_TIME = AppConfig::DEBUG_MODE ? DEBUG_BACKGROUND_CHECK_TIME : BACKGROUND_CHECK_TIME;
    CoreEventDispatcher::addEventListener(AppEvents::APP_ACTIVATE, Listener::member(this, &StartupController::onActivate));
    CoreEventDispatcher::addEventListener(AppEvents::APP_DEACTIVATE,
                                          Listener::member(this, &StartupController::onDeactivate));
    CoreEventDispatcher::addEventListener(AppEvents::SHOW_PROGRESS_BAR,
                                          Listener::member(this, &StartupController::onShowProgressBar));
    CoreEventDispatcher::addEventListener(AppEvents::HIDE_PROGRESS_BAR,
                                          Listener::member(this, &StartupController::onHideProgressBar));

    // The services of the run: without a root there are none to build.
    if (auto* root = AppRoot::current()) root->buildForStart();
    // Comes last because steps may send progress bar events, or the whole sequence may finish,
    // inside this call; the handlers and services must be in place by then.
    startSequence();
}

// Covers a controller dropped without a reset: its listeners, sequence and services are still
// taken down.
StartupController::~StartupController() {
    if (!_destroyed) destroy();
}

void StartupController::startSequence() {
    AnxController::forceQueue(true);
    postOnStoryBus<story::PlaybackEngineApplicationEvent>(story::PlaybackEngineApplicationEvent::SYSTEM_SLEEP_KEEP_AWAKE);

    std::vector<SequenceItemKind> kinds;
    // An empty factory handed to the constructor falls back to startupStep instead of throwing
    // when called.
    for (auto& id : stepIds()) kinds.push_back(_steps ? _steps(id) : startupStep(id));
    _sequenceController = std::make_shared<SequenceController>();
    // Keep our own handle: the sequence may finish, and the callback run,
    // before startSequence returns.
    auto sequence = _sequenceController;
    // weak_from_this() would yield nothing here, as the constructor is still running and no
    // shared_ptr owns the object yet.
    sequence->startSequence(kinds, prerequisites(), [this] { showController(); });
}

void StartupController::showController() {
    CoreEventDispatcher::removeEventListener(AppEvents::SHOW_PROGRESS_BAR,
                                             Listener::member(this, &StartupController::onShowProgressBar));
    CoreEventDispatcher::removeEventListener(AppEvents::HIDE_PROGRESS_BAR,
                                             Listener::member(this, &StartupController::onHideProgressBar));
    // Set before startOpenBook(), so code reached from that call already sees the intro as done.
    introFinished = true;
    if (auto* app = roles().app) app->startOpenBook();
    postOnStoryBus<story::PlaybackEngineApplicationEvent>(story::PlaybackEngineApplicationEvent::SYSTEM_SLEEP_NORMAL);
}

void StartupController::onShowProgressBar() {
    auto* root = AppRoot::current();
    auto bar = root ? root->progressBar() : nullptr;
    auto& screen = Main::viewManager;
    // Repeated requests do nothing: a bar already in the book layer is not added twice, and one
    // whose progress has reached 1 is not shown again.
    if (!bar || !screen || screen->layerContains(bar, ViewManager::LAYER_BOOK) || bar->progress() >= 1) return;
    bar->setX(progressBarX(bar->width()));
    bar->setY(PROGRESS_BAR_Y);
    screen->addChildTo(bar, ViewManager::LAYER_BOOK);
}

void StartupController::onHideProgressBar() {
    if (auto* root = AppRoot::current()) root->destroyProgressBar();
}

void StartupController::onDeactivate() {
    // Unsent hits go to the analytics database.
    AnxDispatchQueue::destroySingleton();
    postOnStoryBus<story::StoryEvent>(story::StoryEvent::GO_TO_BACKGROUND);
    // Stamped during the intro too, although onActivate acts on a return only once the intro has
    // finished.
    _lastBackgroundTime = clock().nowMs();
    if (runtime::Capabilities::playerType() != runtime::Capabilities::PLAYER_DESKTOP) CoreEventDispatcher::dispatch(AppEvents::SKIP_INTRO);
}

// Asked again at each point of use, since a story may have been opened between the update request
// and its reply.
bool StartupController::canResetNow() {
    // Without a screen there is nothing to interrupt, and nothing to reset either.
    auto* screen = roles().screen;
    return screen && screen->interruptible() && !screen->showingStory();
}

// Two checks with different rules: the session check runs on a return of any length, the update
// check only after a long absence. The time test is strict: with the one-hour limit, 3,600,000 ms
// away stops there and 3,600,001 ms goes on.
void StartupController::onActivate() {
    postOnStoryBus<story::StoryEvent>(story::StoryEvent::RETURN_FROM_BACKGROUND);
    if (!introFinished || !roles().app) return;

    // Dispatched ahead of appOffline(), so that listeners can bring the online state up to date
    // before it is read.
    CoreEventDispatcher::dispatch(AppEvents::CHECK_ONLINE_STATE);
    if (!appOffline() && canResetNow()) {
        if (auto* user = roles().user) user->checkSession();
    }

    // NaN (never in the background) compares false, so no check is made.
    if (!(clock().nowMs() - _lastBackgroundTime > MIN_IN_BACKGROUND_CHECK_TIME)) return;
    // The need-connection dialog may show again at the next offline state.
    AppController::setFirstOfflineModeChange(true);
    // The dialog flag above is set even while a story is showing; just the update part is put off.
    if (!canResetNow()) return;
    if (_updateAvailable) {
        // The reset tears this controller down; nothing may follow it here.
        CoreEventDispatcher::dispatch(AppEvents::FULL_RESET);
        return;
    }
    auto* catalogue = roles().catalogue;
    if (!catalogue) return;
    // The reply may come after a reset. The weak handle keeps the request from prolonging this
    // object's life, and the _destroyed test covers an object still held elsewhere after
    // destroy().
    std::weak_ptr<StartupController> weak = weak_from_this();
    catalogue->checkForUpdates([weak](const nlohmann::ordered_json* reply) {
        auto self = weak.lock();
        if (self && !self->_destroyed) self->onUpdateReply(reply);
    });
}

void StartupController::onUpdateReply(const nlohmann::ordered_json* reply) {
    // Cleared first, so a missing, non-object or not-ok reply counts as no update. is_object()
    // must come before value(), which throws on other JSON types.
    _updateAvailable = false;
    if (reply && reply->is_object() && reply->value("status", "") == "ok") _updateAvailable = UpdatedSinceDO(*reply).updatedAny();
    // Not interruptible now: the flag stays, and the next long absence resets
    // without asking again.
    if (_updateAvailable && canResetNow()) CoreEventDispatcher::dispatch(AppEvents::FULL_RESET);
}

void StartupController::destroy() {
    if (_destroyed) return;
    // Set before the teardown work, so a nested call, or the destructor later on, does not repeat
    // it.
    _destroyed = true;
    _updateAvailable = false;
    introFinished = false;
    CoreEventDispatcher::removeEventListenersOf(this);
    // Moving the handle out leaves the member null before the sequence is destroyed, so code
    // called from there gets no half-destroyed sequence from sequenceController().
    if (auto sequence = std::move(_sequenceController)) {
        sequence->destroy();
        // This teardown may run inside one of the sequence's own calls.
        CoreEventDispatcher::releaseAfterDispatch(sequence);
    }
    // Comes after the handlers are off the bus, so events sent while the services go down do not
    // reach this controller.
    if (auto* root = AppRoot::current()) root->tearDownForReset();
}

}  // namespace core
