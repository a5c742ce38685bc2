#include <gtest/gtest.h>

#include <memory>
#include <fstream>
#include <set>

#include "StartupWorld.h"
#include "core/controller/StartupController.h"
#include "core/controller/sequence/ABTestingData.h"
#include "core/controller/sequence/CheckOfflineSI.h"
#include "core/controller/sequence/CheckSessionSI.h"
#include "core/controller/sequence/CreateDbSI.h"
#include "core/controller/sequence/IntroAnimationSI.h"
#include "core/controller/sequence/LoadAppBgSI.h"
#include "core/controller/sequence/LoadBookBgSI.h"
#include "core/controller/sequence/OnboardingScreensSI.h"
#include "core/controller/sequence/OpenBookSI.h"
#include "core/controller/sequence/LoadAnalyticsLibsSI.h"
#include "core/controller/sequence/LoadOnboardingSI.h"
#include "core/controller/sequence/PreloadSI.h"
#include "core/controller/sequence/ProcessPreloadDataSI.h"
#include "core/controller/sequence/WelcomeScreenSI.h"
#include "core/events/AppEvents.h"
#include "core/events/ModalEvents.h"
#include "core/events/ProgressBarEvents.h"
#include "support/TempFolder.h"
#include "core/models/impl/ModalAndCopyDTO.h"
#include "core/settings/AppConfig.h"
#include "core/utils/SocialUtils.h"
#include "core/view/BackgroundView.h"
#include "story/utils/SystemUtils.h"
#include "core/Main.h"
#include "core/view/InterfaceLibrary.h"
#include "core/view/ViewManager.h"
#include "core/view/ViewModes.h"
#include "runtime/core/Application.h"
#include "runtime/display/BitmapData.h"
#include "runtime/display/MovieClip.h"
#include "runtime/display/Stage.h"
#include "runtime/events/MouseEvent.h"
#include "runtime/loader/Library.h"
#include "story/events/CentralEventDispatcher.h"

using core::AppEvents;
using core::CoreEventDispatcher;
using core::ModalEvents;
using core::StartupController;
using Json = nlohmann::ordered_json;
using Lines = std::vector<std::string>;

namespace {

// What the loading steps are handed in place of the services they start:
// each call is logged, answers come from plain fields.
struct StepServices : test::StartupWorld {
    // Read through a lambda each time the welcome step asks for it, so it can be changed after the
    // step is built. Null stands for a cache without dialog copy.
    std::shared_ptr<Json> copy;
    // Empty until the A/B step has been started; a test calls it to play the arrival of the data.
    std::function<void()> abDone;
    // Filled when the database step asks for its database. The test calls it with true or false to
    // report the outcome, even after the step is gone.
    std::function<void(bool)> dbDone;
    // A weak reference to the handle given to the database step. It expires once the step lets go,
    // which shows the release without prolonging the handle's life.
    std::weak_ptr<int> creator;
    bool deepLink = false;
    std::shared_ptr<runtime::BitmapData> spread;
    std::shared_ptr<runtime::MovieClip> intro;
    std::shared_ptr<runtime::Sprite> backgroundLayer = std::make_shared<runtime::Sprite>();

    // Begins with no onboarding dialogs; a test that needs some adds their ids itself.
    StepServices() { onboarding.ids.clear(); }

