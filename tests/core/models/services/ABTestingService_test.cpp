/*
 * Runs the start-up of the A/B tests against a scripted server and checks the variation chosen,
 * what is saved and what is reported to the trackers. A launch asks for the experiment
 * definitions, takes the saved variation or draws a new one, and fetches the onboarding
 * configuration for the chosen alias before it calls back. The settings file is the only link
 * between two launches in a test: relaunch drops the service and closes the store in between. The
 * random source is fixed, so a draw can be predicted.
 */
#include <optional>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/events/AppEvents.h"
#include "core/models/data/abtest/EndScreenTest.h"
#include "core/models/data/abtest/OnboardingTest.h"
#include "core/models/services/ABTestingService.h"
#include "core/models/services/CacheDataService.h"
#include "core/models/services/ServiceFixture.h"
#include "runtime/core/Log.h"
#include "runtime/fs/DeviceFolders.h"
#include "runtime/store/SharedObject.h"
#include "support/TempFolder.h"

using namespace servicetest;
using core::ABExperiment;
using core::ABTestingService;
using core::EndScreenTest;
using core::OnboardingTest;

namespace {

// Takes the place of the log output during a test.
void quiet(std::string_view) {}

// The trackers that hear of launches and experiments.
struct Tracking {
    testsupport::FakeTrackerHub hub;
    testsupport::FakeProductAnalytics product;
    // Both references point into this same object, so a copied Tracking would go on reading the
    // original's hub and analytics.
    int& launches = hub.launches;
    std::vector<Json>& registered = product.registered;
};

Json definition(const char* name, const char* varName, Json variations, const char* platform = "and") {
    Json d = {{"experiment_name", name}, {"platform", platform}, {"slug", std::string(name) + "-slug"}, {"alias", ""},
              {"var_name", varName}};
    // A null leaves the key out, which is a different reply from an empty list; one test sends
    // both.
    if (!variations.is_null()) d["variations"] = std::move(variations);
    return d;
}

// The experiment definitions and onboarding configurations of a scripted
// service, and a settings store in a temporary folder that outlives a launch.
class ABTestingServiceTest : public ServiceTest {
protected:
    testsupport::TempFolder root;
    Tracking trackers;
    Tracking* tracking = &trackers;
    // Optional because the roles are put in place in SetUp, after the base fixture is ready, and
    // taken out at a chosen point in TearDown.
    std::optional<core::FakeRolesScope> trackerFakes;
    // The reply is built from this on every request, so a test can change the definitions between
    // two launches.
    Json contents = Json::array();
    bool brokenReply = false;
    int callbacks = 0;

    void SetUp() override {
        ServiceTest::SetUp();
        trackerFakes.emplace(core::Roles{.app = &appState, .user = &user, .catalogue = &catalogue, .screen = &screen,
                                         .productAnalytics = &trackers.product, .trackerHub = &trackers.hub});
        runtime::DeviceFolders::setRoots({root / "app", root / "storage", root / "cache", root / "docs", root / "pics"});
        // A store left open would still hold its old contents; closing it makes the next access
        // read from the new temporary folder.
        runtime::SharedObject::closeAll();
        runtime::setLogSink(&quiet);
        core::CacheDataService::classInit();
        serve([this](const runtime::URLVariables& fields, int, httplib::Response& res) {
            const std::string method = fields.get("method").value_or("");
            if (method == "getallgenericcontentpickers") {
                // An HTML page in place of JSON gives a request that succeeds but cannot be
                // parsed.
                if (brokenReply) res.set_content("<html>down</html>", "text/html");
                else res.set_content(Json{{"response", {{"status", "ok"}, {"contents", contents}}}}.dump(), "application/json");
            } else {
                // The alias asked for is sent back as "screens", so a test can tell from the
                // stored data which configuration was fetched.
                res.set_content(Json{{"response", {{"status", "ok"}, {"timestamp", 0}, {"screens", fields.get("alias").value_or("")}}}}.dump(),
                                "application/json");
            }
        });
        record({core::AppEvents::LOAD_AB_DATA_ERROR});
    }
    void TearDown() override {
        made.tearDown();
        ABExperiment::setRandom(nullptr);
        // The results of a launch are kept in statics and would otherwise be seen by the next
        // test.
        OnboardingTest::DATA_FROM_SERVICE = nullptr;
        EndScreenTest::END_SCREEN_VARIATIONS.reset();
        core::CacheDataService::destroyStatic();
        runtime::SharedObject::closeAll();
        runtime::setLogSink(nullptr);
        // The fakes go before the base fixture, whose objects they point to, is taken down.
        trackerFakes.reset();
        ServiceTest::TearDown();
    }

