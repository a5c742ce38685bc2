#include <gtest/gtest.h>

#include <algorithm>

#include "core/AppRoot.h"
#include "core/anx/AnxController.h"
#include "core/anx/couchbase/CouchbaseTracker.h"
#include "core/anx/enumerators/AnxEvents.h"
#include "core/models/impl/OnboardingInfo.h"
#include "core/anx/AnxDispatcher.h"
#include "core/anx/appboy/Appboy.h"
#include "core/anx/appsflyer/AppsFlyerService.h"
#include "core/anx/trackers/FacebookTracker.h"
#include "core/anx/trackers/MixpanelTracker.h"
#include "core/models/services/ABTestingService.h"
#include "core/controller/AppController.h"
#include "core/view/holders/components/PvProgressBar.h"
#include "mobile/android/services/AndroidService.h"
#include "runtime/core/Application.h"
#include "runtime/core/Attachments.h"
#include "runtime/tween/TweenEngine.h"
#include "core/controller/sequence/OnboardingScreensSI.h"
#include "core/events/CoreEventDispatcher.h"
#include "core/events/GenericDataEvent.h"
#include "core/events/ModalEvents.h"
#include "core/models/data/ModalGroupItem.h"
#include "story/events/EventRefs.h"
#include "support/FakeRoles.h"
#include "support/LogCapture.h"