    std::shared_ptr<core::WelcomeScreenSI> welcome() {
        return std::make_shared<core::WelcomeScreenSI>([this] { return copy; });
    }
    std::shared_ptr<core::CheckOfflineSI> checkOffline() {
        return std::make_shared<core::CheckOfflineSI>([this] { calls.push_back("createNetworkMonitor"); });
    }
    std::shared_ptr<core::ABTestingData> abTesting() {
        return std::make_shared<core::ABTestingData>([this](std::function<void()> done) {
            calls.push_back("initABTesting");
            abDone = std::move(done);
        });
    }
    std::shared_ptr<core::CreateDbSI> createDb() {
        // The returned handle is held by nothing here but the weak creator, so its lifetime is
        // decided by whoever receives it.
        return std::make_shared<core::CreateDbSI>([this](std::function<void(bool)> done) -> std::shared_ptr<void> {
            calls.push_back("createDatabase");
            dbDone = std::move(done);
            auto handle = std::make_shared<int>(0);
            creator = handle;
            return handle;
        });
    }
    std::shared_ptr<core::PreloadSI> preload() {
        return std::make_shared<core::PreloadSI>([this] { calls.push_back("startPreload"); },
                                                 [this] { calls.push_back("destroyPreloadService"); });
    }
    std::shared_ptr<core::OnboardingScreensSI> onboardingScreens() {
        return std::make_shared<core::OnboardingScreensSI>([this] { return deepLink; });
    }
    std::shared_ptr<core::LoadBookBgSI> bookBackground() {
        // The loader answers within the call, with whatever spread holds at that moment, null
        // included. The step can therefore complete before its start() returns.
        return std::make_shared<core::LoadBookBgSI>(
            [this](auto done) {
                calls.push_back("loadBookBackground");
                done(spread);
            },
            [this](const auto&) { calls.push_back("setInitialBookPageImages"); });
    }
    std::shared_ptr<core::IntroAnimationSI> introAnimation() {
        // The clip is passed as it is now, unlike the values read through lambdas, so intro must
        // be set before this is called. The layer goes in as a raw pointer and stays owned by this
        // struct.
        return std::make_shared<core::IntroAnimationSI>(intro, backgroundLayer.get());
    }
    // The loading steps with the stand-ins above.
    core::SequenceItemKind loadingStep(const std::string& id) {
        if (id == core::WelcomeScreenSI::ID) return [this] { return welcome(); };
        if (id == core::CheckOfflineSI::ID) return [this] { return checkOffline(); };
        if (id == core::ABTestingData::ID) return [this] { return abTesting(); };
        if (id == core::CreateDbSI::ID) return [this] { return createDb(); };
        if (id == core::PreloadSI::ID) return [this] { return preload(); };
        return StartupController::startupStep(id);
    }
};

// Owns the fakes, the application and the steps of a test. The members' order matters: attached is
// constructed first and destroyed last, after the fakes and the application.
class Steps : public ::testing::Test {
protected:
    testsupport::AttachedSince attached;
    void SetUp() override {
        // The dispatcher must exist before watch() can add listeners to it, and before a step is
        // built, since some steps listen from construction on.
        CoreEventDispatcher::init();
        for (auto* name : {ModalEvents::SHOW_MODAL, ModalEvents::SHOW_LOADER, ModalEvents::HIDE_LOADER,
                           core::ProgressBarEvents::UPDATE_PROGRESS, AppEvents::WELCOME_READY,
                           AppEvents::CHECK_ONLINE_STATE, AppEvents::PENDING_DEEP_LINK, AppEvents::SHOW_PROGRESS_BAR,
                           AppEvents::HIDE_PROGRESS_BAR, AppEvents::BOOK_INITIALIZED, ModalEvents::START_MODAL_SEQUENCE,
                           ModalEvents::CLOSE_OVERLAY, ModalEvents::TRANSITION_TO_INTRO})
            watch(name);
        // Puts the intro's parent layer on the stage, so a clip that the intro step adds to it
        // belongs to the running display tree.
        app.stage()->addChild(fake.backgroundLayer);
    }
    void TearDown() override {
        // Steps are destroyed while the dispatcher still exists, and the dispatcher goes while the
        // fixture captured by its listeners is still alive.
        for (auto& s : made) s->destroy();
        made.clear();
        CoreEventDispatcher::destroy();
        attached.tearDown();
        // The book clip is held in a class-wide pointer that the fixture doesn't own, so without
        // this reset it would carry over into the next test.
        core::BackgroundView::bookOpenAnim.reset();
    }

    void watch(const std::string& name) {
        // Several steps may share a completion event, and a second listener would log each event
        // twice. With two database steps in one test, a single CREATE_DB_COMPLETED would then
        // count as 2.
        if (!watched.insert(name).second) return;
        CoreEventDispatcher::addEventListener(name, runtime::Listener::lambda([this](runtime::Event& e) {
            // The cast is unchecked, so a name may be watched only if its events are dispatched as
            // GenericDataEvent.
            auto& g = static_cast<core::GenericDataEvent&>(e);
            // An event without a callback leaves the earlier one in place, so pending may be older
            // than the last line of the log.
            if (auto fn = g.refs.callback("onComplete")) pending = fn;
            // An event without data is logged as its bare type, otherwise as type, a space and the
            // JSON text. Tests compare the whole line, so key order and number format count: an
            // integer 1 prints as 1, a floating-point one as 1.0.
            bus.push_back(g.data.empty() ? g.type() : g.type() + " " + g.data.dump());
        }));
    }
    template <class Step>
    std::shared_ptr<Step> make() {
        return keep(std::make_shared<Step>());
    }
    template <class Step>
    std::shared_ptr<Step> keep(std::shared_ptr<Step> step) {
        // Registration makes TearDown destroy the step even when a failed assertion ends the test
        // early. The completion event is watched before the caller can start the step, so a
        // completion inside start() is logged too.
        made.push_back(step);
        watch(step->completeEvent());
        return step;
    }

