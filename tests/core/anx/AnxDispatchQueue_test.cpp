/*
 * Drives the analytics dispatch queue against a local HTTP server and the test database, checking
 * when a hit is sent, held, stored, retried or pruned. The fixture points the collect URL at a
 * server that keeps each request body, so the tests read back the screens and queue times that
 * really went out. The clock moves only by hand, and a step of 250 ms lets one waiting hit leave.
 * Replies and database answers arrive in their own time, so they are waited for before anything is
 * compared. A restart is played by destroying the singleton and making it again, with the
 * anx_queue table carrying hits across.
 */
#include <atomic>
#include <mutex>

#include <functional>

#include "AnxTestSupport.h"
#include "core/events/AppEvents.h"
#include "core/events/CoreEventDispatcher.h"
#include "story/events/CentralEventDispatcher.h"
#include "story/events/StoryEvent.h"
#include "core/anx/ga/AppEvent.h"
#include "core/anx/ga/AppView.h"
#include "support/LocalHttpServer.h"

using namespace core;

namespace {

class QueueTest : public anxtest::AnxTest {
protected:
    QueueTest() {
        // The handler runs on a server thread while the test reads, so bodies is touched only
        // under the mutex and failing is atomic. A refused hit is recorded too, which lets tests
        // count attempts and not just successes.
        server.server().Post("/collect", [this](const httplib::Request& req, httplib::Response& res) {
            {
                std::lock_guard<std::mutex> lock(mutex);
                bodies.push_back(req.body);
            }
            res.status = failing ? 500 : 200;
            res.set_content("", "image/gif");
        });
        server.start();
        Settings::set(GAConfig::COLLECT_URL_SETTING, server.url("/collect"));
    }
    // The handler captures this, and mutex and bodies are declared after server, so they would be
    // destroyed before it. Stopping here comes ahead of both.
    ~QueueTest() override { server.stop(); }

    std::shared_ptr<IAnxHit> view(const std::string& screen) {
        return std::make_shared<AppView>(screen, "app", "4.4.0.0*", "UA-1-1");
    }
    // Parses the bodies in order of arrival. Each call builds a new list, so callers can index the
    // result without holding the lock.
    std::vector<runtime::URLVariables> received() {
        std::lock_guard<std::mutex> lock(mutex);
        std::vector<runtime::URLVariables> out;
        for (auto& b : bodies) out.emplace_back(b);
        return out;
    }
    // A hit without a cd appears as "?", so it breaks a comparison instead of silently shortening
    // the list.
    std::vector<std::string> screens() {
        std::vector<std::string> out;
        for (auto& v : received()) out.push_back(v.get("cd").value_or("?"));
        return out;
    }
    // Waits until n requests arrived and every reply was handled.
    bool settle(std::size_t n) {
        // The server records a body before the dispatcher has its reply, so the count alone could
        // let a test go on before the outcome is known. More than n requests also pass, so an
        // exact number needs its own check.
        return wait([&] { return received().size() >= n && AnxDispatcher::inFlight() == 0; });
    }
    // Row states in the order the hits were stored: 0 is waiting in the table, 1 is loaded into
    // the running queue's list, 2 is sent.
    std::vector<std::int64_t> states() {
        std::vector<std::int64_t> out;
        for (auto& row : query(anxDb(), "SELECT state FROM anx_queue ORDER BY id")) out.push_back(row["state"].asInteger());
        return out;
    }