    // One launch: init, wait for the callback, then let late calls show up.
    void launch(double r) {
        // The value is captured by copy because the function stays set after this method has
        // returned.
        ABExperiment::setRandom([r] { return r; });
        core::CacheDataService::classInit();
        // The count runs on over several launches, so the wait compares it with the value before
        // this one.
        const int before = callbacks;
        ABTestingService::getInstance().init([this] { ++callbacks; });
        // A failed ASSERT ends only this helper and not the test that called it.
        ASSERT_TRUE(waitFor([&] {
            app.step(5);
            return callbacks > before;
        }));
        // Runs on after the first callback, so that a second one or a late request would show in
        // the counts.
        for (int i = 0; i < 10; ++i) app.step(5);
        settle(100);
    }
    // The next launch reads the store from its file.
    void relaunch() {
        // With the service and the open store both gone, a variation can survive only through the
        // file.
        ABTestingService::destroySingleton();
        runtime::SharedObject::closeAll();
    }
    static std::optional<std::string> saved(const char* key) {
        return runtime::SharedObject::getLocal("settings")->getText(key);
    }
};

}  // namespace

TEST(ABExperimentDraw, VariationNumberTable) {
    // Variations are numbered from 1, and 0 means that there was none to choose from.
    EXPECT_EQ(ABExperiment::drawVariation(0.5, 3), 2);
    EXPECT_EQ(ABExperiment::drawVariation(0.0000025, 3), 1);
    EXPECT_EQ(ABExperiment::drawVariation(0.5, 0), 0);
    // Random values at both ends are where a number could slip to 0 or to n + 1. With n = 1 the
    // result has to be 1 for each of them.
    for (int n = 1; n <= 7; ++n)
        for (double r : {0.0, 0.1234, 0.5, 0.999999, 0.99999999999})
            EXPECT_TRUE(ABExperiment::drawVariation(r, n) >= 1 && ABExperiment::drawVariation(r, n) <= n) << r << " of " << n;
}