    StepServices fake;
    // Runs on a manual clock, so delays pass when a test calls step(), with no real waiting.
    runtime::Application app{{}, std::make_unique<runtime::ManualClock>()};
    std::vector<std::shared_ptr<core::SequenceItem>> made;
    Lines bus;
    std::set<std::string> watched;
    std::function<void()> pending;  // the onComplete callback of the last event that carried one
};

}  // namespace

// Copy is accepted as JSON text or as an object. Missing and unreadable copy both lead to the same
// error dialog and leave the step incomplete, while on a desktop host missing copy sends nothing
// at all.
TEST_F(Steps, WelcomeOpensTheWelcomeDialogFromTheCachedCopy) {
    struct Case {
        const char* name;
        std::shared_ptr<Json> copy;
        bool simulator;
        Lines expected;
    };
    const std::string error = R"(SHOW_MODAL {"id":"ERROR_MISC_ID","message":"Empty/missing cache data (modal info) when not testing.","showNow":true})";
    const Case cases[] = {
        {"copy as text", std::make_shared<Json>(Json{{"content", R"({"modals":[1]})"}}), false,
         {R"(SHOW_MODAL {"id":"OB_WELCOME_LANDING_ID","showNow":true})", "SHOW_LOADER", "WELCOME_SCREEN_COMPLETED"}},
        {"copy as object", std::make_shared<Json>(Json{{"content", {{"modals", {1}}}}}), false,
         {R"(SHOW_MODAL {"id":"OB_WELCOME_LANDING_ID","showNow":true})", "SHOW_LOADER", "WELCOME_SCREEN_COMPLETED"}},
        {"no copy", nullptr, false, {error}},
        {"copy that is not JSON", std::make_shared<Json>(Json{{"content", "{modals"}}), false, {error}},
        {"no copy on a desktop", nullptr, true, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The host a case pretends to be goes with it.
        testsupport::AttachedSince thisCase;
        bus.clear();
        fake.screen.calls.clear();
        // The copy is stored class-wide. Left over from an earlier case, it would make dataSet()
        // true in the cases that expect an error.
        core::ModalAndCopyDTO::clear();
        fake.copy = c.copy;
        if (c.simulator) story::SystemUtils::setHostTexts("LNX 32,0", "Windows 10");
        auto step = keep(fake.welcome());
        EXPECT_EQ(fake.screen.calls, Lines{"initModals"});  // the dialog controller exists before any step starts
        step->start();
        EXPECT_EQ(bus, c.expected);
        // Completion is expected exactly where the list ends with the completion event. The empty
        // list is tested first because back() on an empty vector is undefined.
        EXPECT_EQ(step->completed(), !c.expected.empty() && c.expected.back() == "WELCOME_SCREEN_COMPLETED");
        EXPECT_EQ(core::ModalAndCopyDTO::dataSet(), step->completed());
    }
}

// Whatever the first status says ends the step: here it is offline, and the loader is still hidden
// and the step completed. The online status that follows adds nothing to the log.
TEST_F(Steps, NetworkCheckCompletesOnTheFirstStatusOnly) {
    auto step = keep(fake.checkOffline());
    step->start();
    EXPECT_EQ(bus, Lines{"SHOW_LOADER"});
    EXPECT_EQ(fake.calls, Lines{"createNetworkMonitor"});
    CoreEventDispatcher::dispatch(AppEvents::NETWORK_STATUS, {{"isOnline", false}});
    CoreEventDispatcher::dispatch(AppEvents::NETWORK_STATUS, {{"isOnline", true}});
    EXPECT_EQ(bus, (Lines{"SHOW_LOADER", "HIDE_LOADER", "CHECK_Offline_COMPLETED"}));
}

// The step hears FINISH_INTRO from construction on, so it can be complete before it is started.
// Starting it must still launch the user flow, and a second finish must not complete it again.
TEST_F(Steps, SessionCompletesOnAnEarlyFinishAndStillStartsTheUserFlowLater) {
    auto step = make<core::CheckSessionSI>();
    CoreEventDispatcher::dispatch(AppEvents::FINISH_INTRO);
    EXPECT_TRUE(step->completed());
    EXPECT_TRUE(fake.user.calls.empty());
    step->start();
    EXPECT_EQ(fake.user.calls, Lines{"startUserFlow"});
    CoreEventDispatcher::dispatch(AppEvents::FINISH_INTRO);
    EXPECT_EQ(std::count(bus.begin(), bus.end(), "CHECK_SESSION_COMPLETED"), 1);
}

TEST_F(Steps, DatabaseSuccessCompletesASecondLaterAndFailureAtOnce) {
    for (bool ok : {true, false}) {
        SCOPED_TRACE(ok ? "success" : "failure");
        bus.clear();
        auto step = keep(fake.createDb());
        step->start();
        bus.clear();  // the progress report of the start
        fake.dbDone(ok);
        // On success 999 ms is still too early and 1001 ms in total is enough. On failure the
        // event is there already, and the further time must not add a second one.
        app.step(999);
        EXPECT_EQ(std::count(bus.begin(), bus.end(), "CREATE_DB_COMPLETED"), ok ? 0 : 1);
        app.step(2);
        EXPECT_EQ(std::count(bus.begin(), bus.end(), "CREATE_DB_COMPLETED"), 1);
    }
}

TEST_F(Steps, ADestroyedDatabaseStepDropsItsCreatorAndIgnoresALateReport) {
    auto step = keep(fake.createDb());
    step->start();
    ASSERT_FALSE(fake.creator.expired());
    step->destroy();
    EXPECT_TRUE(fake.creator.expired());
    // Drops the test's own references as well, so the late report arrives when the test no longer
    // keeps the step alive. The 1500 ms then exceed the one-second delay that a successful report
    // would start.
    made.clear();
    step.reset();
    fake.dbDone(true);
    app.step(1500);
    EXPECT_EQ(std::count(bus.begin(), bus.end(), "CREATE_DB_COMPLETED"), 0);
}

TEST_F(Steps, ProgressStagesOfSessionAndDatabase) {
    // The indexes are read from steps that were never started, so they must be known from
    // construction.
    EXPECT_EQ(make<core::CheckSessionSI>()->progressIndex(), 8);
    EXPECT_EQ(keep(fake.createDb())->progressIndex(), 7);
    EXPECT_EQ(keep(fake.preload())->progressIndex(), -1);
}

TEST_F(Steps, PreloadRunsUntilItsEventAndTheServiceGoesWithTheSequence) {
    // Never started, yet it completes on its event, so it listens from construction. That same
    // event must leave the running preload step untouched.
    auto onboarding = make<core::LoadOnboardingSI>();
    auto preload = keep(fake.preload());
    preload->start();
    EXPECT_EQ(fake.calls, Lines{"startPreload"});
    CoreEventDispatcher::dispatch(AppEvents::LOAD_ONBOARDING_COMPLETE);
    EXPECT_TRUE(onboarding->completed());
    EXPECT_FALSE(preload->completed());
    CoreEventDispatcher::dispatch(AppEvents::PRELOAD_COMPLETE);
    EXPECT_TRUE(preload->completed());
    preload->destroy();
    EXPECT_EQ(fake.calls.back(), "destroyPreloadService");
}

TEST_F(Steps, ABDataCompletesOnTheCallbackAndCatalogueStepAfterItsDelay) {
    auto ab = keep(fake.abTesting());
    ab->start();
    EXPECT_FALSE(ab->completed());
    fake.abDone();
    EXPECT_TRUE(ab->completed());

    auto process = make<core::ProcessPreloadDataSI>();
    process->start();
    // The catalogue is called within start(); only the completion is delayed, and 11 ms are enough
    // for it.
    EXPECT_EQ(fake.catalogue.calls.back(), "processPreloadedData");
    EXPECT_EQ(std::count(bus.begin(), bus.end(), "PROCESS_PRELOAD_COMPLETED"), 0);
    app.step(11);
    EXPECT_EQ(std::count(bus.begin(), bus.end(), "PROCESS_PRELOAD_COMPLETED"), 1);
}

// The step completes in all three cases; being offline or on a desktop only leaves the app id
// unset.
TEST_F(Steps, SocialNetworkOnlyOnAPhoneOrTabletThatIsOnline) {
    struct Case {
        bool offline, mobile, init;
    };
    for (const Case& c : {Case{false, true, true}, Case{true, true, false}, Case{false, false, false}}) {
        // The host a case pretends to be goes with it.
        testsupport::AttachedSince thisCase;
        // The id is class-wide: the value set by the first case would otherwise still be there in
        // the two that expect it empty.
        core::SocialUtils::FB_APP_ID.clear();
        fake.app.offlineMode = c.offline;
        if (c.mobile) story::SystemUtils::setHostTexts("AND 32,0", "Linux 5.10");
        auto step = make<core::LoadAnalyticsLibsSI>();
        step->start();
        EXPECT_TRUE(step->completed());
        // The social network is set up with the app's id.
        EXPECT_EQ(core::SocialUtils::FB_APP_ID, c.init ? core::AppConfig::FACEBOOK_APP_ID : std::string())
            << c.offline << c.mobile;
    }
}

// The loading steps in the start-up sequence, the others stand-ins that
// complete when told.
TEST_F(Steps, PreloadStartsNoEarlierThanASecondAfterTheDatabase) {
    for (const char* id : {StartupController::WELCOME_SCREEN, StartupController::CHECK_OFFLINE,
                           StartupController::CHECK_SESSION, StartupController::LOAD_TESTING_DATA,
                           StartupController::LOAD_ONBOARDING, StartupController::PRELOAD, StartupController::CREATE_DB,
                           StartupController::PROCESS_PRELOAD, StartupController::LOAD_ANALYTICS_ANES})
        fake.kinds[id] = fake.loadingStep(id);
    fake.copy = std::make_shared<Json>(Json{{"content", "{}"}});
    auto controller = std::make_shared<StartupController>(fake.factory());
    // Building the controller already runs the sequence as far as the network check, with no
    // separate start call.
    EXPECT_EQ(fake.count("createNetworkMonitor"), 1);
    CoreEventDispatcher::dispatch(AppEvents::NETWORK_STATUS, {{"isOnline", true}});
    EXPECT_EQ(fake.user.calls, Lines{"startUserFlow"});
    EXPECT_EQ(fake.count("createDatabase"), 1);
    CoreEventDispatcher::dispatch(AppEvents::FINISH_INTRO);
    // Calling an empty std::function throws, so the test stops here if the sequence has not
    // reached the A/B step.
    ASSERT_TRUE(fake.abDone);
    fake.abDone();
    // The one-second delay counts from this report: at 990 ms preload must not have started, at
    // 1010 ms it must have, exactly once.
    fake.dbDone(true);
    app.step(990);
    EXPECT_EQ(fake.count("startPreload"), 0);
    app.step(20);
    EXPECT_EQ(fake.count("startPreload"), 1);
    CoreEventDispatcher::dispatch(AppEvents::PRELOAD_COMPLETE);
    app.step(20);
    EXPECT_EQ(fake.catalogue.calls, Lines{"processPreloadedData"});
    // Destroying the controller reaches the preload step although it has long completed, and that
    // step releases its service.
    controller->destroy();
    EXPECT_EQ(fake.count("destroyPreloadService"), 1);
}

TEST_F(Steps, BackgroundStepsCompleteWhenTheBackgroundIsSet) {
    auto first = make<core::InitLoadAppBgSI>();
    first->start();
    EXPECT_EQ(fake.screen.calls, Lines{"loadBgImage"});
    EXPECT_FALSE(first->completed());
    CoreEventDispatcher::dispatch(AppEvents::BACKGROUND_BG_SET_DONE);
    EXPECT_EQ(bus, (Lines{"WELCOME_READY", "LOAD_APP_BG_COMPLETED"}));

    // The image set last time: the event comes within the start.
    bus.clear();
    // Answers from inside the load call, so the step has to be listening before it asks for the
    // image. If it subscribed afterwards, it would miss the event and never complete here.
    struct SetAtOnce : testsupport::FakeScreen {
        void loadBgImage() override { CoreEventDispatcher::dispatch(AppEvents::BACKGROUND_BG_SET_DONE); }
    } screen;
    // Puts this screen in the role for the rest of the test. It is declared after screen and so
    // ends before it, which keeps the pointer valid throughout.
    core::FakeRolesScope roles({.screen = &screen});
    auto again = make<core::ReloadAppBgSI>();
    EXPECT_EQ(again->progressIndex(), 10);
    again->start();
    EXPECT_TRUE(again->completed());
    EXPECT_EQ(bus.back(), "RELOAD_APP_BG_COMPLETED");
}

// The dialog sequence needs all of these at once: online, unknown user, at least one onboarding id
// and no waiting deep link. Each later case changes one of them. The online check is sent first in
// every case.
TEST_F(Steps, OnboardingShowsTheDialogsOnlyToANewUserOnline) {
    struct Case {
        const char* name;
        bool offline, unknown, deepLink;
        int length;
        const char* sent;  // what the start sends after CHECK_ONLINE_STATE
    };
    const Case cases[] = {
        {"new user online", false, true, false, 2, "START_MODAL_SEQUENCE"},
        {"offline", true, true, false, 2, "SHOW_MODAL {\"id\":\"OB_TAG_LINE_OVERLAY_ID\",\"showNow\":true}"},
        {"signed in", false, false, false, 2, "SHOW_MODAL {\"id\":\"OB_TAG_LINE_OVERLAY_ID\",\"showNow\":true}"},
        {"no onboarding", false, true, false, 0, "SHOW_MODAL {\"id\":\"OB_TAG_LINE_OVERLAY_ID\",\"showNow\":true}"},
        {"deep link waiting", false, true, true, 2, "PENDING_DEEP_LINK"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        bus.clear();
        fake.app.offlineMode = c.offline;
        fake.user.signedIn = !c.unknown;
        fake.deepLink = c.deepLink;
        fake.onboarding.ids.clear();
        // A length of 2 gives OB_0 and OB_1; 0 leaves the list empty, which is the case without
        // onboarding.
        for (int i = 0; i < c.length; ++i) fake.onboarding.ids.push_back("OB_" + std::to_string(i));
        auto step = keep(fake.onboardingScreens());
        step->start();
        // Stops the test before bus[1] is read if the start sent fewer than two events.
        ASSERT_GE(bus.size(), 2u);
        EXPECT_EQ(bus[0], "CHECK_ONLINE_STATE {\"doAppUpdate\":false}");
        EXPECT_EQ(bus[1], c.sent);
        // Ends the step before the next case clears the log, so nothing it still has waiting can
        // show up there.
        step->destroy();
    }
}

TEST_F(Steps, OnboardingTransitionFadesTheDialogsThenCompletesOnce) {
    fake.user.signedIn = true;
    auto step = keep(fake.onboardingScreens());
    step->start();  // a known user: the transition runs at once
    EXPECT_EQ(std::count(bus.begin(), bus.end(), "TRANSITION_TO_INTRO {\"fadeTime\":1}"), 0);
    // The start sends two events, the online check and the tag line; the transition follows only
    // once time has passed, as the third.
    app.step(20);
    ASSERT_EQ(bus.size(), 3u);
    EXPECT_EQ(bus[2], "TRANSITION_TO_INTRO {\"fadeTime\":1}");
    ASSERT_TRUE(pending);
    // Plays the end of the fade. Completion and the change to the opening view mode hang on this
    // callback, not on the transition event itself.
    pending();
    EXPECT_TRUE(step->completed());
    EXPECT_EQ(core::ViewModes::viewMode(), core::ViewManager::MODE_OPENING);
    CoreEventDispatcher::dispatch(AppEvents::SHOW_ONBOARDING_COMPLETE);  // no longer heard
    EXPECT_EQ(std::count(bus.begin(), bus.end(), "HIDE_LOADER"), 1);
    EXPECT_EQ(std::count(bus.begin(), bus.end(), "ONBOARDING_SCREENS_COMPLETED"), 1);
}

TEST_F(Steps, BookBackgroundPaintsTheSpreadOnlyWhenOneCame) {
    for (bool withSpread : {true, false}) {
        // Without this the call logged in the round with a spread would still be counted in the
        // round without one.
        fake.calls.clear();
        fake.spread = withSpread ? std::make_shared<runtime::BitmapData>(4, 4) : nullptr;
        auto step = keep(fake.bookBackground());
        EXPECT_EQ(step->progressIndex(), 9);
        step->start();
        EXPECT_TRUE(step->completed());
        EXPECT_EQ(fake.count("setInitialBookPageImages"), withSpread ? 1 : 0);
    }
}


namespace {

// An intro of ten frames: the title ends on 6, the closed book is on 8.
std::shared_ptr<runtime::MovieClip> introFixture(const testsupport::TempFolder& dir) {
    // The stream is a temporary, closed at the end of this statement. The file is therefore fully
    // written before the library below opens it.
    std::ofstream(dir / "library.json") << R"({"format":"clip-library","version":1,"frameRate":24,"symbols":{
      "Book":{"type":"clip","frames":3},
      "IntroAnimation":{"type":"clip","frames":10,
        "labels":[{"name":"titleAnimDone","frame":6},{"name":"openBook","frame":8}],
        "children":[{"symbol":"Book","name":"bookOpening","depth":1}]}}})";
    return runtime::Library::open(dir.path().string())->instantiateAs<runtime::MovieClip>("IntroAnimation");
}

}  // namespace

