/*
 * Drives a PushNotificationsController through its sign-in and registration paths and checks what
 * reaches a fake push service. The fixture installs a fake client in place of the platform one,
 * and tests steer it with flags and read back the registrations, tags and handlers it recorded.
 * Control enters either through init(), which registers at once if the stored flag is set and
 * otherwise waits for a sign-in event, or directly through initPushNotifications(). The event
 * dispatcher, the settings and the installed client are shared process-wide, so SetUp and TearDown
 * reset them around each test.
 */
#include <gtest/gtest.h>

#include <set>
#include <stdexcept>

#include "core/events/CoreEventDispatcher.h"
#include "core/events/LoginEvents.h"
#include "core/settings/UserSettings.h"
#include "mobile/notifications/PushNotificationsController.h"
#include "runtime/fs/DeviceFolders.h"
#include "runtime/store/SharedObject.h"
#include "support/AttachedSince.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"

using core::CoreEventDispatcher;
using core::LoginEvents;
using core::UserSettings;
using mobile::PushNotificationsController;
using Json = nlohmann::ordered_json;

namespace {

struct FakePushService : mobile::PushService {
    std::set<std::string> handlers;
    std::vector<Json> tags;
    bool failTags = false;
    void addHandler(const std::string& event, Handler) override { handlers.insert(event); }
    void removeHandler(const std::string& event) override { handlers.erase(event); }
    void sendTags(const Json& t) override {
        if (failTags) throw std::runtime_error("tags refused");
        tags.push_back(t);
    }
};

struct FakePushClient : mobile::PushClient {
    bool supported = true;
    bool available = true;
    bool failInit = false;
    std::vector<std::string> registrations;  // "key project first second"
    // One service serves each call to initOneSignal, so a test can make tagging fail before
    // registration and still inspect the handlers after the controller has let go.
    std::shared_ptr<FakePushService> service = std::make_shared<FakePushService>();

    bool isSupported() override { return supported; }
    bool notificationsAvailable() override { return available; }
    std::shared_ptr<mobile::PushService> initOneSignal(const std::string& key, const std::string& project, bool a,
                                                       bool b) override {
        // Recorded before the failure below, so a refused attempt also counts. The two flags are
        // joined without a space: false and true give " 01".
        registrations.push_back(key + " " + project + " " + (a ? "1" : "0") + (b ? "1" : "0"));
        if (failInit) throw std::runtime_error("service down");
        return service;
    }
};

class PushTest : public ::testing::Test {
protected:
    void SetUp() override {
        runtime::DeviceFolders::setDataRoot(tmp.path());
        runtime::SharedObject::closeAll();
        CoreEventDispatcher::init();
        auto owned = std::make_unique<FakePushClient>();
        // Ownership moves to PushClient on the next line. This pointer is only borrowed and must
        // not be used once another client replaces the fake.
        client = owned.get();
        mobile::PushClient::use(std::move(owned));
    }
    void TearDown() override {
        // The controller goes first, while the dispatcher it listens on and the client still
        // exist.
        controller.reset();
        mobile::PushClient::use(nullptr);
        CoreEventDispatcher::destroy();
        runtime::SharedObject::closeAll();
    }
    void signIn(const char* event, const char* mode) {
        // The mode is stored before the event goes out, so a listener finds the same mode in the
        // settings and in the event data.
        UserSettings::setLoginMode(std::string(mode));
        CoreEventDispatcher::dispatch(event, {{"mode", mode}});
    }
    // True if either listener is present, so a false answer proves that both are gone, while a
    // true one proves only that at least one remains.
    bool listening() {
        return CoreEventDispatcher::hasEventListener(LoginEvents::LOGIN_SUCCESS) ||
               CoreEventDispatcher::hasEventListener(LoginEvents::FB_LOGIN_SUCCESS);
    }

