#include <gtest/gtest.h>

#include <algorithm>

#include "runtime/core/Attachments.h"
#include "StartupWorld.h"
#include "core/settings/AppConfig.h"
#include "story/utils/SystemUtils.h"
#include "core/Main.h"
#include "core/view/ViewManager.h"
#include "core/controller/StartupController.h"
#include "core/events/AppEvents.h"
#include "runtime/core/Application.h"
#include "runtime/display/Stage.h"
#include "runtime/tween/TweenEngine.h"
#include "story/events/CentralEventDispatcher.h"

using core::AppEvents;
using core::CoreEventDispatcher;
using core::Main;
using core::StartupController;
using runtime::Listener;
using Lines = std::vector<std::string>;

namespace {

constexpr double HOUR = 3'600'000;

void platformNotice(const char* type) {
    runtime::Event e(type);
    runtime::EventDispatcher::broadcast(e);
}

// A service of the previous run that listens for the app's return and is
// freed by the teardown of a full reset.
struct OldRunService {
    Lines* log;
    void onActivate() { log->push_back("old run reached"); }
};

class EntryPoint : public ::testing::Test {
protected:
    // The class state of the controllers and the screen manager and what the
    // runs made go with it.
    testsupport::AttachedSince made;
    void SetUp() override {
        Main::previouslyStarted = false;
        fake.defaultFinish = test::Finish::InStart;
        // The intro step skips the intro when an earlier start has finished.
        fake.kinds[StartupController::INTRO_ANIMATION] = [this] {
            introSkipped.push_back(Main::previouslyStarted);
            return std::make_shared<test::StubStep>(StartupController::INTRO_ANIMATION, fake.steps, test::Finish::InStart);
        };
    }
    void launch() { main = std::make_unique<Main>(app, fake.releaseRoot(), fake.factory()); }
    void TearDown() override {
        main.reset();
        made.tearDown();
        Main::previouslyStarted = false;
    }

    test::StartupWorld fake;
    runtime::Application app{{}, std::make_unique<runtime::ManualClock>()};
    std::unique_ptr<Main> main;
    std::vector<bool> introSkipped;
};

}  // namespace

TEST_F(EntryPoint, StartBuildsARunAndMarksItStarted) {
    launch();
    EXPECT_EQ(fake.calls.front(), "build DeviceFolders");
    EXPECT_EQ(fake.count("build AppLaunch"), 1);
    EXPECT_EQ(&main->root(), core::AppRoot::current());
    EXPECT_TRUE(Main::previouslyStarted);
    EXPECT_EQ(Main::mainstage, app.stage().get());
    // The screen manager's first layout leaves the stage at medium quality.
    EXPECT_EQ(app.stage()->quality(), runtime::StageQuality::Medium);
    ASSERT_NE(Main::viewManager, nullptr);
    EXPECT_EQ(Main::viewManager->view->parent(), app.stage().get());
    ASSERT_NE(main->startupController(), nullptr);
    EXPECT_TRUE(StartupController::introFinished);
    EXPECT_EQ(introSkipped, (std::vector<bool>{false}));
    EXPECT_TRUE(CoreEventDispatcher::hasEventListener(AppEvents::FULL_RESET));
}