    testsupport::LocalHttpServer server;
    std::mutex mutex;
    std::vector<std::string> bodies;
    std::atomic<bool> failing{false};
};

TEST_F(QueueTest, AHitLeavesAtOnceWhenSendingIsAllowed) {
    auto& queue = readyQueue();
    queue.send(view("/now"));
    EXPECT_EQ(queue.mode(), AnxDispatchMode::NORMAL);
    EXPECT_EQ(queue.size(), 0u);
    // Asserted rather than expected, because front() below needs at least one request.
    ASSERT_TRUE(settle(1));
    auto hit = received().front();
    EXPECT_EQ(hit.get("cd"), "/now");
    EXPECT_EQ(hit.get("t"), "appview");
    EXPECT_FALSE(hit.get("qt")) << "a hit that did not wait has no queue time";
    EXPECT_EQ(count(anxDb(), "anx_queue"), 0);
}

TEST_F(QueueTest, ForceQueueHoldsHitsThenTheyDrainOnePerTickInOrder) {
    AnxDispatchQueue::setForceQueue(true);
    auto& queue = readyQueue();
    for (auto* s : {"/a", "/b", "/c"}) queue.send(view(s));
    EXPECT_EQ(queue.size(), 3u);
    EXPECT_EQ(queue.mode(), AnxDispatchMode::QUEUED);
    // Long enough for four ticks, so a queue that ignored the flag would have sent something.
    advance(1000);
    EXPECT_TRUE(received().empty());
    EXPECT_FALSE(queue.timerRunning()) << "held hits wake the loop for nothing";

    AnxController::forceQueue(false);
    advance(250);
    ASSERT_TRUE(settle(1));
    // A new hit goes behind those still waiting, even though sending is allowed.
    queue.send(view("/d"));
    // /a has gone, so /b, /c and /d are left.
    EXPECT_EQ(queue.size(), 3u);
    for (std::size_t n = 2; n <= 4; ++n) {
        advance(250);
        ASSERT_TRUE(settle(n));
    }
    EXPECT_EQ(screens(), (std::vector<std::string>{"/a", "/b", "/c", "/d"}));
    auto hits = received();
    // Queue time runs from the making of a hit to its own send. /a waited 1000 + 250 ms and /b one
    // tick more. /d was made at 1250 and left at 2000, which gives 750.
    EXPECT_EQ(hits[0].get("qt"), "1250");
    EXPECT_EQ(hits[1].get("qt"), "1500");
    EXPECT_EQ(hits[3].get("qt"), "750");
    advance(250);
    EXPECT_FALSE(queue.timerRunning());
    EXPECT_EQ(queue.mode(), AnxDispatchMode::NORMAL);
}

// Whatever holds the hits, the tick sleeps until the change that lets them
// go, and then they leave one per tick in the order they were made.
TEST_F(QueueTest, HeldHitsWakeNothingUntilWhatHoldsThemChanges) {
    // One way of holding hits back and the change that undoes it. Each release must leave sending
    // allowed again, since the next case starts from there.
    struct Case {
        const char* what;
        std::function<void(testsupport::FakeNetwork&)> hold, release;
    };
    const Case cases[] = {
        {"the force-queue flag",
         [](testsupport::FakeNetwork&) { AnxDispatchQueue::setForceQueue(true); },
         [](testsupport::FakeNetwork&) { AnxController::forceQueue(false); }},
        {"offline, back online on the core bus",
         [](testsupport::FakeNetwork& net) { net.isOnline = false; },
         [](testsupport::FakeNetwork& net) {
             net.isOnline = true;
             CoreEventDispatcher::dispatch(AppEvents::NETWORK_STATUS, {{"isOnline", true}});
         }},
        {"offline, back online on the story bus while a story shows",
         [](testsupport::FakeNetwork& net) { net.isOnline = false; },
         [](testsupport::FakeNetwork& net) {
             net.isOnline = true;
             story::StoryEvent event(story::StoryEvent::NETWORK_STATUS, {{"isOnline", true}});
             story::CentralEventDispatcher::getInstance().dispatchEvent(event);
         }},
    };
    // The server keeps its bodies across cases, so the expected count is carried along: 0, then 2,
    // then 4 before each release.
    std::size_t sent = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Applied before the queue is made, so the start itself already meets the hold.
        c.hold(network);
        auto& queue = readyQueue();
        for (auto* s : {"/h1", "/h2"}) queue.send(view(s));
        EXPECT_FALSE(queue.timerRunning());
        advance(2000);
        EXPECT_EQ(received().size(), sent);
        EXPECT_FALSE(queue.timerRunning());
        // Another probe saying offline changes nothing.
        CoreEventDispatcher::dispatch(AppEvents::NETWORK_STATUS, {{"isOnline", false}});
        EXPECT_FALSE(queue.timerRunning());

        c.release(network);
        // Checked before time moves, so it is the release that starts the timer and not a later
        // tick.
        EXPECT_TRUE(queue.timerRunning());
        for (int n = 1; n <= 2; ++n) {
            advance(250);
            ASSERT_TRUE(settle(sent + n));
        }
        EXPECT_EQ(screens().back(), "/h2");
        sent += 2;
        advance(250);
        EXPECT_FALSE(queue.timerRunning()) << "an empty list stops the tick";
        // Each case needs a queue that started under its own hold, so this one must not live on.
        AnxDispatchQueue::destroySingleton();
    }
}

