#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "FakeServices.h"
#include "core/controller/StartupController.h"
#include "core/controller/sequence/ABTestingData.h"
#include "core/controller/sequence/CheckOfflineSI.h"
#include "core/controller/sequence/CheckSessionSI.h"
#include "core/controller/sequence/CreateDbSI.h"
#include "core/controller/sequence/LoadAnalyticsLibsSI.h"
#include "core/controller/sequence/LoadOnboardingSI.h"
#include "core/controller/sequence/PreloadSI.h"
#include "core/controller/sequence/ProcessPreloadDataSI.h"
#include "core/controller/sequence/WelcomeScreenSI.h"
#include "core/events/AppEvents.h"
#include "core/events/ModalEvents.h"
#include "core/events/ProgressBarEvents.h"
#include "runtime/core/Application.h"
#include "story/events/CentralEventDispatcher.h"

using core::AppEvents;
using core::CoreEventDispatcher;
using core::ModalEvents;
using core::StartupController;
using Json = nlohmann::ordered_json;
using Lines = std::vector<std::string>;

namespace {

// The start-up services as the loading steps see them: each call is logged,
// answers come from plain fields.
class StepServices : public test::FakeServices {
public:
    std::shared_ptr<Json> copy;
    bool mobile = false;
    std::function<void()> abDone;
    std::function<void(bool)> dbDone;
    std::weak_ptr<int> creator;
    Json modalInfo;

    std::shared_ptr<Json> preloadedDialogCopy() override { return copy; }
    void initModals() override { calls.push_back("initModals"); }
    void setModalInfo(const Json& definitions) override {
        calls.push_back("setModalInfo");
        modalInfo = definitions;
    }
    void createNetworkMonitor() override { calls.push_back("createNetworkMonitor"); }
    void startUserFlow() override { calls.push_back("startUserFlow"); }
    void initABTesting(std::function<void()> done) override {
        calls.push_back("initABTesting");
        abDone = std::move(done);
    }
    void startPreload() override { calls.push_back("startPreload"); }
    void destroyPreloadService() override { calls.push_back("destroyPreloadService"); }
    std::shared_ptr<void> createDatabase(std::function<void(bool)> done) override {
        calls.push_back("createDatabase");
        dbDone = std::move(done);
        auto handle = std::make_shared<int>(0);
        creator = handle;
        return handle;
    }
    void processPreloadedData() override { calls.push_back("processPreloadedData"); }
    bool isMobileDevice() override { return mobile; }
    void initSocialNetwork() override { calls.push_back("initSocialNetwork"); }
};

StepServices& installStepServices() {
    auto fake = std::make_unique<StepServices>();
    auto& ref = *fake;
    core::StartupServices::use(std::move(fake));
    return ref;
}

class Steps : public ::testing::Test {
protected:
    void SetUp() override {
        StartupController::resetClassState();
        CoreEventDispatcher::init();
        for (auto* name : {ModalEvents::SHOW_MODAL, ModalEvents::SHOW_LOADER, ModalEvents::HIDE_LOADER,
                           core::ProgressBarEvents::UPDATE_PROGRESS})
            watch(name);
    }
    void TearDown() override {
        for (auto& s : made) s->destroy();
        made.clear();
        CoreEventDispatcher::destroy();
        story::CentralEventDispatcher::destroySingleton();
        core::StartupServices::use(nullptr);
        StartupController::resetClassState();
    }

    void watch(const std::string& name) {
        if (!watched.insert(name).second) return;
        CoreEventDispatcher::addEventListener(name, runtime::Listener::lambda([this](runtime::Event& e) {
            auto& g = static_cast<core::GenericDataEvent&>(e);
            bus.push_back(g.data.empty() ? g.type() : g.type() + " " + g.data.dump());
        }));
    }
    template <class Step>
    std::shared_ptr<Step> make() {
        auto step = std::make_shared<Step>();
        made.push_back(step);
        watch(step->completeEvent());
        return step;
    }

    StepServices& fake = installStepServices();
    runtime::Application app{{}, std::make_unique<runtime::ManualClock>()};
    std::vector<std::shared_ptr<core::SequenceItem>> made;
    Lines bus;
    std::set<std::string> watched;
};

}  // namespace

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
        bus.clear();
        fake.calls.clear();
        fake.copy = c.copy;
        fake.simulator = c.simulator;
        auto step = make<core::WelcomeScreenSI>();
        EXPECT_EQ(fake.calls, Lines{"initModals"});  // the dialog controller exists before any step starts
        step->start();
        EXPECT_EQ(bus, c.expected);
        EXPECT_EQ(step->completed(), !c.expected.empty() && c.expected.back() == "WELCOME_SCREEN_COMPLETED");
        if (step->completed()) EXPECT_EQ(fake.modalInfo, (Json{{"modals", {1}}}));
    }
}

TEST_F(Steps, NetworkCheckCompletesOnTheFirstStatusOnly) {
    auto step = make<core::CheckOfflineSI>();
    step->start();
    EXPECT_EQ(bus, Lines{"SHOW_LOADER"});
    EXPECT_EQ(fake.calls, Lines{"createNetworkMonitor"});
    CoreEventDispatcher::dispatch(AppEvents::NETWORK_STATUS, {{"isOnline", false}});
    CoreEventDispatcher::dispatch(AppEvents::NETWORK_STATUS, {{"isOnline", true}});
    EXPECT_EQ(bus, (Lines{"SHOW_LOADER", "HIDE_LOADER", "CHECK_Offline_COMPLETED"}));
}