TEST_F(ABTestingServiceTest, FirstLaunchDrawsStoresRegistersAndFetchesTheOnboardingOfItsVariation) {
    // Two definitions have to be passed over: one for another platform and one with an unknown
    // variable name.
    contents = {definition("onb-1", "onboarding_screens", {"a", "b", "c"}),
                definition("end-1", "story_end_screen", {EndScreenTest::ORIGINAL_END_SCREEN, EndScreenTest::TEST_EMPHASIZE_YMAL}),
                definition("onb-ios", "onboarding_screens", {"x"}, "ios"),
                definition("other", "something_else", {"y"})};
    launch(0.5);
    EXPECT_EQ(callbacks, 1);
    EXPECT_EQ(tracking->launches, 1);
    auto& service = ABTestingService::getInstance();
    ASSERT_TRUE(service.onboardingTest());
    ASSERT_TRUE(service.endScreenTest());
    EXPECT_EQ(service.onboardingTest()->definition().experiment_name, "onb-1");  // the other platform's is ignored
    // A random value of 0.5 gives number 2 out of three, and numbers start at 1, so the alias is
    // the second entry, "b". With two variations the same value gives number 1.
    EXPECT_EQ(service.onboardingTest()->variationID(), 2);
    EXPECT_EQ(service.onboardingTest()->alias(), "b");
    EXPECT_EQ(service.endScreenTest()->variationID(), 1);
    EXPECT_EQ(service.endScreenTest()->alias(), EndScreenTest::ORIGINAL_END_SCREEN);

    // One request for the definitions and one for the onboarding configuration; the end screen
    // needs none of its own.
    ASSERT_EQ(receivedCount(), 2);
    auto picker = receivedAt(0).fields;
    EXPECT_EQ(picker.get("method"), "getallgenericcontentpickers");
    EXPECT_EQ(picker.get("format"), "json");
    EXPECT_EQ(picker.get("flush"), "1");
    auto onboarding = receivedAt(1).fields;
    EXPECT_EQ(onboarding.get("method"), "getonboardingconfig");
    EXPECT_EQ(onboarding.get("alias"), "b");
    EXPECT_EQ(onboarding.get("version"), "8");
    ASSERT_TRUE(OnboardingTest::DATA_FROM_SERVICE);
    EXPECT_EQ((*OnboardingTest::DATA_FROM_SERVICE)["screens"], "b");

    auto stored = Json::parse(*saved(OnboardingTest::SETTINGS_KEY));
    // The slug saved is the variation's "b" and not the definition's "onb-1-slug".
    EXPECT_EQ(stored, (Json{{"experiment_name", "onb-1"}, {"slug", "b"}, {"alias", "b"}, {"platform", "and"},
                            {"variationID", 2}, {"numVariations", 3}}));
    EXPECT_TRUE(saved(EndScreenTest::SETTINGS_KEY));
    // The onboarding test is registered before the end screen, and the unknown experiment is not
    // registered at all.
    EXPECT_EQ(tracking->registered,
              (std::vector<Json>{{{"ab_onboarding_name", "onb-1"}, {"ab_onboarding_var", 2}},
                                 {{"ab_endscreen_name", "end-1"}, {"ab_endscreen_var", 1}}}));
}

TEST_F(ABTestingServiceTest, LaterLaunchKeepsTheChoiceUntilTheExperimentIsRenamed) {
    contents = {definition("onb-1", "onboarding_screens", {"a", "b", "c"})};
    launch(0.5);
    // Written the same way it was read back: a second write would be visible.
    auto store = runtime::SharedObject::getLocal("settings");
    // The same values with line breaks and indents. If the service saved the choice again in
    // compact form, the text would differ although the data did not.
    const std::string spaced = Json::parse(*saved(OnboardingTest::SETTINGS_KEY)).dump(1);
    store->set(OnboardingTest::SETTINGS_KEY, spaced);
    store->flush();

    relaunch();
    contents = {definition("onb-1", "onboarding_screens", {"a", "b"})};  // fewer variations now
    // This random value draws variation 1, as the renamed experiment shows further down, so the 2
    // expected here comes from the store.
    launch(0.0000025);
    EXPECT_EQ(ABTestingService::getInstance().onboardingTest()->variationID(), 2);
    EXPECT_EQ(saved(OnboardingTest::SETTINGS_KEY), spaced);
    // The fake keeps its list across launches, so the second launch adds entry 1: an unchanged
    // choice is still registered again.
    ASSERT_EQ(tracking->registered.size(), 2u);
    EXPECT_EQ(tracking->registered[1], (Json{{"ab_onboarding_name", "onb-1"}, {"ab_onboarding_var", 2}}));

    relaunch();
    contents = {definition("onb-2", "onboarding_screens", {"a", "b", "c"})};
    launch(0.0000025);
    EXPECT_EQ(ABTestingService::getInstance().onboardingTest()->variationID(), 1);
    // A new name makes the saved choice void, and the new one takes its place in the store.
    EXPECT_EQ(Json::parse(*saved(OnboardingTest::SETTINGS_KEY))["experiment_name"], "onb-2");
}

