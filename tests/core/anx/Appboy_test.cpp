/*
 * Checks that opening a session and signing in reach the native extension, which is replaced by a
 * fake that records its calls.
 */
#include "AnxTestSupport.h"
#include "ane/AppboyANE.h"
#include "core/anx/appboy/Appboy.h"
#include "core/events/CoreEventDispatcher.h"
#include "support/FakeExtension.h"

using namespace core;
using Json = nlohmann::ordered_json;

namespace {

class AppboyTest : public anxtest::AnxTest {
protected:
    // Recorded calls add up over the whole test, so later checks count the earlier ones too.
    std::vector<runtime::ExtensionArgs> userIds() { return fake.context()->callsOf("setUserID"); }

    testsupport::FakeExtension fake{ane::AppboyANE::EXTENSION_ID};
};

TEST_F(AppboyTest, SessionsAndSignedInUsersReachTheService) {
    Appboy::getInstance().openSession();
    // The context exists once the session is open, and the lines below dereference it.
    ASSERT_TRUE(fake.context());
    EXPECT_EQ(fake.context()->callsOf("openAppboySession").size(), 1u);

    CoreEventDispatcher::dispatch(AnxEvents::LOGIN_SUCCESS);
    user.signedIn = false;
    CoreEventDispatcher::dispatch(AnxEvents::LOGIN_SUCCESS);
    ASSERT_EQ(userIds().size(), 1u) << "an anonymous session passes nothing";
    EXPECT_EQ(userIds()[0], (runtime::ExtensionArgs{Json{"user_42"}}));

    // A full reset clears the bus; the next start-up's session listens again, once.
    CoreEventDispatcher::destroy();
    CoreEventDispatcher::init();
    Appboy::getInstance().openSession();
    Appboy::getInstance().openSession();
    user.signedIn = true;
    CoreEventDispatcher::dispatch(AnxEvents::LOGIN_SUCCESS);
    // One call from before the reset and one from after it. A second listener from the repeated
    // openSession would make it three.
    EXPECT_EQ(userIds().size(), 2u);
}

}  // namespace