    testsupport::TempFolder tmp;
    // The device folders the test points at its own root go with it.
    testsupport::AttachedSince made;
    FakePushClient* client = nullptr;
    // Built with the fixture, before SetUp has run, so constructing a controller must not depend
    // on the dispatcher or the fake client.
    std::unique_ptr<PushNotificationsController> controller = std::make_unique<PushNotificationsController>();
};

TEST_F(PushTest, RegistersOnTheFirstEmailOrSocialSignInButNeverForAnAnonymousSession) {
    struct Case {
        const char* event;
        const char* mode;
        bool registers;
    };
    const Case cases[] = {
        {LoginEvents::LOGIN_SUCCESS, "LOGIN_REG_ANONYMOUS", false},
        {LoginEvents::FB_LOGIN_SUCCESS, "LOGIN_REG_ANONYMOUS", false},
        {LoginEvents::LOGIN_SUCCESS, "LOGIN_PIVVORA", true},
        {LoginEvents::FB_LOGIN_SUCCESS, "LOGIN_FACEBOOK", true},
        {LoginEvents::LOGIN_SUCCESS, "LOGIN_FACEBOOK", true},
    };
    for (const auto& c : cases) {
        controller = std::make_unique<PushNotificationsController>();
        client->registrations.clear();
        // A registering case leaves the flag set. Without this reset the next init() would
        // register at once instead of waiting for the event.
        UserSettings::setPushNotificationsEnabled(false);
        EXPECT_TRUE(controller->init()) << c.mode;
        EXPECT_TRUE(listening()) << c.mode;
        signIn(c.event, c.mode);
        EXPECT_EQ(client->registrations.size(), c.registers ? 1u : 0u) << c.event << " " << c.mode;
        EXPECT_EQ(UserSettings::pushNotificationsEnabled(), c.registers) << c.mode;
        // An anonymous sign-in leaves the controller listening, so a later real sign-in can still
        // register. A successful registration ends the listening.
        EXPECT_EQ(listening(), !c.registers) << c.mode;
    }
}

TEST_F(PushTest, ARegistrationTagsThePlatformAndSubscribesTheFiveHandlers) {
    UserSettings::setPushNotificationsEnabled(true);
    EXPECT_TRUE(controller->init()) << "a later launch registers at once";
    EXPECT_FALSE(listening());
    EXPECT_EQ(client->registrations,
              (std::vector<std::string>{std::string(PushNotificationsController::ONE_SIGNAL_API_KEY) + " " +
                                        PushNotificationsController::GOOGLE_CLOUD_MESSAGING_PROJECT_NUMBER + " 01"}));
    EXPECT_EQ(client->service->tags, (std::vector<Json>{{{"platform", "android"}}}));
    EXPECT_EQ(client->service->handlers.size(), 5u);

    EXPECT_TRUE(controller->initPushNotifications()) << "a second call still answers true";
    EXPECT_EQ(client->registrations.size(), 1u) << "and makes no second service";

    controller->destroy();
    EXPECT_TRUE(client->service->handlers.empty());
    EXPECT_FALSE(controller->registered());
}

TEST_F(PushTest, WithoutPushSupportRegistrationAnswersFalseAndLeavesTheFlag) {
    struct Case {
        bool supported, available, flagBefore;
    };
    // The third case shows that a refusal does not clear a flag that was already set.
    const Case cases[] = {{false, true, false}, {true, false, false}, {false, true, true}};
    for (const auto& c : cases) {
        client->supported = c.supported;
        client->available = c.available;
        UserSettings::setPushNotificationsEnabled(c.flagBefore);
        controller = std::make_unique<PushNotificationsController>();
        // With the flag set, init() itself attempts the registration. With it clear, init() would
        // only start listening and answer true, so the attempt is made directly.
        if (c.flagBefore) EXPECT_FALSE(controller->init());
        else EXPECT_FALSE(controller->initPushNotifications());
        EXPECT_TRUE(client->registrations.empty());
        EXPECT_EQ(UserSettings::pushNotificationsEnabled(), c.flagBefore);
        EXPECT_FALSE(listening());
    }
}

TEST_F(PushTest, AServiceErrorStillSetsTheFlagSoTheNextLaunchTriesAgain) {
    testsupport::LogCapture log;
    client->failInit = true;
    // True here does not mean that a service was obtained: the client threw, and only registered()
    // shows the difference.
    EXPECT_TRUE(controller->initPushNotifications());
    EXPECT_TRUE(UserSettings::pushNotificationsEnabled());
    EXPECT_FALSE(controller->registered());
    EXPECT_TRUE(client->service->handlers.empty());
}

TEST_F(PushTest, ATaggingErrorIsIgnored) {
    // Tags are sent after the service is obtained, so this failure comes late and the registration
    // stands.
    client->service->failTags = true;
    EXPECT_TRUE(controller->initPushNotifications());
    EXPECT_TRUE(controller->registered());
    EXPECT_TRUE(UserSettings::pushNotificationsEnabled());
}

TEST_F(PushTest, ADestroyedControllerNoLongerHearsSignIns) {
    controller->init();
    // Destruction alone must remove the listeners, with no call to destroy() first. The sign-in
    // below is one that registers when a controller is listening.
    controller.reset();
    EXPECT_FALSE(listening());
    signIn(LoginEvents::LOGIN_SUCCESS, "LOGIN_PIVVORA");
    EXPECT_TRUE(client->registrations.empty());
}

TEST_F(PushTest, TheDesktopClientReportsPushUnsupported) {
    mobile::PushClient::use(nullptr);
    // The flag makes init() attempt registration straight away, so its false answer comes from the
    // client that took the fake's place.
    UserSettings::setPushNotificationsEnabled(true);
    EXPECT_FALSE(controller->init());
}

}  // namespace