// Frames are counted to tell the paths apart: the whole title takes 6 steps, skipping from the
// outset 3, and a press on frame 3 gives 5. A press on frame 5 comes too late to shorten the 6.
// Every path must stop on frame 8.
TEST_F(Steps, IntroPlaysToTheClosedBookOrSkipsItsTitle) {
    struct Case {
        const char* name;
        bool previouslyStarted;
        // Clip frames count from 1, so 0 never matches the current frame and no press is sent.
        int pressOnFrame;  // 0: no press
        int framesToEnd;   // frames stepped after the start until the intro ends (the first only starts it)
    };
    const Case cases[] = {
        {"first run plays the title", false, 0, 6},
        {"a later run skips it", true, 0, 3},
        {"a tap during the title skips it", false, 3, 5},
        {"a tap after the title does nothing", false, 5, 6},
    };
    testsupport::TempFolder dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        core::Main::previouslyStarted = c.previouslyStarted;
        // Each case needs a new clip, because the one before was left stopped on frame 8. It must
        // be set before introAnimation(), which takes it at that moment.
        fake.intro = introFixture(dir);
        fake.calls.clear();
        bus.clear();
        auto step = keep(fake.introAnimation());
        ASSERT_EQ(step->clip(), fake.intro);
        // Checked before start(): the constructor itself places the clip in the layer, moves it to
        // x 800 and publishes the book clip.
        EXPECT_EQ(fake.backgroundLayer->getChildAt(0), fake.intro);
        EXPECT_EQ(fake.intro->currentFrame(), 1);
        EXPECT_EQ(fake.intro->x(), 800);
        ASSERT_TRUE(core::BackgroundView::bookOpenAnim);
        step->start();
        ASSERT_EQ(fake.analytics.sent.size(), 1u);
        EXPECT_EQ(fake.analytics.sent[0].screen, (std::vector<std::string>{"intro-animation"}));
        // Emptied so that the next case again finds exactly one message.
        fake.analytics.sent.clear();
        int frames = 0;
        // The limit of 20 ends the loop if the intro never completes; the frame count below then
        // reports the failure.
        while (!step->completed() && frames < 20) {
            app.step();
            ++frames;
            if (fake.intro->currentFrame() == c.pressOnFrame) {
                runtime::MouseEvent press(runtime::MouseEvent::MOUSE_DOWN);
                fake.intro->dispatchEvent(press);
            }
        }
        EXPECT_EQ(frames, c.framesToEnd);
        EXPECT_EQ(fake.intro->currentFrame(), 8);
        EXPECT_FALSE(fake.intro->isPlaying());
        EXPECT_TRUE(core::BackgroundView::bookOpenAnim->visible());
        EXPECT_EQ(fake.intro->soundTransform().volume, 0);
        // The progress bar is requested by a timer that may run on after the step has completed,
        // so the step is kept until that time has passed.
        app.step(3100);
        EXPECT_EQ(std::count(bus.begin(), bus.end(), "SHOW_PROGRESS_BAR"), 1);
        step->destroy();
        // The clip must leave the layer with its step, or the next case would find the old clip as
        // child 0.
        EXPECT_EQ(fake.backgroundLayer->numChildren(), 0);
        made.clear();
    }
    // A class-wide flag: later tests must see a first run again.
    core::Main::previouslyStarted = false;
}

