/*
 * Tests how pooled connections are handed out, queued, kept idle and closed. A request names a
 * mode; the controller sends it to that mode's pool, and the callback is answered from an idle
 * connection, after an open, or when another user gives one back. Five reads may be out at once
 * but only one update. Opens and closes finish on the application loop, so a test waits for the
 * answers it expects, and steps the loop some more before it states that no further one came.
 */
#include <set>

#include "DbTestSupport.h"
#include "mobile/data/db/AsynchConnectionPool.h"
#include "mobile/data/db/GenericAsyncDbPoolController.h"

using namespace mobile;
using dbtest::DbTest;

namespace {

class PoolTest : public DbTest {
protected:
    // The file has to exist beforehand: read and update connections do not create it, and their
    // opens would be answered with null. The name is set before any request because a pool keeps
    // the name it was made with.
    PoolTest() {
        auto c = runtime::SQLConnection::create();
        c->open(cachePath("pool.sqlite"), runtime::SQLMode::Create);
        c->close();
        controller->setDbName("pool.sqlite");
    }

    // Asks for a connection; the answers land in `answers` in arrival order.
    void ask(const std::string& mode, const std::string& tag) {
        // A failed open is recorded too, as an answer with a null connection.
        controller->getConnection([this, tag](std::shared_ptr<ConnectionStruct> c) { answers.push_back({tag, c}); }, mode);
    }
    // Waits for at least n answers, not exactly n, so a test that expects no more has to check the
    // size itself.
    bool settle(std::size_t n) { return wait([&] { return answers.size() >= n; }); }
    // Looks for the factory first, so that counting does not itself create one; without a factory
    // nothing is open.
    int opened() const { return AsyncConnectionFactory::isActivated() ? AsyncConnectionFactory::getInstance().openCount() : 0; }

    struct Answer {
        std::string tag;
        std::shared_ptr<ConnectionStruct> connection;
    };
    std::shared_ptr<GenericAsyncDbPoolController> controller = std::make_shared<GenericAsyncDbPoolController>();
    std::vector<Answer> answers;
};

}  // namespace

TEST_F(PoolTest, SixReadsOpenFiveAndTheSixthWaitsForTheFirstRelease) {
    for (int i = 0; i < 6; ++i) ask(IPoolController::READ, "r" + std::to_string(i));
    ASSERT_TRUE(settle(5));
    // Gives a sixth open, had one been started by mistake, the chance to answer before the size is
    // checked.
    for (int i = 0; i < 20; ++i) app.step(0);
    ASSERT_EQ(answers.size(), 5u);
    auto* pool = controller->pool(IPoolController::READ);
    EXPECT_EQ(pool->activeCount(), 5u);
    EXPECT_EQ(pool->pendingCount(), 1u);
    EXPECT_EQ(opened(), 5);
    std::set<std::string> ids;
    for (auto& a : answers) {
        ASSERT_TRUE(a.connection);
        EXPECT_TRUE(a.connection->isEnabled());
        EXPECT_TRUE(a.connection->connection->connected());
        EXPECT_EQ(a.connection->id.size(), 32u);
        ids.insert(a.connection->id);
    }
    EXPECT_EQ(ids.size(), 5u);

    // Any of the five would do: the waiter takes whichever connection is released first.
    auto first = answers[2].connection;
    std::string id = first->id;
    // With a request waiting, the connection goes straight to it and does not become idle in
    // between, so it keeps its id and stays enabled.
    controller->releaseConnection(first);
    // Served at once, with the same connection and no new open.
    ASSERT_EQ(answers.size(), 6u);
    EXPECT_EQ(answers[5].tag, "r5");
    EXPECT_EQ(answers[5].connection, first);
    EXPECT_EQ(answers[5].connection->id, id);
    EXPECT_TRUE(first->isEnabled());
    EXPECT_EQ(opened(), 5);
    EXPECT_EQ(pool->pendingCount(), 0u);
}

TEST_F(PoolTest, AWriteWaitsForTheWriterAndGetsTheSameConnection) {
    ask(IPoolController::UPDATE, "w1");
    // Asked while the first open is still under way: it waits rather than
    // opening a second writer.
    ask(IPoolController::UPDATE, "w2");
    ASSERT_TRUE(settle(1));
    for (int i = 0; i < 20; ++i) app.step(0);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(opened(), 1);
    // The waiting write is answered inside this call, so its answer can be checked without
    // stepping the loop.
    controller->releaseConnection(answers[0].connection);
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_EQ(answers[1].tag, "w2");
    EXPECT_EQ(answers[1].connection, answers[0].connection);
    EXPECT_EQ(opened(), 1);
}

