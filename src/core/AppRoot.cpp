#include "core/AppRoot.h"

#include <set>

#include "core/anx/AnxController.h"
#include "core/anx/AnxDispatcher.h"
#include "core/anx/appboy/Appboy.h"
#include "core/anx/couchbase/CouchbaseTracker.h"
#include "core/anx/enumerators/AnxEvents.h"
#include "core/anx/appsflyer/AppsFlyerService.h"
#include "core/anx/trackers/AnxAdditionsController.h"
#include "core/anx/trackers/MixpanelTracker.h"
#include "core/settings/UserSettings.h"
#include "core/controller/AppController.h"
#include "core/events/CoreEventDispatcher.h"
#include "core/events/ProgressBarEvents.h"
#include "core/models/impl/UserProfileImpl.h"
#include "core/models/services/ABTestingService.h"
#include "core/models/services/CacheDataService.h"
#include "core/models/services/LoginService.h"
#include "core/models/services/PreloadService.h"
#include "core/view/InterfaceLibrary.h"
#include "core/view/BookView.h"
#include "core/view/holders/components/PvProgressBar.h"
#include "mobile/data/db/AsynchPoolController.h"
#include "core/models/data/DbCreator.h"
#include "runtime/display/Stage.h"
#include "runtime/tween/TweenEngine.h"
#include "story/utils/FileUtils.h"
#include "core/models/impl/OnboardingInfo.h"
#include "core/models/services/NetworkMonitor.h"
#include "core/models/services/PivvoraService.h"
#include "mobile/android/services/AndroidService.h"
#include "runtime/core/Application.h"
#include "runtime/core/Attachments.h"
#include "runtime/core/Clock.h"
#include "core/roles/StartupState.h"
#include "runtime/core/Log.h"
#include "core/settings/Settings.h"
#include "core/Main.h"
#include "core/view/ViewManager.h"
#include "core/view/holders/components/PagesView.h"
#include "runtime/loader/ClassRegistry.h"
#include "story/controller/StoryController.h"
#include "story/loading/RemoteFilePolicy.h"
#include "story/utils/AnimationPlayer.h"
#include "story/utils/AudioPlayer.h"
#include "story/view/video/NativeVideoPlayer.h"
#include "story/view/video/PVEVideoPlayer.h"