TEST_F(Steps, IntroEndsAtOnceOnSkipAndWithoutAClip) {
    testsupport::TempFolder dir;
    fake.intro = introFixture(dir);
    auto step = keep(fake.introAnimation());
    step->start();
    app.step();
    // One frame in, the skip goes straight to the closed book on frame 8 and completes within the
    // dispatch, with no further frames needed.
    CoreEventDispatcher::dispatch(AppEvents::SKIP_INTRO);
    EXPECT_TRUE(step->completed());
    EXPECT_EQ(fake.intro->currentFrame(), 8);

    // A missing clip is allowed: the step then completes within start(), so the sequence is not
    // held up.
    fake.intro = nullptr;
    auto bare = keep(fake.introAnimation());
    bare->start();
    EXPECT_TRUE(bare->completed());
}

TEST_F(Steps, ThePackagedIntroPlaysToItsClosedBook) {
    auto library = core::InterfaceLibrary::ensureLoaded(app);
    ASSERT_TRUE(library);
    fake.intro = library->instantiateAs<runtime::MovieClip>(core::IntroAnimationSI::CLIP_NAME);
    ASSERT_TRUE(fake.intro);
    auto step = keep(fake.introAnimation());
    ASSERT_EQ(step->clip(), fake.intro);  // both labels and the book are there
    step->start();
    // The packaged clip's length is not fixed here; 200 frames is only a limit that keeps the loop
    // from running forever.
    for (int i = 0; i < 200 && !step->completed(); ++i) app.step();
    EXPECT_TRUE(step->completed());
    EXPECT_EQ(fake.intro->currentLabel(), core::IntroAnimationSI::OPEN_BOOK_LABEL);
    ASSERT_TRUE(core::BackgroundView::bookOpenAnim);
    EXPECT_TRUE(core::BackgroundView::bookOpenAnim->visible());
    // The intro ends with the book shown but still closed, on its first frame. Opening it is left
    // to a later step.
    EXPECT_EQ(core::BackgroundView::bookOpenAnim->currentFrame(), 1);
}