// Going offline while hits drain stops the tick at its next turn.
TEST_F(QueueTest, TheTickStopsWhenTheNetworkGoesWhileHitsDrain) {
    AnxDispatchQueue::setForceQueue(true);
    auto& queue = readyQueue();
    for (auto* s : {"/d1", "/d2", "/d3"}) queue.send(view(s));
    AnxController::forceQueue(false);
    advance(250);
    ASSERT_TRUE(settle(1));
    // Only the flag changes here and no event is dispatched, so the queue has to notice at its
    // tick. That tick sends nothing, and /d2 and /d3 stay in the list.
    network.isOnline = false;
    advance(250);
    EXPECT_FALSE(queue.timerRunning());
    EXPECT_EQ(queue.size(), 2u);
    network.isOnline = true;
    // The stopped timer does not look at the flag again by itself; this event sets it going.
    CoreEventDispatcher::dispatch(AppEvents::NETWORK_STATUS, {{"isOnline", true}});
    for (std::size_t n = 2; n <= 3; ++n) {
        advance(250);
        ASSERT_TRUE(settle(n));
    }
    EXPECT_EQ(screens(), (std::vector<std::string>{"/d1", "/d2", "/d3"}));
}

TEST_F(QueueTest, WaitingHitsSurviveARestartAndFailedSendsAreRetriedNextStart) {
    network.isOnline = false;
    auto& first = readyQueue();
    for (auto* s : {"/x1", "/x2", "/x3"}) first.send(view(s));
    // Nothing leaves while offline, but these 500 ms count towards the queue time checked at the
    // end.
    advance(500);
    AnxDispatchQueue::destroySingleton();
    EXPECT_EQ(states(), (std::vector<std::int64_t>{0, 0, 0}));
    auto stored = query(anxDb(), "SELECT payload FROM anx_queue ORDER BY id").at(0)["payload"].asText();
    // The stored payload carries the connection as it was when the hit was made.
    EXPECT_NE(stored.find("cd3=offline"), std::string::npos) << stored;

    // Back online, but the server refuses every hit.
    network.isOnline = true;
    failing = true;
    auto& second = readyQueue();
    ASSERT_TRUE(wait([&] { return second.size() == 3; }));
    // The list has been filled from the table, and the rows are marked as loaded.
    ASSERT_TRUE(wait([&] { return states() == std::vector<std::int64_t>{1, 1, 1}; }));
    for (std::size_t n = 1; n <= 3; ++n) {
        advance(250);
        // A refused send still counts as a turn: the tick moves on to the next hit instead of
        // trying the same one again.
        ASSERT_TRUE(settle(n));
    }
    EXPECT_EQ(states(), (std::vector<std::int64_t>{1, 1, 1})) << "failed rows stay queued";
    AnxDispatchQueue::destroySingleton();

    // The server recovers: the next start sends them again and marks them sent.
    failing = false;
    nowMs += 60'000;
    auto& third = readyQueue();
    // Rows left in state 1 by the previous run are loaded again, so a hit is not lost when its run
    // ends before a successful send.
    ASSERT_TRUE(wait([&] { return third.size() == 3; }));
    for (std::size_t n = 4; n <= 6; ++n) {
        advance(250);
        ASSERT_TRUE(settle(n));
    }
    ASSERT_TRUE(wait([&] { return states() == std::vector<std::int64_t>{2, 2, 2}; }));
    auto hits = received();
    EXPECT_EQ(screens(), (std::vector<std::string>{"/x1", "/x2", "/x3", "/x1", "/x2", "/x3"}));
    EXPECT_EQ(hits[3].get("cd3"), "online") << "a stale connection dimension is refreshed";
    // 500 offline, three ticks of 250, the 60000 between runs and one more tick: 500 + 750 + 60000
    // + 250 = 61500.
    EXPECT_EQ(hits[3].get("qt"), "61500") << "queue time counts from creation";

    // Sent rows are never loaded again.
    AnxDispatchQueue::destroySingleton();
    auto& fourth = readyQueue();
    advance(250);
    EXPECT_EQ(fourth.size(), 0u);
    EXPECT_EQ(received().size(), 6u);
}