namespace core {

namespace {
AppRoot* currentRoot = nullptr;
const Roles* installedFakes = nullptr;

template <class T>
T* pick(T* fake, T* own) {
    return fake ? fake : own;
}
}  // namespace

AppRoot::AppRoot() {
    currentRoot = this;
    // The story engine's downloads follow the app's settings.
    story::RemoteFilePolicy::setSettingSource([](const std::string& key) { return Settings::get(key, ""); });
    // The settings store's counters raise product-analytics people
    // properties; the first one (the launch count) makes the tracker.
    UserSettings::setPeopleIncrement([](const std::string& property) { MixpanelTracker::getInstance().peopleIncrement(property); });
    // The screen manager makes the story engine by its class name, with the
    // settings it has worked out for this screen.
    runtime::ClassRegistry::getInstance().registerClass(ViewManager::STORY_CONTROLLER_CLASS, [] {
        return story::StoryController::create(ViewManager::storyControllerSettings());
    });

    _startPlan = {
        {"DeviceFolders", [] { story::FileUtils::init(); }},
        {"AndroidService", [] { mobile::AndroidService::getInstance(); }},
        {"AppLaunch",
         [] {
             UserSettings::addAppLaunch();
             runtime::logLine("[UserSettings] app launch " + std::to_string(UserSettings::appLaunches()));
         }},
        // The reports of the run; the preload service reports as it starts.
        {"Analytics", [] { AnxController::getInstance(); }},
        // Process-wide: made by the first run, kept by the next ones.
        {"InterfaceSounds", [] { story::AudioPlayer::getInstance(); }},
        {"Onboarding", [] { OnboardingSequenceSource::instance(); }},
        // With the user singleton, the push registration, the login
        // controller and the catalogue.
        {"AppController", [] { AppController::getInstance(); }},
        {"ProgressBar", [this] { buildProgressBar(); }},
        // Reads the stored data cache and prepares the preload queue, paused.
        {"PreloadService", [] { PreloadService::getInstance(); }},
        {"TrackerHub", [] { AnxAdditionsController::getInstance(); }},
        {"EngagementSession", [] { Appboy::getInstance().openSession(); }},
    };
    // The singletons attached themselves as they were made, each after what
    // it made on the way (runtime::Attachments); the teardown lets them go
    // newest first, so each goes while what it uses is still there. The plans
    // below hold what is no singleton.
    _resetPlan = {
        {"ProgressBar", [this] { destroyProgressBar(); }},
        // The shared data cache and its flags.
        {"DataCache", [] { CacheDataService::destroyStatic(); }},
        // Pending delayed core-bus dispatches are scheduled calls too; none
        // of them may reach into the next run.
        {"TweensAndDelayedCalls",
         [] {
             auto* app = runtime::Application::current();
             if (!app) return;
             if (auto* tweens = app->findService<runtime::TweenEngine>()) tweens->killAll();
             app->scheduler().cancelAll();
         }},
    };
    _exitPlan = {
        // Hits still being posted.
        {"AnalyticsHits", [] { AnxDispatcher::cancelAll(); }},
    };
}

AppRoot::~AppRoot() {
    setStartup(nullptr);
    setScreen(nullptr);
    destroyProgressBar();
    runtime::ClassRegistry::getInstance().unregisterClass(ViewManager::STORY_CONTROLLER_CLASS);
    UserSettings::setPeopleIncrement(nullptr);
    if (currentRoot == this) currentRoot = nullptr;
}

AppRoot* AppRoot::current() { return currentRoot; }

void AppRoot::run(const Plan& plan, const char* what) {
    std::string line = std::string("[AppRoot] ") + what + ":";
    for (std::size_t i = 0; i < plan.size(); ++i) line += (i ? ", " : " ") + plan[i].name;
    runtime::logLine(line);
    for (const auto& step : plan)
        if (step.run) step.run();
}

void AppRoot::buildForStart() {
    run(_startPlan, "start");
    nameEmptyRoles();
}

void AppRoot::nameEmptyRoles() const {
    const Roles r = roles();
    std::string empty;
    auto note = [&](const void* role, const char* name) {
        if (!role) empty += (empty.empty() ? " " : ", ") + std::string(name);
    };
    note(r.app, "app");
    note(r.startup, "startup");
    note(r.network, "network");
    note(r.user, "user");
    note(r.catalogue, "catalogue");
    note(r.screen, "screen");
    note(r.analytics, "analytics");
    note(r.sounds, "sounds");
    note(r.reports, "reports");
    note(r.pages, "pages");
    note(r.productAnalytics, "productAnalytics");
    note(r.attribution, "attribution");
    note(r.trackerHub, "trackerHub");
    note(r.onboarding, "onboarding");
    // Not an error: some come later in the run (the network monitor, the
    // open book's pages), some only on devices that have them.
    if (!empty.empty()) runtime::logLine("[AppRoot] roles not attached after start:" + empty);
}

void AppRoot::setStartup(StartupState* startup) {
    if (_startup) runtime::Attachments::detach(_startup);
    _startup = startup;
    if (startup) runtime::Attachments::attach(startup, "StartupController");
}

void AppRoot::setScreen(ScreenState* screen) {
    if (_screen) runtime::Attachments::detach(_screen);
    _screen = screen;
    if (screen) runtime::Attachments::attach(screen, "ViewManager");
}

void AppRoot::tearDown(const std::function<bool(const runtime::Attachments::Entry&)>& which, const Plan& plan, const char* what) {
    using runtime::Attachments;
    // What is attached without a destroy belongs to an owner that lets it go.
    auto pick = [&](const Attachments::Entry& e) { return e.destroy && which(e); };
    std::string line = std::string("[AppRoot] ") + what + ":";
    bool first = true;
    auto add = [&](const std::string& name) {
        line += (first ? " " : ", ") + name;
        first = false;
    };
    const auto& entries = Attachments::entries();
    for (auto it = entries.rbegin(); it != entries.rend(); ++it)
        if (pick(*it)) add(it->name);
    for (const auto& step : plan) add(step.name);
    runtime::logLine(line);
    Attachments::tearDown(pick);
    for (const auto& step : plan)
        if (step.run) step.run();
}

void AppRoot::tearDownForReset() {
    // Kept: what is made once for the process (the story engine and its
    // players, the interface sounds, the trackers that count across runs).
    tearDown([](const runtime::Attachments::Entry& e) { return e.ends == runtime::Attachments::Ends::withTheRun; },
             _resetPlan, _exiting ? "exit" : "full reset");
}

void AppRoot::tearDownForExit() {
    // Never the parts whose life the root has not ended: the story layer's
    // own singletons, the analytics database's connections, the preload
    // queue (its start-up step lets it go). They attach so that a test's
    // root can end what the test made; in the app they go as they always went.
    tearDown([](const runtime::Attachments::Entry& e) { return e.ends != runtime::Attachments::Ends::withItsOwner; },
             _exitPlan, "exit, process-wide");
}

void AppRoot::buildProgressBar() {
    destroyProgressBar();
    _progressBar = PvProgressBar::create();
    CoreEventDispatcher::dispatch(ProgressBarEvents::SET_MESSAGE, PvProgressBar::MSG_DEFAULT);
}

void AppRoot::destroyProgressBar() {
    auto bar = std::move(_progressBar);
    if (!bar) return;
    if (Main::viewManager && Main::viewManager->layerContains(bar, ViewManager::LAYER_BOOK))
        Main::viewManager->removeChildFrom(bar, ViewManager::LAYER_BOOK);
    bar->destroy();
}

void AppRoot::buildNetworkMonitor() { NetworkMonitor::getInstance(); }

std::shared_ptr<void> AppRoot::buildDatabase(std::function<void(bool ok)> done) {
    // The user comes from the user singleton, which keeps a user the server
    // has already confirmed over the older stored row.
    DbCreator::UserSource users;
    users.getLastKnownUser = [](std::function<void(std::shared_ptr<UserProfile>)> found) {
        UserProfileImpl::getInstance().getLastKnownUser(std::move(found));
    };
    users.userProfile = [] { return UserProfileImpl::getInstance().userProfile(); };
    auto creator = std::make_shared<DbCreator>(mobile::AsynchPoolController::getInstance(), users);
    creator->createDatabase(std::move(done));
    return creator;
}

void AppRoot::destroyPreloadService() { PreloadService::destroySingleton(); }

std::shared_ptr<ViewManager> AppRoot::buildViewManager(runtime::Stage& stage) {
    if (auto* app = stage.application()) InterfaceLibrary::ensureLoaded(*app);
    auto manager = ViewManager::create();
    stage.addChild(manager->view);
    return manager;
}

void AppRoot::destroyViewManager(const std::shared_ptr<ViewManager>& viewManager) {
    if (!viewManager) return;
    auto display = viewManager->view;
    viewManager->destroy();
    if (display && display->parent()) display->parent()->removeChild(display.get());
}

Roles roles() {
    const Roles fakes = installedFakes ? *installedFakes : Roles{};
    using runtime::Attachments;
    Roles out;
    out.app = pick(fakes.app, Attachments::find<AppState>());
    out.startup = pick(fakes.startup, Attachments::find<StartupState>());
    out.network = pick(fakes.network, Attachments::find<NetworkStatus>());
    out.user = pick(fakes.user, Attachments::find<UserSession>());
    out.catalogue = pick(fakes.catalogue, Attachments::find<Catalogue>());
    out.screen = pick(fakes.screen, Attachments::find<ScreenState>());
    out.analytics = pick(fakes.analytics, Attachments::find<Analytics>());
    out.sounds = pick(fakes.sounds, Attachments::find<story::InterfaceSounds>());
    out.reports = pick(fakes.reports, Attachments::find<ReportSender>());
    out.clock = fakes.clock ? fakes.clock : &clock();
    out.pages = pick(fakes.pages, Attachments::find<PageSwitcher>());
    out.productAnalytics = pick(fakes.productAnalytics, Attachments::find<ProductAnalytics>());
    out.attribution = pick(fakes.attribution, Attachments::find<Attribution>());
    out.trackerHub = pick(fakes.trackerHub, Attachments::find<TrackerHub>());
    out.onboarding = pick(fakes.onboarding, Attachments::find<OnboardingSequence>());
    return out;
}

bool appOffline() {
    auto* app = roles().app;
    return app && app->offline();
}

bool introFinished() {
    auto* startup = roles().startup;
    return startup && startup->introDone();
}

bool isOnline() {
    auto* network = roles().network;
    return network && network->online();
}

bool userUnknown() {
    auto* user = roles().user;
    return !user || user->userUnknown();
}

runtime::Clock& clock() {
    if (installedFakes && installedFakes->clock) return *installedFakes->clock;
    if (auto* app = runtime::Application::current()) return app->clock();
    static runtime::RealClock real;
    return real;
}

FakeRolesScope::FakeRolesScope(const Roles& fakes) : _previous(installedFakes), _fakes(fakes) {
    // An inner scope keeps the fakes of the scopes around it that it does not replace.
    if (_previous) {
        const Roles& outer = *_previous;
        auto keep = [](auto*& field, auto* outerField) {
            if (!field) field = outerField;
        };
        keep(_fakes.app, outer.app);
        keep(_fakes.startup, outer.startup);
        keep(_fakes.network, outer.network);
        keep(_fakes.user, outer.user);
        keep(_fakes.catalogue, outer.catalogue);
        keep(_fakes.screen, outer.screen);
        keep(_fakes.analytics, outer.analytics);
        keep(_fakes.sounds, outer.sounds);
        keep(_fakes.reports, outer.reports);
        keep(_fakes.clock, outer.clock);
        keep(_fakes.pages, outer.pages);
        keep(_fakes.productAnalytics, outer.productAnalytics);
        keep(_fakes.attribution, outer.attribution);
        keep(_fakes.trackerHub, outer.trackerHub);
        keep(_fakes.onboarding, outer.onboarding);
    }
    installedFakes = &_fakes;
}

FakeRolesScope::~FakeRolesScope() { installedFakes = _previous; }

}  // namespace core