TEST_F(Steps, SessionCompletesOnAnEarlyFinishAndStillStartsTheUserFlowLater) {
    auto step = make<core::CheckSessionSI>();
    CoreEventDispatcher::dispatch(AppEvents::FINISH_INTRO);
    EXPECT_TRUE(step->completed());
    EXPECT_TRUE(fake.calls.empty());
    step->start();
    EXPECT_EQ(fake.calls, Lines{"startUserFlow"});
    CoreEventDispatcher::dispatch(AppEvents::FINISH_INTRO);
    EXPECT_EQ(std::count(bus.begin(), bus.end(), "CHECK_SESSION_COMPLETED"), 1);
}

TEST_F(Steps, DatabaseSuccessCompletesASecondLaterAndFailureAtOnce) {
    for (bool ok : {true, false}) {
        SCOPED_TRACE(ok ? "success" : "failure");
        bus.clear();
        auto step = make<core::CreateDbSI>();
        step->start();
        bus.clear();  // the progress report of the start
        fake.dbDone(ok);
        app.step(999);
        EXPECT_EQ(std::count(bus.begin(), bus.end(), "CREATE_DB_COMPLETED"), ok ? 0 : 1);
        app.step(2);
        EXPECT_EQ(std::count(bus.begin(), bus.end(), "CREATE_DB_COMPLETED"), 1);
    }
}

TEST_F(Steps, ADestroyedDatabaseStepDropsItsCreatorAndIgnoresALateReport) {
    auto step = make<core::CreateDbSI>();
    step->start();
    ASSERT_FALSE(fake.creator.expired());
    step->destroy();
    EXPECT_TRUE(fake.creator.expired());
    made.clear();
    step.reset();
    fake.dbDone(true);
    app.step(1500);
    EXPECT_EQ(std::count(bus.begin(), bus.end(), "CREATE_DB_COMPLETED"), 0);
}

TEST_F(Steps, ProgressStagesOfSessionAndDatabase) {
    EXPECT_EQ(make<core::CheckSessionSI>()->progressIndex(), 8);
    EXPECT_EQ(make<core::CreateDbSI>()->progressIndex(), 7);
    EXPECT_EQ(make<core::PreloadSI>()->progressIndex(), -1);
}

TEST_F(Steps, PreloadRunsUntilItsEventAndTheServiceGoesWithTheSequence) {
    auto onboarding = make<core::LoadOnboardingSI>();
    auto preload = make<core::PreloadSI>();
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
    auto ab = make<core::ABTestingData>();
    ab->start();
    EXPECT_FALSE(ab->completed());
    fake.abDone();
    EXPECT_TRUE(ab->completed());

    auto process = make<core::ProcessPreloadDataSI>();
    process->start();
    EXPECT_EQ(fake.calls.back(), "processPreloadedData");
    EXPECT_EQ(std::count(bus.begin(), bus.end(), "PROCESS_PRELOAD_COMPLETED"), 0);
    app.step(11);
    EXPECT_EQ(std::count(bus.begin(), bus.end(), "PROCESS_PRELOAD_COMPLETED"), 1);
}

TEST_F(Steps, SocialNetworkOnlyOnAPhoneOrTabletThatIsOnline) {
    struct Case {
        bool offline, mobile, init;
    };
    for (const Case& c : {Case{false, true, true}, Case{true, true, false}, Case{false, false, false}}) {
        fake.calls.clear();
        fake.offline = c.offline;
        fake.mobile = c.mobile;
        auto step = make<core::LoadAnalyticsLibsSI>();
        step->start();
        EXPECT_TRUE(step->completed());
        EXPECT_EQ(fake.count("initSocialNetwork"), c.init ? 1 : 0) << c.offline << c.mobile;
    }
}

// The loading steps in the start-up sequence, the others stand-ins that
// complete when told.
TEST_F(Steps, PreloadStartsNoEarlierThanASecondAfterTheDatabase) {
    for (const char* id : {StartupController::WELCOME_SCREEN, StartupController::CHECK_OFFLINE,
                           StartupController::CHECK_SESSION, StartupController::LOAD_TESTING_DATA,
                           StartupController::LOAD_ONBOARDING, StartupController::PRELOAD, StartupController::CREATE_DB,
                           StartupController::PROCESS_PRELOAD, StartupController::LOAD_ANALYTICS_ANES})
        fake.kinds[id] = core::StartupServices().startupStep(id);
    fake.copy = std::make_shared<Json>(Json{{"content", "{}"}});
    auto controller = std::make_shared<StartupController>();
    EXPECT_EQ(fake.count("createNetworkMonitor"), 1);
    CoreEventDispatcher::dispatch(AppEvents::NETWORK_STATUS, {{"isOnline", true}});
    EXPECT_EQ(fake.count("startUserFlow"), 1);
    EXPECT_EQ(fake.count("createDatabase"), 1);
    CoreEventDispatcher::dispatch(AppEvents::FINISH_INTRO);
    ASSERT_TRUE(fake.abDone);
    fake.abDone();
    fake.dbDone(true);
    app.step(990);
    EXPECT_EQ(fake.count("startPreload"), 0);
    app.step(20);
    EXPECT_EQ(fake.count("startPreload"), 1);
    CoreEventDispatcher::dispatch(AppEvents::PRELOAD_COMPLETE);
    app.step(20);
    EXPECT_EQ(fake.count("processPreloadedData"), 1);
    controller->destroy();
    EXPECT_EQ(fake.count("destroyPreloadService"), 1);
}
