/*
 * Drives the Android service with a fake native extension and checks how the keep-awake wish
 * follows the activity's states. A test makes the service, sends state events through the fake's
 * context, then compares two static flags with the native calls the context recorded. The flags
 * belong to the class and outlive an instance, so the fixture clears them before and after each
 * test. The context appears only once a service has been made, so getInstance has to come before
 * the first activity event.
 */
#include <gtest/gtest.h>

#include "ane/AndroidANE.h"
#include "mobile/android/services/AndroidService.h"
#include "runtime/core/Application.h"
#include "support/AttachedSince.h"
#include "support/FakeExtension.h"
#include "support/LogCapture.h"

using mobile::AndroidService;
using Names = std::vector<std::string>;

namespace {

class AndroidServiceTest : public ::testing::Test {
protected:
    void SetUp() override { forgetWishes(); }
    void TearDown() override { forgetWishes(); }
    static void forgetWishes() {
        AndroidService::keepAwake = false;
        AndroidService::resumeKeepAwake = false;
    }
    // Gives an empty list while no context exists, so a test may ask before a service was made.
    Names native() const { return fake.context() ? fake.context()->callNames() : Names{}; }
    void activity(const char* state) { fake.context()->emitStatus(state, ""); }

    runtime::Application app{{}, std::make_unique<runtime::ManualClock>()};
    testsupport::FakeExtension fake{ane::AndroidANE::EXTENSION_ID};
    // The service and its bridge go before the extension and the loop.
    testsupport::AttachedSince made;
};

TEST_F(AndroidServiceTest, KeepAwakeIsSuspendedByAPauseAndRestoredByTheResume) {
    AndroidService::getInstance();
    AndroidService::setSleepKeepAwake();
    // The pause moves the wish from keepAwake to resumeKeepAwake and cancels the native lock; the
    // resume moves it back, which makes the second "keepAwake" call.
    activity("ActivityState.PAUSED");
    EXPECT_FALSE(AndroidService::keepAwake);
    EXPECT_TRUE(AndroidService::resumeKeepAwake);
    activity("ActivityState.RESUMED");
    EXPECT_TRUE(AndroidService::keepAwake);
    EXPECT_FALSE(AndroidService::resumeKeepAwake);
    EXPECT_EQ(native(), (Names{"keepAwake", "cancelKeepAwake", "keepAwake"}));
}

TEST_F(AndroidServiceTest, ActivityStatesThatChangeNothing) {
    struct Case {
        bool keepAwake;
        std::vector<const char*> states;
    };
    const Case cases[] = {
        {false, {"ActivityState.PAUSED", "ActivityState.RESUMED"}},
        {true, {"ActivityState.STARTED", "ActivityState.RESTARTED", "ActivityState.STOPPED", "ActivityState.DESTROYED",
                "ActivityState.RESUMED", "SOMETHING_ELSE"}},
    };
    AndroidService::getInstance();
    for (const auto& c : cases) {
        // Set directly rather than through setSleepKeepAwake, so that no native call is made for
        // it. Both cases share one context, hence the clearing of its calls below.
        AndroidService::keepAwake = c.keepAwake;
        AndroidService::resumeKeepAwake = false;
        fake.context()->clearCalls();
        for (auto* s : c.states) activity(s);
        EXPECT_EQ(AndroidService::keepAwake, c.keepAwake);
        EXPECT_FALSE(AndroidService::resumeKeepAwake);
        EXPECT_TRUE(native().empty());
    }
}

TEST_F(AndroidServiceTest, AnExplicitSleepWhilePausedLeavesTheResumePending) {
    AndroidService::getInstance();
    AndroidService::setSleepKeepAwake();
    activity("ActivityState.PAUSED");
    // The pause has already set keepAwake to false. The pending resume is a separate flag that
    // this call leaves alone, so the next RESUMED event turns keepAwake on again.
    AndroidService::setSleepNormal();
    EXPECT_TRUE(AndroidService::resumeKeepAwake);
    activity("ActivityState.RESUMED");
    EXPECT_TRUE(AndroidService::keepAwake);
}

TEST_F(AndroidServiceTest, WithoutAServiceOnlyTheWishIsRecorded) {
    AndroidService::setSleepKeepAwake();
    EXPECT_TRUE(AndroidService::keepAwake);
    EXPECT_TRUE(fake.contexts().empty()) << "no bridge is made for it";
    AndroidService::getInstance();
    AndroidService::destroySingleton();
    AndroidService::setSleepNormal();
    EXPECT_FALSE(AndroidService::keepAwake);
    EXPECT_TRUE(native().empty());
}

TEST_F(AndroidServiceTest, AResetMakesANewServiceOverTheSameContext) {
    AndroidService::getInstance();
    AndroidService::setSleepKeepAwake();
    AndroidService::destroySingleton();
    EXPECT_EQ(AndroidService::androidANE, nullptr);
    // The fake's context outlives the service, so the event can still be sent.
    activity("ActivityState.PAUSED");
    EXPECT_TRUE(AndroidService::keepAwake) << "the old service no longer listens";

    AndroidService::getInstance();
    EXPECT_EQ(fake.contexts().size(), 1u) << "the helper's context is reused";
    activity("ActivityState.PAUSED");
    EXPECT_TRUE(AndroidService::resumeKeepAwake);
}

TEST_F(AndroidServiceTest, ReportRequestsGoToTheHelperUnlogged) {
    testsupport::LogCapture log;
    AndroidService::getInstance().sendAnalytic(R"({"url":"https://r/x","headers":{"Authorization":"hmac key:sig"}})");
    auto calls = fake.context()->callsOf("callServiceInBG");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0][0], R"({"url":"https://r/x","headers":{"Authorization":"hmac key:sig"}})");
    EXPECT_FALSE(log.contains("hmac"));
}

}  // namespace
