/*
 * Runs the network monitor against a local HTTP server under a manual clock and checks which event
 * bus hears each status. Both listeners of the fixture append to one list, heard, so a test
 * compares the value, the bus and the order together. Probes cross a real socket while the
 * monitor's delays follow the manual clock, so a test steps the clock to make a probe due and then
 * runs the loop until its answer is heard. Changing status or hang affects the requests that
 * arrive afterwards.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "core/events/AppEvents.h"
#include "core/events/CoreEventDispatcher.h"
#include "core/models/services/NetworkMonitor.h"
#include "runtime/core/Application.h"
#include "story/events/CentralEventDispatcher.h"
#include "story/events/StoryEvent.h"
#include "support/AttachedSince.h"
#include "support/LocalHttpServer.h"
#include "support/RunLoop.h"

using core::AppEvents;
using core::CoreEventDispatcher;
using core::NetworkMonitor;

namespace {

// One status as heard: which bus and the value.
struct Heard {
    std::string bus;
    bool online;
    // Lets a test compare the whole list at once, so an extra, missing or misplaced report fails
    // just as a wrong value does.
    bool operator==(const Heard&) const = default;
};

// The probe image on a local server that can be taken down (an error
// status) or made to hang (no answer at all).
class NetworkMonitorTest : public ::testing::Test {
protected:
    // Ended by hand in TearDown, after the story listeners are removed and while the server and
    // the core dispatcher still exist.
    testsupport::AttachedSince made;
    runtime::Application app{{}, std::make_unique<runtime::ManualClock>()};
    testsupport::LocalHttpServer http;
    // Atomic, like hang and probes, because the handler runs on the server's own thread while the
    // test thread reads and writes them.
    std::atomic<int> status{200};
    std::atomic<bool> hang{false};
    std::atomic<int> probes{0};
    std::vector<Heard> heard;

    void SetUp() override {
        CoreEventDispatcher::init();
        http.server().Get("/1px.jpg", [this](const httplib::Request&, httplib::Response& res) {
            ++probes;
            // The count is raised before this, so a probe left hanging is still counted.
            if (hang) http.pause(20000);
            res.status = status;
            res.set_content("x", "image/jpeg");
        });
        http.start();
        CoreEventDispatcher::addEventListener(AppEvents::NETWORK_STATUS, runtime::Listener::function(this, "core", [this](runtime::Event& e) {
            // An event without isOnline is recorded as offline, because false is the default
            // passed to value().
            heard.push_back({"core", static_cast<core::GenericDataEvent&>(e).data.value("isOnline", false)});
        }));
        story::CentralEventDispatcher::getInstance().addEventListener(
            story::StoryEvent::NETWORK_STATUS, runtime::Listener::function(this, "story", [this](runtime::Event& e) {
                heard.push_back({"story", static_cast<story::StoryEvent&>(e).infoObj.value("isOnline", false)});
            }));
    }
    void TearDown() override {
        // The story dispatcher is not destroyed here, and its listener captures this fixture, so
        // the listener has to be taken off before the fixture goes.
        story::CentralEventDispatcher::getInstance().removeEventListenersOf(this);
        made.tearDown();
        http.stop();
        CoreEventDispatcher::destroy();
    }
    NetworkMonitor& start() { return NetworkMonitor::getInstance(http.url("/1px.jpg")); }
    // Counts everything heard since the last clear() and returns at once if n entries are already
    // there, so a test must wait for the new total, not for "one more".
    bool waitHeard(std::size_t n) {
        return testsupport::runUntil(app, [&] { return heard.size() >= n; });
    }
    // The condition is never true, so the loop runs until its limit of 300. Tests use it before
    // asserting that nothing further arrived.
    void settle() { testsupport::runUntil(app, [] { return false; }, 300); }
};

}  // namespace

TEST_F(NetworkMonitorTest, UnansweredProbeGivesTheOfflineFallbackAfterSixSeconds) {
    hang = true;
    start();
    settle();
    EXPECT_TRUE(heard.empty());
    // The two steps pin the boundary: silence at 5999, the offline report at 6000.
    app.step(5999);
    EXPECT_TRUE(heard.empty()) << "a slow first reply is waited for";
    app.step(1);
    EXPECT_EQ(heard, (std::vector<Heard>{{"core", false}}));
    EXPECT_FALSE(NetworkMonitor::isOnline());
    hang = false;
}

TEST_F(NetworkMonitorTest, AnsweredProbeReportsAtOnceAndTheFallbackStaysQuiet) {
    start();
    ASSERT_TRUE(waitHeard(1));
    EXPECT_EQ(heard, (std::vector<Heard>{{"core", true}}));
    EXPECT_TRUE(NetworkMonitor::isOnline());
    app.step(6000);
    settle();
    EXPECT_EQ(heard, (std::vector<Heard>{{"core", true}}));
}

// A first "offline" is asked again before it is believed; later answers are taken as they come.
TEST_F(NetworkMonitorTest, AFirstOfflineAnswerIsAskedAgain) {
    struct Case {
        int first, second;
        bool online;
    } cases[] = {{503, 200, true}, {503, 503, false}};
    for (const auto& c : cases) {
        // Each case's monitor goes with it.
        testsupport::AttachedSince eachCase;
        probes = 0;
        heard.clear();
        status = c.first;
        start();
        // A first offline answer is not reported, so the test waits on the server's probe count
        // instead of heard.
        ASSERT_TRUE(testsupport::runUntil(app, [&] { return probes >= 1; }));
        settle();
        EXPECT_TRUE(heard.empty()) << c.first << " then " << c.second;
        status = c.second;
        // The second status is set before this step, so the repeated probe gets it: 503 then 200
        // is heard once as online, 503 twice once as offline.
        app.step(250);
        ASSERT_TRUE(waitHeard(1));
        EXPECT_EQ(heard, (std::vector<Heard>{{"core", c.online}})) << c.first << " then " << c.second;
    }
}

TEST_F(NetworkMonitorTest, ServerGoingDownAndUpIsHeardOnTheCoreBus) {
    start();
    ASSERT_TRUE(waitHeard(1));
    status = 503;
    app.step(2000);
    ASSERT_TRUE(waitHeard(2));
    EXPECT_EQ(heard.back(), (Heard{"core", false})) << "once running, an offline answer is taken at once";
    EXPECT_FALSE(NetworkMonitor::isOnline());
    status = 200;
    app.step(2000);
    ASSERT_TRUE(waitHeard(3));
    EXPECT_EQ(heard.back(), (Heard{"core", true}));
    EXPECT_TRUE(NetworkMonitor::isOnline());
}

TEST_F(NetworkMonitorTest, WhileAStoryIsActiveOnlyTheStoryBusHears) {
    start();
    ASSERT_TRUE(waitHeard(1));
    app.step(2000);
    heard.clear();
    CoreEventDispatcher::dispatch(AppEvents::STORY_ACTIVE);
    status = 500;
    app.step(2000);
    ASSERT_TRUE(waitHeard(1));
    EXPECT_EQ(heard, (std::vector<Heard>{{"story", false}}));

    // Leaving the story sends nothing by itself.
    CoreEventDispatcher::dispatch(AppEvents::STORY_NOT_ACTIVE);
    settle();
    EXPECT_EQ(heard.size(), 1u);
    status = 200;
    app.step(2000);
    ASSERT_TRUE(waitHeard(2));
    EXPECT_EQ(heard.back(), (Heard{"core", true}));
}

TEST_F(NetworkMonitorTest, PageFlipPausesPolling) {
    auto& monitor = start();
    ASSERT_TRUE(waitHeard(1));
    CoreEventDispatcher::dispatch(AppEvents::PAGE_FLIP_START);
    EXPECT_FALSE(monitor.polling());
    // A copy of the count as it stands now; the three steps below pass 6000 on the clock and must
    // not raise it.
    const int before = probes;
    for (int i = 0; i < 3; ++i) app.step(2000);
    settle();
    EXPECT_EQ(probes, before);

    CoreEventDispatcher::dispatch(AppEvents::PAGE_FLIP_FINISHED);
    EXPECT_TRUE(monitor.polling());
    ASSERT_TRUE(testsupport::runUntil(app, [&] { return probes > before; }));
}

TEST_F(NetworkMonitorTest, StatusOutlivesTheInstanceAndTheFirstUrlSticks) {
    auto& monitor = start();
    ASSERT_TRUE(waitHeard(1));
    EXPECT_EQ(&NetworkMonitor::getInstance("http://127.0.0.1:1/other.jpg"), &monitor);
    EXPECT_EQ(monitor.probeUrl(), http.url("/1px.jpg"));

    NetworkMonitor::destroySingleton();
    EXPECT_FALSE(NetworkMonitor::instantiated());
    // The status is read without an instance, and the last known value, online, is still there
    // after the monitor is destroyed.
    EXPECT_TRUE(NetworkMonitor::isOnline());
    for (const char* name : {AppEvents::PAGE_FLIP_START, AppEvents::PAGE_FLIP_FINISHED, AppEvents::STORY_ACTIVE,
                             AppEvents::STORY_NOT_ACTIVE})
        EXPECT_FALSE(CoreEventDispatcher::hasEventListener(name)) << name;
    // The fallback of the destroyed instance never fires.
    app.step(2000);
    EXPECT_EQ(heard.size(), 1u);
}

TEST(NetworkMonitorProbe, DefaultProbeIsPlainHttpOnTheImageHost) {
    EXPECT_EQ(NetworkMonitor::defaultProbeUrl(), "http://images.pivvora.com/1px.jpg");
}