TEST_F(PoolTest, ReleaseKeepsOneIdleConnectionAndClosesTheRest) {
    ask(IPoolController::READ, "a");
    ask(IPoolController::READ, "b");
    ASSERT_TRUE(settle(2));
    auto a = answers[0].connection, b = answers[1].connection;
    // Closing empties the pool's record, its id and its connection, so the test keeps its own
    // handle to see the connection actually close.
    auto bSql = b->connection;
    auto* pool = controller->pool(IPoolController::READ);

    controller->releaseConnection(a);
    // An idle connection is marked disabled but stays open, which is what saves the next request
    // an open.
    EXPECT_FALSE(a->isEnabled());
    EXPECT_EQ(pool->availableCount(), 1u);
    EXPECT_TRUE(a->connection->connected());
    // A further release while one is idle closes the released connection.
    controller->releaseConnection(b);
    EXPECT_EQ(pool->availableCount(), 1u);
    EXPECT_TRUE(b->id.empty());
    EXPECT_FALSE(b->connection);
    // The record is emptied at once, but the close itself finishes later on the loop.
    ASSERT_TRUE(wait([&] { return !bSql->connected(); }));
    EXPECT_EQ(opened(), 1);

    // The idle one is handed out at once, without an open.
    ask(IPoolController::READ, "c");
    ASSERT_EQ(answers.size(), 3u);
    EXPECT_EQ(answers[2].connection, a);
    EXPECT_EQ(pool->availableCount(), 0u);
    EXPECT_EQ(opened(), 1);
}

TEST_F(PoolTest, GivingTheSameConnectionBackTwiceKeepsTheIdleOneOpen) {
    ask(IPoolController::READ, "a");
    ASSERT_TRUE(settle(1));
    auto a = answers[0].connection;
    auto sql = a->connection;
    auto* pool = controller->pool(IPoolController::READ);
    controller->releaseConnection(a);
    // One connection is already idle, and a release in that state normally closes the connection
    // given back. Here that is the idle one itself, so without a check for it the pool would go on
    // offering a closed connection.
    controller->releaseConnection(a);
    for (int i = 0; i < 20; ++i) app.step(0);
    EXPECT_EQ(pool->availableCount(), 1u);
    EXPECT_EQ(a->connection, sql);
    EXPECT_TRUE(sql->connected());

    // The next request gets it, open, and can use it.
    ask(IPoolController::READ, "b");
    ASSERT_EQ(answers.size(), 2u);
    ASSERT_EQ(answers[1].connection, a);
    ASSERT_TRUE(a->connection);
    EXPECT_TRUE(a->connection->connected());
    EXPECT_EQ(opened(), 1);
}

TEST_F(PoolTest, ACreateConnectionIsClosedOnRelease) {
    ask(IPoolController::CREATE, "c");
    ASSERT_TRUE(settle(1));
    auto c = answers[0].connection;
    auto sql = c->connection;
    controller->releaseConnection(c);
    // The create pool keeps nothing idle, unlike the read pool, which would have kept this
    // connection.
    EXPECT_EQ(controller->pool(IPoolController::CREATE)->availableCount(), 0u);
    EXPECT_FALSE(c->connection);
    ASSERT_TRUE(wait([&] { return !sql->connected(); }));
    EXPECT_EQ(opened(), 0);
}

TEST_F(PoolTest, AnUnknownModeIsNeverAnswered) {
    ask("delete", "x");
    ask("", "y");
    for (int i = 0; i < 20; ++i) app.step(0);
    EXPECT_TRUE(answers.empty());
    // The request is turned away before any connection is asked for, so no factory is made. The
    // callback isn't even called with null.
    EXPECT_FALSE(AsyncConnectionFactory::isActivated());
}

TEST_F(PoolTest, ABlankNameKeepsThePreviousOneAndAPoolKeepsItsName) {
    auto fresh = std::make_shared<GenericAsyncDbPoolController>();
    EXPECT_EQ(fresh->dbName(), "pvrDb.sqlite");
    fresh->setDbName("   ");
    fresh->setDbName("");
    EXPECT_EQ(fresh->dbName(), "pvrDb.sqlite");

    ask(IPoolController::READ, "a");
    // The read pool exists since the request above, so the new name no longer reaches it; both
    // reads use pool.sqlite.
    controller->setDbName("other.sqlite");
    ask(IPoolController::READ, "b");
    ASSERT_TRUE(settle(2));
    EXPECT_EQ(controller->dbName(), "other.sqlite");
    EXPECT_EQ(controller->pool(IPoolController::READ)->dbName(), "pool.sqlite");
    ASSERT_TRUE(answers[1].connection);  // opened pool.sqlite; other.sqlite does not exist
    // A pool made after the change takes the new name.
    ask(IPoolController::UPDATE, "w");
    ASSERT_TRUE(settle(3));
    EXPECT_EQ(controller->pool(IPoolController::UPDATE)->dbName(), "other.sqlite");
    // The update pool took other.sqlite, which nobody created, so its open fails and the answer is
    // null.
    EXPECT_FALSE(answers[2].connection);
}