// The reset is sent from the update reply inside the activation handler,
// nested in the dispatch of APP_ACTIVATE. The previous run's service is
// freed by the teardown while that dispatch's snapshot still lists it; it
// must not be called (the sanitizer build turns a call into a failure).
TEST_F(EntryPoint, FullResetInsideTheActivationHandlerStartsAFreshRun) {
    launch();
    const auto listenersOfARun = CoreEventDispatcher::listenerCount();
    std::weak_ptr<StartupController> first = main->startupController();
    std::weak_ptr<core::SequenceController> firstSequence = main->startupController()->sequenceController();

    Lines log;
    auto* service = new OldRunService{&log};
    CoreEventDispatcher::addEventListener(AppEvents::APP_ACTIVATE, Listener::member(service, &OldRunService::onActivate));
    fake.catalogue.replyAtOnce = nlohmann::ordered_json{{"status", "ok"}, {"storiesUpdated", "1"}};
    // The run's catalogue, as it attaches when made: the teardown lets it go.
    runtime::Attachments::attach<core::Catalogue>(&fake.catalogue, "Catalogue", [&] {
        delete service;
        service = nullptr;
    });

    app.stage()->setFrameRate(30);
    fake.clock.set(1'000);
    platformNotice(runtime::Event::DEACTIVATE);
    EXPECT_DOUBLE_EQ(app.stage()->frameRate(), core::ViewManager::BACKGROUND_FRAME_RATE);
    fake.clock.set(1'000 + 2 * HOUR);
    platformNotice(runtime::Event::ACTIVATE);

    EXPECT_EQ(service, nullptr);
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(first.expired());
    EXPECT_TRUE(firstSequence.expired());
    ASSERT_NE(main->startupController(), nullptr);
    EXPECT_EQ(fake.count("build AppLaunch"), 2);
    EXPECT_EQ(introSkipped, (std::vector<bool>{false, true}));
    EXPECT_TRUE(StartupController::introFinished);
    EXPECT_FALSE(StartupController::updateAvailable());
    EXPECT_EQ(StartupController::lastBackgroundTime(), 1'000);  // survives the reset
    // Only the new run listens: every listener of the previous one is gone.
    EXPECT_EQ(CoreEventDispatcher::listenerCount(), listenersOfARun);
    // The teardown ran before the second set-up.
    auto teardown = std::find(fake.calls.begin(), fake.calls.end(), "destroy TweensAndDelayedCalls");
    auto secondLaunch = std::find(std::next(std::find(fake.calls.begin(), fake.calls.end(), "build AppLaunch")),
                                  fake.calls.end(), "build AppLaunch");
    EXPECT_LT(teardown, secondLaunch);
    EXPECT_DOUBLE_EQ(app.stage()->frameRate(), 30);
    EXPECT_EQ(app.stage()->quality(), runtime::StageQuality::Medium);
    EXPECT_EQ(runtime::Attachments::find<core::Catalogue>(), nullptr) << "let go once";
}

// At the end of the program the run's services go first (the full reset),
// then the process-wide ones that may hold requests, while the loop and the
// bus are still there.
TEST_F(EntryPoint, EndingTheProgramTearsDownTheRunThenTheServicesOfTheProcess) {
    launch();
    // A service of the process and one of the run, as they attach when made.
    struct Part {};
    Part process, run;
    using Ends = runtime::Attachments::Ends;
    auto attach = [this](Part& part, const std::string& name, Ends ends) {
        runtime::Attachments::attach(&part, name, [this, name] { fake.calls.push_back("let go " + name); }, ends);
    };
    attach(process, "ABTesting", Ends::withTheProcess);
    attach(run, "LoginService", Ends::withTheRun);
    fake.calls.clear();
    main.reset();
    auto at = [&](const std::string& call) { return std::find(fake.calls.begin(), fake.calls.end(), call); };
    ASSERT_NE(at("let go LoginService"), fake.calls.end());
    ASSERT_NE(at("let go ABTesting"), fake.calls.end());
    EXPECT_LT(at("let go LoginService"), at("destroy TweensAndDelayedCalls"));
    EXPECT_LT(at("destroy TweensAndDelayedCalls"), at("let go ABTesting"));
    EXPECT_LT(at("let go ABTesting"), at("exit AnalyticsHits"));
    EXPECT_EQ(fake.count("exit AnalyticsHits"), 1);
}

TEST_F(EntryPoint, AResetKillsDelayedDispatchesAndTweensOfThePreviousRun) {
    launch();
    int late = 0;
    runtime::TweenEngine::current().delayedCall(0.5, [&] { ++late; });
    CoreEventDispatcher::addEventListener("LATE", Listener::lambda([&](runtime::Event&) { ++late; }));
    CoreEventDispatcher::dispatch("LATE", nullptr, 0.5);
    CoreEventDispatcher::dispatch(AppEvents::FULL_RESET);
    CoreEventDispatcher::addEventListener("LATE", Listener::lambda([&](runtime::Event&) { ++late; }));
    app.step(1000);
    EXPECT_EQ(late, 0);
    EXPECT_EQ(fake.count("build AppLaunch"), 2);
}

namespace {

// Going to the background and coming back, as the screen manager relays it.
class Relay : public ::testing::Test {
protected:
    void SetUp() override {
        CoreEventDispatcher::init();
        CoreEventDispatcher::addEventListener(AppEvents::APP_DEACTIVATE, Listener::lambda([this](runtime::Event&) {
            seen.push_back("APP_DEACTIVATE quality " + runtime::toString(app.stage()->quality()));
        }));
        CoreEventDispatcher::addEventListener(AppEvents::APP_ACTIVATE, Listener::lambda([this](runtime::Event&) {
            seen.push_back("APP_ACTIVATE fps " + std::to_string(static_cast<int>(app.stage()->frameRate())) +
                           " quality " + runtime::toString(app.stage()->quality()) + " after " + fake.sounds.calls.back());
        }));
    }
    void TearDown() override {
        CoreEventDispatcher::destroy();
    }

    test::StartupWorld fake;
    runtime::Application app{{}, std::make_unique<runtime::ManualClock>()};
    // The screen manager's class state goes after the test, before the app.
    testsupport::AttachedSince made;
    Lines seen;
};

}  // namespace

TEST_F(Relay, BackgroundLowersQualityThenTellsTheAppThenMutesAndSlowsDown) {
    auto relay = core::ViewManager::create();
    app.stage()->addChild(relay->view);
    platformNotice(runtime::Event::ACTIVATE);  // never deactivated: the default rate
    EXPECT_DOUBLE_EQ(app.stage()->frameRate(), core::ViewManager::DEFAULT_FRAME_RATE);

    app.stage()->setFrameRate(30);
    seen.clear();
    fake.sounds.calls.clear();
    platformNotice(runtime::Event::DEACTIVATE);
    EXPECT_EQ(seen, (Lines{"APP_DEACTIVATE quality " + runtime::toString(runtime::StageQuality::Low)}));
    EXPECT_EQ(fake.sounds.calls, (Lines{"mute"}));
    EXPECT_DOUBLE_EQ(app.stage()->frameRate(), 0.01);

    seen.clear();
    platformNotice(runtime::Event::ACTIVATE);
    EXPECT_EQ(seen, (Lines{"APP_ACTIVATE fps 30 quality " + runtime::toString(runtime::StageQuality::Medium) +
                           " after unmute"}));

    relay->destroy();
    seen.clear();
    platformNotice(runtime::Event::DEACTIVATE);
    EXPECT_TRUE(seen.empty());
}

TEST_F(Relay, TheDesktopSimulatorKeepsItsFrameRate) {
    story::SystemUtils::setHostTexts("LNX 32,0", "Mac OS 10.9");  // the desktop simulator's words
    auto relay = core::ViewManager::create();
    app.stage()->addChild(relay->view);
    app.stage()->setFrameRate(30);
    platformNotice(runtime::Event::DEACTIVATE);
    EXPECT_DOUBLE_EQ(app.stage()->frameRate(), 30);
    platformNotice(runtime::Event::ACTIVATE);
    EXPECT_DOUBLE_EQ(app.stage()->frameRate(), 24);
}