TEST_F(Steps, OpeningTheBookWaitsForTheOverlayThenTheFlip) {
    testsupport::TempFolder dir;
    // Only the book is kept; the intro clip around it is a temporary, and the shared pointer keeps
    // its child alive.
    auto book = std::dynamic_pointer_cast<runtime::MovieClip>(introFixture(dir)->getChildByName("bookOpening"));
    ASSERT_TRUE(book);
    // Begins hidden and stopped, so that being visible and playing later can only come from the
    // step.
    book->setVisible(false);
    book->gotoAndStop(1);
    core::BackgroundView::bookOpenAnim = book;
    app.stage()->addChild(book);
    auto step = make<core::OpenBookSI>();
    step->start();
    EXPECT_EQ(bus, Lines{"CLOSE_OVERLAY {\"fadeTime\":0.5}"});
    EXPECT_TRUE(fake.screen.calls.empty());
    // Plays the end of the overlay's fade. Until then the screen must not have been asked to
    // prepare the book.
    pending();
    EXPECT_EQ(fake.screen.calls, (Lines{"prepBook"}));
    EXPECT_EQ(bus.back(), "HIDE_PROGRESS_BAR");
    // The book's opening clip plays to its end, which reports the flip.
    EXPECT_TRUE(book->visible());
    EXPECT_TRUE(book->isPlaying());
    // The book clip has 3 frames, so 10 steps are ample; its end completes the step.
    for (int i = 0; i < 10 && !step->completed(); ++i) app.step();
    EXPECT_TRUE(step->completed());
    // BOOK_INITIALIZED comes well after completion: not yet after 1400 ms more, but sent once by
    // 1600 ms.
    app.step(1400);
    EXPECT_EQ(std::count(bus.begin(), bus.end(), "BOOK_INITIALIZED"), 0);
    app.step(200);
    EXPECT_EQ(std::count(bus.begin(), bus.end(), "BOOK_INITIALIZED"), 1);
}
