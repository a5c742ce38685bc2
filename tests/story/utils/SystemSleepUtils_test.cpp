/*
 * Checks when requests for normal sleep or for keeping awake are posted on the central event bus.
 * A listener notes each post with the clock's whole second, and runTo moves a manual clock in
 * half-second frames, so the thirty-second delay passes without real waiting.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "story/StoryTestSupport.h"
#include "runtime/core/Application.h"
#include "story/events/CentralEventDispatcher.h"
#include "story/events/PlaybackEngineApplicationEvent.h"
#include "story/utils/SystemSleepUtils.h"

using namespace story;
using Event = PlaybackEngineApplicationEvent;

namespace {

class SystemSleepUtilsTest : public storytest::StoryTest {
protected:
    SystemSleepUtilsTest() : app({}, std::make_unique<runtime::ManualClock>()) {}
    void SetUp() override {
        StoryTest::SetUp();
        auto& bus = CentralEventDispatcher::getInstance();
        for (const char* type : {Event::SYSTEM_SLEEP_KEEP_AWAKE, Event::SYSTEM_SLEEP_NORMAL})
            bus.addEventListener(type, runtime::Listener::lambda([this](runtime::Event& e) {
                                     // Milliseconds are cut to whole seconds, so a post at 30.0 s
                                     // and one at 30.5 s read the same.
                                     posts.push_back(std::to_string(static_cast<int>(app.clock().nowMs() / 1000)) + " " +
                                                     (e.type() == Event::SYSTEM_SLEEP_NORMAL ? "normal" : "awake"));
                                 }));
    }
    // Runs frames until the clock reads `seconds`.
    void runTo(double seconds) {
        while (app.clock().nowMs() < seconds * 1000) app.step(500);
    }

    runtime::Application app;
    SystemSleepUtils& sleep = SystemSleepUtils::getInstance();
    std::vector<std::string> posts;
};

TEST_F(SystemSleepUtilsTest, NormalSleepFollowsThirtySecondsLaterUnlessKeptAwake) {
    sleep.setNormal();
    runTo(29.5);
    EXPECT_TRUE(posts.empty());
    runTo(31);
    EXPECT_EQ(posts, (std::vector<std::string>{"30 normal"}));

    posts.clear();
    // This request would fall due at 61. Keeping awake at 40 cancels it, so nothing more is posted
    // up to 100.
    sleep.setNormal();  // at 31
    runTo(40);
    sleep.setKeepAwake();
    runTo(100);
    EXPECT_EQ(posts, (std::vector<std::string>{"40 awake"}));
}

// Requests do not replace each other: those made at 0 and 10 fall due at 30 and 40, and the
// immediate one posts at 10 without cancelling either.
TEST_F(SystemSleepUtilsTest, EachDelayedRequestPostsOnceAndNowPostsAtOnce) {
    sleep.setNormal();
    runTo(10);
    sleep.setNormal();
    sleep.setNormal(SystemSleepUtils::Release::Now);
    runTo(50);
    EXPECT_EQ(posts, (std::vector<std::string>{"10 normal", "30 normal", "40 normal"}));
}

}  // namespace
