#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "runtime/core/Attachments.h"

namespace runtime {
class Clock;
class Stage;
}
namespace story {
class InterfaceSounds;
}

namespace core {

class Analytics;
class AppState;
class Attribution;
class PageSwitcher;
class ReportSender;
class ProductAnalytics;
class TrackerHub;
class Catalogue;
class NetworkStatus;
class OnboardingSequence;
class PvProgressBar;
class ViewManager;
class ScreenState;
class StartupState;
class UserSession;

// The answers one part of the app asks of another, each given by the one
// class that knows it. A role whose class does not exist (yet, or in this
// run) is nullptr: callers decide what its absence means.
struct Roles {
    AppState* app = nullptr;                 // AppController
    StartupState* startup = nullptr;         // StartupController
    NetworkStatus* network = nullptr;        // NetworkMonitor
    UserSession* user = nullptr;             // UserProfileImpl
    Catalogue* catalogue = nullptr;          // PivvoraService
    ScreenState* screen = nullptr;           // ViewManager
    Analytics* analytics = nullptr;          // AnxController
    story::InterfaceSounds* sounds = nullptr;  // AudioPlayer
    ReportSender* reports = nullptr;         // AndroidService
    runtime::Clock* clock = nullptr;         // the loop's clock
    PageSwitcher* pages = nullptr;                 // PagesView, while the open book has one
    ProductAnalytics* productAnalytics = nullptr;  // MixpanelTracker
    Attribution* attribution = nullptr;            // AppsFlyerService
    TrackerHub* trackerHub = nullptr;              // AnxAdditionsController
    OnboardingSequence* onboarding = nullptr;      // the copy store's onboarding sequence
};

// The one composition root, owned by Main: it hands out the roles of the
// running app and builds and tears down the app's services in start-up and
// full-reset order. Each role's implementer attaches itself when it is made
// and detaches when its slot is emptied (runtime::Attachments); the roles
// are a plain read of what is attached, and asking never builds anything.
// Tests install fakes in place of any of the roles.
class AppRoot {
public:
    // One named piece of building or tearing down a run. Each is logged as
    // it runs; a test may swap a step's action to watch the order without
    // making the real service.
    struct Step {
        std::string name;
        std::function<void()> run;
    };
    using Plan = std::vector<Step>;

    AppRoot();
    ~AppRoot();
    AppRoot(const AppRoot&) = delete;
    AppRoot& operator=(const AppRoot&) = delete;

    // The root of the process, or none before Main has made it.
    static AppRoot* current();

    // What the start-up controller of a run builds, in start-up order.
    Plan& startPlan() { return _startPlan; }
    // A full reset first lets the singletons of the run go, newest attached
    // first, each through its own destroy (those kept across runs stay);
    // then it runs this plan, in order: what is no singleton.
    Plan& resetPlan() { return _resetPlan; }
    // The end of the process, after the last run's full reset: the
    // singletons still attached go, newest first (those that hold streams,
    // listeners or requests, while the loop, the bus and the network are
    // there), then this plan runs.
    Plan& exitPlan() { return _exitPlan; }
    void buildForStart();
    void tearDownForReset();
    void tearDownForExit();
    // From here on the teardown is the program's end, not a full reset: the
    // same plan, named for what it is in the log.
    void beginExit() { _exiting = true; }

    // The start-up progress bar, from the start plan until it is hidden or
    // torn down.
    const std::shared_ptr<PvProgressBar>& progressBar() const { return _progressBar; }
    void destroyProgressBar();

    // Services the start-up steps build when their turn comes.
    static void buildNetworkMonitor();
    // A database creator running createDatabase; the step keeps it until the
    // sequence ends, and nothing is called back once it is dropped.
    static std::shared_ptr<void> buildDatabase(std::function<void(bool ok)> done);
    static void destroyPreloadService();
    // The screen and layer manager of a run, on the stage.
    static std::shared_ptr<ViewManager> buildViewManager(runtime::Stage& stage);
    static void destroyViewManager(const std::shared_ptr<ViewManager>& viewManager);

    // Roles of the run that Main makes: attached while they are set, each
    // in place of the one before.
    void setStartup(StartupState* startup);
    void setScreen(ScreenState* screen);

private:
    friend Roles roles();
    void run(const Plan& plan, const char* what);
    void tearDown(const std::function<bool(const runtime::Attachments::Entry&)>& which, const Plan& plan, const char* what);
    void nameEmptyRoles() const;
    void buildProgressBar();

    StartupState* _startup = nullptr;
    ScreenState* _screen = nullptr;
    Plan _startPlan;
    Plan _resetPlan;
    Plan _exitPlan;
    bool _exiting = false;
    std::shared_ptr<PvProgressBar> _progressBar;
};

// The roles in use: a test's fakes where installed, the implementers
// attached now elsewhere.
Roles roles();

// Whether the application controller has put the app offline; online while
// no controller exists.
bool appOffline();

// Whether this run's intro has ended; not before the start-up controller exists.
bool introFinished();

// Whether the network role says online; offline while no monitor exists.
bool isOnline();

// Whether no user is known: the session's answer, and unknown while no
// session exists yet.
bool userUnknown();

// The loop's clock; a real clock when no loop runs.
runtime::Clock& clock();

// Installs fakes for the life of the object (tests); nullptr fields keep the
// fakes of an enclosing scope, or else the app's own implementations.
class FakeRolesScope {
public:
    explicit FakeRolesScope(const Roles& fakes);
    ~FakeRolesScope();
    FakeRolesScope(const FakeRolesScope&) = delete;
    FakeRolesScope& operator=(const FakeRolesScope&) = delete;

private:
    const Roles* _previous;
    Roles _fakes;
};

}  // namespace core