TEST_F(PoolTest, DestroyingTheControllerDropsWaitersAndClosesWhatIsHandedOut) {
    ask(IPoolController::UPDATE, "w1");
    ASSERT_TRUE(settle(1));
    ask(IPoolController::UPDATE, "w2");  // waits
    ask(IPoolController::READ, "r1");    // still opening when the controller goes
    auto sql = answers[0].connection->connection;
    controller->destroy();
    EXPECT_EQ(controller->pool(IPoolController::UPDATE), nullptr);
    EXPECT_FALSE(AsyncConnectionFactory::isActivated());
    ASSERT_TRUE(wait([&] { return !sql->connected(); }));
    for (int i = 0; i < 50; ++i) app.step(0);
    // Neither the waiting write nor the read that was still opening is answered, even after fifty
    // more steps; w1 remains the only answer.
    ASSERT_EQ(answers.size(), 1u);
    // Giving back a connection of a destroyed pool only closes it.
    controller->releaseConnection(answers[0].connection);
    EXPECT_EQ(controller->pool(IPoolController::UPDATE), nullptr);
}

TEST_F(PoolTest, FailedOpensAnswerNullAndServeTheNextWaiter) {
    controller->setDbName("missing.sqlite");
    ask(IPoolController::READ, "r");
    ask(IPoolController::UPDATE, "w1");
    ask(IPoolController::UPDATE, "w2");  // queued behind w1's open
    // The third answer can only come if w1's failed open frees the single write slot and starts
    // the next request.
    ASSERT_TRUE(settle(3));
    std::vector<std::string> writes;
    for (auto& a : answers) {
        EXPECT_FALSE(a.connection) << a.tag;
        if (a.tag != "r") writes.push_back(a.tag);
    }
    // The read pool's answer may come at any point; the writes in order.
    EXPECT_EQ(writes, (std::vector<std::string>{"w1", "w2"}));
    EXPECT_EQ(controller->pool(IPoolController::UPDATE)->activeCount(), 0u);
    EXPECT_FALSE(std::filesystem::exists(cachePath("missing.sqlite")));
}

TEST_F(PoolTest, SynchronousFactoryGoesAwayWithItsLastConnection) {
    // SQLite can create a missing file but not a missing folder.
    std::filesystem::create_directories(cachePath("data"));
    auto& factory = AnxSynchronousConnectionFactory::getInstance();
    EXPECT_FALSE(factory.getConnection(IPoolController::READ));  // no file yet
    auto a = factory.getConnection(IPoolController::CREATE);
    auto b = AnxSynchronousConnectionFactory::getInstance().getConnection(IPoolController::UPDATE);
    ASSERT_TRUE(a && b);
    EXPECT_FALSE(a->isEnabled());
    // Both connections came from one factory, although it was fetched separately for each.
    EXPECT_EQ(AnxSynchronousConnectionFactory::getInstance().openCount(), 2);
    // The release of the last connection destroys the factory, so a reference taken earlier can't
    // be used past that point. The instance is fetched again for each call.
    AnxSynchronousConnectionFactory::getInstance().releaseConnection(a);
    EXPECT_TRUE(AnxSynchronousConnectionFactory::instantiated());
    AnxSynchronousConnectionFactory::getInstance().releaseConnection(b);
    EXPECT_FALSE(AnxSynchronousConnectionFactory::instantiated());
    // Asking for the instance makes a new factory, which starts with nothing open.
    EXPECT_EQ(AnxSynchronousConnectionFactory::getInstance().openCount(), 0);
}

TEST_F(PoolTest, SingletonControllersNameTheirDatabases) {
    EXPECT_EQ(AsynchPoolController::getInstance().dbName(), "pvrDb.sqlite");
    EXPECT_EQ(AnxAsynchPoolController::getInstance().dbName(), "data/anxDb.sqlite");
    AsynchPoolController::getInstance().setDbName("renamed.sqlite");
    // The changed name belongs to the instance and goes with it. The analytics controller is a
    // separate singleton and stays.
    AsynchPoolController::destroySingleton();
    EXPECT_FALSE(AsynchPoolController::isActivated());
    EXPECT_TRUE(AnxAsynchPoolController::isActivated());
    // The next use makes a fresh controller.
    EXPECT_EQ(AsynchPoolController::getInstance().dbName(), "pvrDb.sqlite");
}