TEST_F(QueueTest, AtMostAThousandHitsWaitAndTheOldestGoesFirst) {
    AnxDispatchQueue::setForceQueue(true);
    auto& queue = readyQueue();
    // One more than the limit, /h0 to /h1000, so exactly /h0 has to go.
    for (int i = 0; i < 1001; ++i) queue.send(view("/h" + std::to_string(i)));
    EXPECT_EQ(queue.size(), 1000u);
    AnxDispatchQueue::destroySingleton();
    // The dropped hit must leave the table as well as the list, or the next start would bring it
    // back.
    EXPECT_EQ(count(anxDb(), "anx_queue"), 1000);
    auto first = query(anxDb(), "SELECT payload FROM anx_queue ORDER BY id LIMIT 1").at(0)["payload"].asText();
    // Matching the end of the payload tells /h1 from /h10 or /h100.
    EXPECT_TRUE(first.ends_with("&cd=%2Fh1")) << "the oldest was dropped: " << first;
}

TEST_F(QueueTest, HitsMadeBeforeTheDatabaseAnswersWaitAndAreStored) {
    // Taken directly and not through readyQueue, which would wait for the database and miss the
    // case.
    auto& queue = AnxDispatchQueue::getInstance();
    EXPECT_FALSE(queue.databaseReady());
    queue.send(view("/early"));
    EXPECT_EQ(queue.mode(), AnxDispatchMode::QUEUED);
    ASSERT_TRUE(wait([&] { return queue.databaseReady() && queue.size() == 1; }));
    // The early hit went through the table on the way.
    ASSERT_TRUE(wait([&] { return states() == std::vector<std::int64_t>{1}; }));
    advance(250);
    ASSERT_TRUE(settle(1));
    ASSERT_TRUE(wait([&] { return states() == std::vector<std::int64_t>{2}; }));
    EXPECT_EQ(screens(), (std::vector<std::string>{"/early"}));
}

}  // namespace

namespace {

TEST_F(QueueTest, ALiveHitWhoseSendFailsGoesToTheTableForTheNextStartAndHoldsNothingBack) {
    auto& queue = readyQueue();
    failing = true;
    queue.send(view("/lost?"));
    ASSERT_TRUE(settle(1));
    // The failed hit goes to the table and not to the list, so no timer is needed for it in this
    // run.
    EXPECT_EQ(queue.size(), 0u);
    EXPECT_FALSE(queue.timerRunning());
    for (int tick = 0; tick < 4; ++tick) advance(250);
    EXPECT_EQ(received().size(), 1u) << "a failed hit is not sent again at every tick";
    // Stored once the start has loaded the earlier runs' rows, which it may
    // still be doing.
    ASSERT_TRUE(wait([&] { return states() == std::vector<std::int64_t>{0}; })) << "it waits in the table";

    // Later hits are not held back behind it.
    failing = false;
    queue.send(view("/after"));
    // The mode is still NORMAL, so /after goes out live although an older row is waiting.
    EXPECT_EQ(queue.mode(), AnxDispatchMode::NORMAL);
    ASSERT_TRUE(settle(2));

    // The next start sends it once more, with its queue time, and marks it sent.
    AnxDispatchQueue::destroySingleton();
    nowMs += 60'000;
    auto& next = readyQueue();
    ASSERT_TRUE(wait([&] { return next.size() == 1; }));
    advance(250);
    ASSERT_TRUE(settle(3));
    // One row only: /after was sent live with success and left none behind.
    ASSERT_TRUE(wait([&] { return states() == std::vector<std::int64_t>{2}; }));
    EXPECT_EQ(screens(), (std::vector<std::string>{"/lost?", "/after", "/lost?"}));
    // Four ticks, the gap and one more tick: 1000 + 60000 + 250 = 61250.
    EXPECT_EQ(received()[2].get("qt"), "61250");
}

TEST_F(QueueTest, RowsAlreadySentArePrunedAtTheNextStart) {
    network.isOnline = false;
    auto& first = readyQueue();
    for (auto* s : {"/p1", "/p2"}) first.send(view(s));
    AnxDispatchQueue::destroySingleton();
    network.isOnline = true;
    auto& second = readyQueue();
    ASSERT_TRUE(wait([&] { return second.size() == 2; }));
    for (std::size_t n = 1; n <= 2; ++n) {
        advance(250);
        ASSERT_TRUE(settle(n));
    }
    // Sent rows stay in the table for the rest of the run; it is the next start that removes them.
    ASSERT_TRUE(wait([&] { return states() == std::vector<std::int64_t>{2, 2}; }));
    AnxDispatchQueue::destroySingleton();
    readyQueue();
    ASSERT_TRUE(wait([&] { return count(anxDb(), "anx_queue") == 0; }));
}

}  // namespace
