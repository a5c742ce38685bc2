#include "core/AppRoot.h"

#include "core/anx/AnxController.h"
#include "core/anx/appboy/Appboy.h"
#include "core/anx/appsflyer/AppsFlyerService.h"
#include "core/anx/trackers/AnxAdditionsController.h"
#include "core/anx/trackers/MixpanelTracker.h"
#include "core/settings/UserSettings.h"
#include "core/controller/AppController.h"
#include "core/events/CoreEventDispatcher.h"
#include "core/events/ProgressBarEvents.h"
#include "core/models/impl/UserProfileImpl.h"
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
#include "story/utils/AudioPlayer.h"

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
        // With the user singleton, the push registration, the login
        // controller and the catalogue.
        {"AppController", [] { AppController::getInstance(); }},
        {"ProgressBar", [this] { buildProgressBar(); }},
        // Reads the stored data cache and prepares the preload queue, paused.
        {"PreloadService", [] { PreloadService::getInstance(); }},
        {"TrackerHub", [] { AnxAdditionsController::getInstance(); }},
        {"EngagementSession", [] { Appboy::getInstance().openSession(); }},
    };
    _resetPlan = {
        {"AppController", [] { AppController::destroySingleton(); }},
        {"Catalogue", [] { PivvoraService::destroySingleton(); }},
        {"LoginService", [] { LoginService::destroySingleton(); }},
        {"UserProfile", [] { UserProfileImpl::destroySingleton(); }},
        {"NetworkMonitor", [] { NetworkMonitor::destroySingleton(); }},
        {"BookView", [] { BookView::destroySingleton(); }},
        {"TrackerHub", [] { AnxAdditionsController::destroySingleton(); }},
        {"ProgressBar", [this] { destroyProgressBar(); }},
        // The shared data cache and its flags.
        {"DataCache", [] { CacheDataService::destroyStatic(); }},
        {"AndroidService", [] { mobile::AndroidService::destroySingleton(); }},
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
}

AppRoot::~AppRoot() {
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

void AppRoot::buildForStart() { run(_startPlan, "start"); }

void AppRoot::tearDownForReset() { run(_resetPlan, _exiting ? "exit" : "full reset"); }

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
    Roles fakes = installedFakes ? *installedFakes : Roles{};
    Roles live = currentRoot ? currentRoot->_live : Roles{};
    Roles out;
    out.app = pick<AppState>(fakes.app, AppController::instantiated() ? &AppController::getInstance() : nullptr);
    out.startup = pick(fakes.startup, live.startup);
    out.network = pick<NetworkStatus>(fakes.network, NetworkMonitor::instantiated() ? &NetworkMonitor::getInstance() : nullptr);
    out.user = pick<UserSession>(fakes.user, UserProfileImpl::instantiated() ? &UserProfileImpl::getInstance() : nullptr);
    out.catalogue = pick<Catalogue>(fakes.catalogue, PivvoraService::instantiated() ? &PivvoraService::getInstance() : nullptr);
    out.screen = pick(fakes.screen, live.screen);
    // Reports and interface sounds are process-wide services made on first use.
    out.analytics = fakes.analytics ? fakes.analytics : &AnxController::getInstance();
    out.sounds = fakes.sounds ? fakes.sounds : &story::AudioPlayer::getInstance();
    out.reports = pick<ReportSender>(fakes.reports, mobile::AndroidService::instantiated() ? &mobile::AndroidService::getInstance() : nullptr);
    out.clock = fakes.clock ? fakes.clock : &clock();
    out.pages = pick<PageSwitcher>(fakes.pages, PagesView::current());
    out.productAnalytics =
        pick<ProductAnalytics>(fakes.productAnalytics, MixpanelTracker::instantiated() ? &MixpanelTracker::getInstance() : nullptr);
    out.attribution =
        pick<Attribution>(fakes.attribution, AppsFlyerService::instantiated() ? &AppsFlyerService::getInstance() : nullptr);
    out.trackerHub = pick<TrackerHub>(fakes.trackerHub,
                                      AnxAdditionsController::instantiated() ? &AnxAdditionsController::getInstance() : nullptr);
    out.onboarding = fakes.onboarding ? fakes.onboarding : &OnboardingSequenceSource::instance();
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
