#include "core/AppRoot.h"

#include "core/anx/AnxController.h"
#include "core/anx/appsflyer/AppsFlyerService.h"
#include "core/anx/trackers/AnxAdditionsController.h"
#include "core/anx/trackers/MixpanelTracker.h"
#include "core/settings/UserSettings.h"
#include "core/controller/AppController.h"
#include "core/models/impl/OnboardingInfo.h"
#include "core/models/impl/UserProfileImpl.h"
#include "core/models/services/NetworkMonitor.h"
#include "core/models/services/PivvoraService.h"
#include "mobile/android/services/AndroidService.h"
#include "runtime/core/Application.h"
#include "runtime/core/Clock.h"
#include "core/roles/StartupState.h"
#include "runtime/core/Log.h"
#include "core/settings/Settings.h"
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
}

AppRoot::~AppRoot() {
    runtime::ClassRegistry::getInstance().unregisterClass(ViewManager::STORY_CONTROLLER_CLASS);
    UserSettings::setPeopleIncrement(nullptr);
    if (currentRoot == this) currentRoot = nullptr;
}

AppRoot* AppRoot::current() { return currentRoot; }

std::vector<std::string> AppRoot::missingParts() {
    return {};
}

void AppRoot::logMissingParts() const {
    auto missing = missingParts();
    if (missing.empty()) return;
    std::string line = "[AppRoot] not built yet:";
    for (std::size_t i = 0; i < missing.size(); ++i) line += (i ? ", " : " ") + missing[i];
    runtime::logLine(line);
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