TEST_F(ABTestingServiceTest, EndScreenAliasFollowsTheServerForTheSameVariationNumber) {
    auto store = runtime::SharedObject::getLocal("settings");
    // Stands for a choice saved by an earlier launch, with an alias that the server no longer
    // sends.
    store->set(EndScreenTest::SETTINGS_KEY,
               Json{{"experiment_name", "end-1"}, {"slug", "old"}, {"alias", "old"}, {"platform", "and"},
                    {"variationID", 2}, {"numVariations", 2}}.dump());
    store->flush();
    relaunch();
    contents = {definition("end-1", "story_end_screen", {EndScreenTest::ORIGINAL_END_SCREEN, EndScreenTest::TEST_EMPHASIZE_YMAL_2})};
    launch(0.5);
    auto test = ABTestingService::getInstance().endScreenTest();
    ASSERT_TRUE(test);
    EXPECT_EQ(test->variationID(), 2);
    // The saved number 2 is kept, but its alias is read again from the second entry of the
    // server's list and then saved.
    EXPECT_EQ(test->alias(), EndScreenTest::TEST_EMPHASIZE_YMAL_2);
    EXPECT_EQ(Json::parse(*saved(EndScreenTest::SETTINGS_KEY))["alias"], EndScreenTest::TEST_EMPHASIZE_YMAL_2);
    ASSERT_TRUE(EndScreenTest::END_SCREEN_VARIATIONS);
    EXPECT_EQ(EndScreenTest::END_SCREEN_VARIATIONS->size(), 2u);
    EXPECT_EQ(receivedCount(), 1);  // nothing is fetched for the end screen
}

TEST_F(ABTestingServiceTest, DefinitionWithoutVariationsChoosesNothing) {
    // The first definition has no "variations" key and the second has an empty list; neither gets
    // an alias.
    contents = {definition("onb-1", "onboarding_screens", nullptr), definition("end-1", "story_end_screen", Json::array())};
    launch(0.5);
    auto& service = ABTestingService::getInstance();
    EXPECT_EQ(service.onboardingTest()->variationID(), 0);
    EXPECT_FALSE(service.onboardingTest()->alias());
    EXPECT_FALSE(service.endScreenTest()->alias());
    // Nothing is saved or registered for a test without a choice.
    EXPECT_FALSE(saved(OnboardingTest::SETTINGS_KEY));
    EXPECT_FALSE(saved(EndScreenTest::SETTINGS_KEY));
    EXPECT_TRUE(tracking->registered.empty());
    // Just the request for the definitions: without an alias there is no onboarding configuration
    // to fetch.
    EXPECT_EQ(receivedCount(), 1);
    EXPECT_EQ(callbacks, 1);
}

TEST_F(ABTestingServiceTest, BrokenReplyStillCallsBackOnce) {
    brokenReply = true;
    launch(0.5);
    EXPECT_EQ(callbacks, 1);
    // The launch is tracked even when the definitions cannot be read.
    EXPECT_EQ(tracking->launches, 1);
    // The failure is announced on the bus exactly once, and the callback still comes, so start-up
    // can go on.
    EXPECT_EQ(busTypes(), (std::vector<std::string>{core::AppEvents::LOAD_AB_DATA_ERROR}));
    EXPECT_FALSE(ABTestingService::getInstance().onboardingTest());
    EXPECT_FALSE(ABTestingService::getInstance().endScreenTest());
}

TEST_F(ABTestingServiceTest, OfflineStartStillCallsBackOnce) {
    appState.offlineMode = true;
    launch(0.5);
    EXPECT_EQ(callbacks, 1);
    // No request goes out when offline, so the callback cannot depend on a reply.
    EXPECT_EQ(receivedCount(), 0);
}