namespace {

// A bare AppRoot leaves the pages role null. The onboarding role is filled by instance() itself,
// so the check compares addresses: the role has to be that very object.
TEST(AppRootTest, OutsideTestsNothingStandsInForTheRoles) {
    core::AppRoot root;
    EXPECT_EQ(core::roles().pages, nullptr);
    // The copy store gives the onboarding sequence once it is made.
    core::OnboardingSequenceSource::instance();
    EXPECT_EQ(core::roles().onboarding, &core::OnboardingSequenceSource::instance());
}

// The roles are what is attached: an implementer answers from when it is
// made until its slot is emptied, and asking builds nothing.
TEST(AppRootTest, TheRolesAreWhatIsAttachedAndAskingBuildsNothing) {
    runtime::Application app{{}, std::make_unique<runtime::ManualClock>()};
    core::CoreEventDispatcher::init();
    // const auto takes a copy, so these pointers stay as they were; the later checks call
    // core::roles() again to see the change.
    const auto before = core::roles();
    EXPECT_EQ(before.analytics, nullptr);
    EXPECT_EQ(before.productAnalytics, nullptr);
    // Reading the roles above must not have made the singletons. This also relies on earlier tests
    // having left neither of them behind.
    EXPECT_FALSE(core::AnxController::instantiated());
    EXPECT_FALSE(core::MixpanelTracker::instantiated());

    core::AnxController::getInstance();
    mobile::AndroidService::getInstance();
    EXPECT_EQ(core::roles().analytics, &core::AnxController::getInstance());
    EXPECT_EQ(core::roles().reports, &mobile::AndroidService::getInstance());
    // destroySingleton() has to empty the role slot too, otherwise core::roles() would hand out a
    // pointer to a destroyed object.
    core::AnxController::destroySingleton();
    mobile::AndroidService::destroySingleton();
    EXPECT_EQ(core::roles().analytics, nullptr);
    EXPECT_EQ(core::roles().reports, nullptr);
    core::CoreEventDispatcher::destroy();
}

TEST(AppRootTest, WithoutTheirClassesTheRolesAreAbsentAndMeanNoUserOfflineNotStarted) {
    const auto r = core::roles();
    EXPECT_EQ(r.app, nullptr);
    EXPECT_EQ(r.user, nullptr);
    EXPECT_EQ(r.catalogue, nullptr);
    EXPECT_EQ(r.network, nullptr);
    // With no network role both questions answer false, so appOffline() can't be used as the
    // opposite of isOnline().
    EXPECT_FALSE(core::appOffline());
    EXPECT_FALSE(core::isOnline());
    EXPECT_FALSE(core::introFinished());
    EXPECT_TRUE(core::userUnknown()) << "no user yet";
}

TEST(AppRootTest, InstalledFakesAnswerAndGoWithTheirScope) {
    // The fakes are declared outside the inner block because the scope holds only pointers to
    // them; they have to outlive it.
    testsupport::FakeNetwork network;
    testsupport::FakeStartup startup;
    {
        core::FakeRolesScope fakes({.startup = &startup, .network = &network});
        EXPECT_EQ(core::roles().network, &network);
        EXPECT_TRUE(core::isOnline());
        EXPECT_TRUE(core::introFinished());
        // The second answer changes with the fake's flag, which shows isOnline() asks the role on
        // each call and keeps no earlier result.
        network.isOnline = false;
        EXPECT_FALSE(core::isOnline());
    }
    EXPECT_EQ(core::roles().network, nullptr);
}

TEST(AppRootTest, OnboardingStartsForAnUnknownUserWithTheSequenceOfTheConfiguration) {
    testsupport::FakeUser user;
    testsupport::FakeOnboarding onboarding;
    onboarding.ids = {"OB_ONE", "OB_TWO"};
    core::FakeRolesScope fakes({.user = &user, .onboarding = &onboarding});
    // The same user object is known while signed in and unknown once signed out, so an attached
    // user role alone doesn't make the user known.
    user.signedIn = true;
    EXPECT_FALSE(core::userUnknown());
    user.signedIn = false;
    EXPECT_TRUE(core::userUnknown());

    core::CoreEventDispatcher::init();
    // The listener below writes into this local by reference, so the dispatcher is destroyed
    // before the test returns.
    std::shared_ptr<core::ModalItemList> list;
    core::CoreEventDispatcher::addEventListener(core::ModalEvents::START_MODAL_SEQUENCE,
                                                runtime::Listener::lambda([&](runtime::Event& e) {
                                                    // The cast is unchecked: it holds only as long as
                                                    // START_MODAL_SEQUENCE is sent as a
                                                    // GenericDataEvent. The list travels in refs under
                                                    // this exact key.
                                                    list = static_cast<core::GenericDataEvent&>(e).refs.get<core::ModalItemList>("ModalItemList");
                                                }));
    auto step = std::make_shared<core::OnboardingScreensSI>();
    // The step is started and ended, and the dispatcher destroyed, before the assertions, because
    // a failing ASSERT leaves the test at once and would skip the clean-up.
    step->start();
    step->destroy();
    core::CoreEventDispatcher::destroy();
    ASSERT_TRUE(list) << "the step starts the sequence";
    // The size is asserted first so that index 1 exists. Two ids give two items in the same order,
    // so the second one is OB_TWO.
    ASSERT_EQ(list->size(), 2u);
    EXPECT_EQ((*list)[1]->getId(), "OB_TWO");
}

std::vector<std::string> names(const core::AppRoot::Plan& plan) {
    std::vector<std::string> out;
    for (const auto& step : plan) out.push_back(step.name);
    return out;
}

TEST(AppRootTest, ARunIsBuiltInStartUpOrderAndTornDownInFullResetOrder) {
    core::AppRoot root;
    // The whole list is compared, so adding, renaming or moving a step in a plan means changing
    // the names here as well.
    EXPECT_EQ(names(root.startPlan()),
              (std::vector<std::string>{"DeviceFolders", "AndroidService", "AppLaunch", "Analytics", "InterfaceSounds",
                                        "Onboarding", "AppController", "ProgressBar", "PreloadService", "TrackerHub",
                                        "EngagementSession"}));
    // The singletons go through what is attached; the plans keep the rest.
    EXPECT_EQ(names(root.resetPlan()), (std::vector<std::string>{"ProgressBar", "DataCache", "TweensAndDelayedCalls"}));
    EXPECT_EQ(names(root.exitPlan()), (std::vector<std::string>{"AnalyticsHits"}));
}

// The singletons go newest attached first, before the plan's steps; a full
// reset keeps those made for the process, the exit lets them go too, and
// what its owner ends stays for its owner (or a test's root).
TEST(AppRootTest, TheTeardownLetsTheAttachedGoNewestFirstAndKeepsTheProcessOnesAcrossRuns) {
    // The parts carry no data; an attachment is told apart by its address alone, so each needs to
    // be an object of its own.
    struct Part {};
    Part first, sounds, second, owned, third;
    std::vector<std::string> gone;
    core::AppRoot root;
    // Each reset and exit step is replaced by one that records its name, so the real work doesn't
    // run. The start plan is left alone because this test starts nothing.
    for (auto* plan : {&root.resetPlan(), &root.exitPlan()})
        for (auto& step : *plan) step.run = [&gone, name = step.name] { gone.push_back(name); };
    using Ends = runtime::Attachments::Ends;
    // The callback notes the name and then empties its own slot, as a real singleton does when it
    // is destroyed. The part is held by reference and the name by copy, since the name argument is
    // gone after this call.
    auto attach = [&](Part& part, const std::string& name, Ends ends = Ends::withTheRun) {
        runtime::Attachments::attach(
            &part, name,
            [&gone, &part, name] {
                gone.push_back(name);
                runtime::Attachments::detach(&part);
            },
            ends);
    };
    attach(first, "First");
    attach(sounds, "Sounds", Ends::withTheProcess);
    attach(second, "Second");
    attach(owned, "Owned", Ends::withItsOwner);
    testsupport::LogCapture log;

    // Attached in the order First, Sounds, Second, Owned. Going backwards, Owned is passed over,
    // Second goes, Sounds is passed over and First goes; then the three steps of the reset plan
    // run in plan order.
    root.tearDownForReset();
    EXPECT_EQ(gone, (std::vector<std::string>{"Second", "First", "ProgressBar", "DataCache", "TweensAndDelayedCalls"}));
    EXPECT_TRUE(log.contains("[AppRoot] full reset: Second, First"));
    EXPECT_TRUE(log.contains("ProgressBar, DataCache, TweensAndDelayedCalls"));
    // The next run makes its own; the exit lets it go before the process one.
    attach(third, "Third");
    // Emptied so that the next comparison shows only what the exit lets go: Third and Sounds from
    // the attachments, then the one step of the exit plan.
    gone.clear();
    root.tearDownForExit();
    EXPECT_EQ(gone, (std::vector<std::string>{"Third", "Sounds", "AnalyticsHits"}));
    const auto& left = runtime::Attachments::entries();
    EXPECT_TRUE(std::any_of(left.begin(), left.end(), [](const auto& e) { return e.name == "Owned"; }));
    // Other tests of this program may have left their owners' parts attached.
    EXPECT_FALSE(std::any_of(left.begin(), left.end(),
                             [](const auto& e) { return e.destroy != nullptr && e.ends != Ends::withItsOwner; }));
    // Owned was kept by both teardowns, and its callback refers to locals of this test, so it has
    // to be let go by address before they disappear.
    runtime::Attachments::tearDown([&](const auto& e) { return e.implementer == &owned; });
    EXPECT_EQ(gone.back(), "Owned");
}

// The names of a teardown's log line, in the order it lets them go.
std::vector<std::string> tornDown(const testsupport::LogCapture& log, const std::string& head) {
    std::vector<std::string> out;
    for (const auto& line : log.lines()) {
        // rfind with position 0 matches only at the start of the line, so a line that merely
        // contains the head further on is skipped.
        if (line.rfind(head, 0) != 0) continue;
        std::string rest = line.substr(head.size());
        // For " Second, First" the comma is at 7, giving " Second" and, without its leading space,
        // "Second". The search resumes at 8, finds no further comma, takes the rest as "First" and
        // stops.
        for (std::size_t at = 0; at < rest.size();) {
            // Limiting to rest.size() matters for the last name: find returns npos there, and npos
            // + 1 would wrap to 0 and start the loop again.
            const auto end = std::min(rest.find(',', at), rest.size());
            auto name = rest.substr(at, end - at);
            name.erase(0, name.find_first_not_of(' '));
            out.push_back(name);
            at = end + 1;
        }
    }
    return out;
}

// A name missing from the order gives false, so a part that was not torn down at all fails the
// check instead of passing it unnoticed.
bool before(const std::vector<std::string>& order, const std::string& first, const std::string& second) {
    auto a = std::find(order.begin(), order.end(), first), b = std::find(order.begin(), order.end(), second);
    return a != order.end() && b != order.end() && a < b;
}

// The real teardown: what the run built is gone, and nothing it scheduled
// reaches the next run.
TEST(AppRootTest, TheFullResetTearsDownWhatTheRunBuilt) {
    runtime::Application app{{}, std::make_unique<runtime::ManualClock>()};
    core::CoreEventDispatcher::init();
    core::AppRoot root;
    // Only four steps keep their real work; the others get an empty run, which buildForStart() has
    // to step over.
    for (auto& step : root.startPlan())
        if (step.name != "AndroidService" && step.name != "Analytics" && step.name != "AppController" && step.name != "ProgressBar")
            step.run = nullptr;
    testsupport::LogCapture log;
    root.buildForStart();
    // DeviceFolders lost its run above and is still expected here: the start line names the steps
    // of the plan, whether or not they have work to do.
    EXPECT_TRUE(log.contains("[AppRoot] start: DeviceFolders, AndroidService"));
    // Start-up names the roles nobody implements yet.
    EXPECT_TRUE(log.contains("[AppRoot] roles not attached after start: startup, network"));
    EXPECT_EQ(core::roles().analytics, &core::AnxController::getInstance());
    ASSERT_TRUE(mobile::AndroidService::instantiated());
    ASSERT_TRUE(core::AppController::instantiated());
    ASSERT_TRUE(core::AnxController::instantiated());
    ASSERT_NE(root.progressBar(), nullptr);
    // These two are made after start-up and not by a step of the plan, so the reset can only find
    // them through what is attached.
    core::AnxEvents::getInstance();
    core::CouchbaseTracker::getInstance();
    // Three things could reach past the reset and raise this count: the delayed call, the
    // listener, and the delayed event sent to that listener.
    int late = 0;
    runtime::TweenEngine::current().delayedCall(0.5, [&] { ++late; });
    core::CoreEventDispatcher::addEventListener("LATE", runtime::Listener::lambda([&](runtime::Event&) { ++late; }));
    core::CoreEventDispatcher::dispatch("LATE", nullptr, 0.5);

    root.tearDownForReset();
    // Each goes before what it made or uses on the way: the controller before
    // its user and catalogue, the reports before their tracker, and the
    // device service, made first, last of all.
    const auto order = tornDown(log, "[AppRoot] full reset:");
    EXPECT_TRUE(before(order, "AppController", "UserProfile"));
    EXPECT_TRUE(before(order, "AppController", "Catalogue"));
    EXPECT_TRUE(before(order, "Analytics", "Couchbase"));
    EXPECT_TRUE(before(order, "Catalogue", "AndroidService"));
    EXPECT_TRUE(before(order, "AndroidService", "ProgressBar"));
    EXPECT_FALSE(core::AppController::instantiated());
    EXPECT_FALSE(mobile::AndroidService::instantiated());
    EXPECT_FALSE(core::AnxController::instantiated());
    EXPECT_FALSE(core::AnxEvents::instantiated());
    EXPECT_FALSE(core::CouchbaseTracker::instantiated());
    EXPECT_EQ(root.progressBar(), nullptr);
    EXPECT_EQ(core::roles().app, nullptr);
    // Time is moved on while the dispatcher still exists, so a count of 0 is due to the reset and
    // not to the destroy() that follows.
    app.step(1000);
    EXPECT_EQ(late, 0);
    core::CoreEventDispatcher::destroy();
    core::AppController::resetClassState();
}

// A hit posted to an address that never answers.
struct UnansweredHit : core::IAnxHit {
    runtime::URLVariables getVars() override { return runtime::URLVariables("v=1"); }
    std::string getTypeID() const override { return "ANX_TYPE_GOOGLE"; }
    double getTimeStamp() const override { return 0; }
    std::string getBaseURL() const override { return "http://127.0.0.1:9/collect"; }
    std::int32_t getID() const override { return -1; }
    bool isDelayed() const override { return false; }
    // Ignores its argument, so isDelayed() stays false whatever the hit is told.
    void delayed(bool) override {}
};

// The end of the process: the services that outlive a run and may hold
// requests are gone, and so are the hits still being posted.
TEST(AppRootTest, TheExitTearsDownTheProcessServicesThatHoldRequests) {
    runtime::Application app{{}, std::make_unique<runtime::ManualClock>()};
    core::CoreEventDispatcher::init();
    // The first getInstance() makes each service. FacebookTracker isn't asked for here, yet the
    // order check below needs it in the log, so it has to come into being through another service.
    core::ABTestingService::getInstance();
    core::MixpanelTracker::getInstance();
    core::AppsFlyerService::getInstance();
    core::Appboy::getInstance().openSession();
    core::AnxDispatcher::send(std::make_shared<UnansweredHit>(), nullptr);
    // Without a hit really in flight at this point, the final check for 0 would prove nothing.
    ASSERT_EQ(core::AnxDispatcher::inFlight(), 1u);
    // This root never built a run. The teardown still finds the services, because it works from
    // what is attached and not from what the root made.
    core::AppRoot root;
    testsupport::LogCapture log;

    root.tearDownForExit();
    const auto order = tornDown(log, "[AppRoot] exit, process-wide:");
    // The product tracker mirrors what it sends to the social one.
    EXPECT_TRUE(before(order, "ProductAnalytics", "FacebookTracker"));
    // The attached services go first and the exit plan's step last, so the hits are dropped only
    // when the services are gone.
    EXPECT_EQ(order.back(), "AnalyticsHits");
    EXPECT_FALSE(core::FacebookTracker::instantiated());
    EXPECT_FALSE(core::ABTestingService::instantiated());
    EXPECT_FALSE(core::MixpanelTracker::instantiated());
    EXPECT_FALSE(core::AppsFlyerService::instantiated());
    EXPECT_FALSE(core::Appboy::instantiated());
    EXPECT_EQ(core::AnxDispatcher::inFlight(), 0u);
    core::CoreEventDispatcher::destroy();
}

}  // namespace
