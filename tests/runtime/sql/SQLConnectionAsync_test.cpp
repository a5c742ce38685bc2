/*
 * Checks the event-driven side of the SQL classes, where work is queued to a worker and answers
 * come back on the loop thread in the order they were asked for. The fixture writes each recorded
 * event as a short text into one log, so a test compares a whole conversation with a list. A test
 * queues its work, calls settle() to run the loop until the connection has nothing pending, and
 * then reads the log. Row counts are read through a separate synchronous connection, which sees
 * what really reached the file.
 */
#include <gtest/gtest.h>

#include <thread>

#include "support/RunLoop.h"
#include "support/TempFolder.h"
#include "runtime/sql/SQLConnection.h"
#include "runtime/sql/SQLErrorEvent.h"
#include "runtime/sql/SQLEvent.h"
#include "runtime/sql/SQLStatement.h"

using namespace runtime;
using testsupport::runUntil;

namespace {

class SQLAsyncTest : public ::testing::Test {
protected:
    SQLAsyncTest() : app({}, std::make_unique<ManualClock>()) {}

    // Records every answer of the connection and of statements made by
    // statement(), in the order they arrive, checking the thread.
    void record(EventDispatcher& d, const std::string& tag, std::initializer_list<const char*> types) {
        // Tag and this are captured for as long as the dispatcher lives, and calling record()
        // twice on one dispatcher would log its events twice. An error entry ends with the failed
        // operation, as in "dup:error:execute".
        for (auto* type : types)
            d.addEventListener(type, Listener::lambda([this, tag](Event& e) {
                                   EXPECT_EQ(std::this_thread::get_id(), mainThread);
                                   std::string entry = tag + ":" + e.type();
                                   if (auto* err = e.as<SQLErrorEvent>()) entry += ":" + err->error().operation();
                                   log.push_back(entry);
                               }));
    }
    // The listeners are attached before the caller can execute the statement, so a statement made
    // here logs its answer unless a responder takes it.
    std::shared_ptr<SQLStatement> statement(const std::string& tag, const std::string& text, SQLParameters p = {}) {
        auto s = SQLStatement::create(conn, text);
        s->parameters() = std::move(p);
        record(*s, tag, {SQLEvent::RESULT, SQLErrorEvent::ERROR});
        return s;
    }
    void openConnection(SQLMode mode = SQLMode::Create) {
        // Recording starts before the open is queued, so the log begins with the answer to the
        // open itself.
        record(*conn, "conn",
               {SQLEvent::OPEN, SQLEvent::CLOSE, SQLEvent::BEGIN, SQLEvent::COMMIT, SQLEvent::ROLLBACK, SQLErrorEvent::ERROR});
        conn->openAsync(path, mode);
    }
    // Nothing pending means the answers have been delivered too, not merely that the worker has
    // finished, which is what lets tests read the log right after it.
    bool settle() { return runUntil(app, [this] { return conn->pendingCount() == 0; }); }
    // A fresh read connection sees committed rows and none from a transaction still running on
    // conn, so the count shows what is in the file.
    std::int64_t syncCount(const std::string& table = "t") {
        auto c = SQLConnection::create();
        c->open(path, SQLMode::Read);
        auto s = SQLStatement::create(c, "SELECT count(*) AS n FROM " + table);
        s->execute();
        return s->getResult()->data.at(0)["n"].asInteger();
    }

    // Members are built top to bottom and destroyed in reverse. The path needs the folder to exist
    // first, and conn lets go of its file before the folder and the loop disappear.
    Application app;
    testsupport::TempFolder dir;
    std::string path = (dir / "async.sqlite").string();
    std::shared_ptr<SQLConnection> conn = SQLConnection::create();
    std::vector<std::string> log;
    std::thread::id mainThread = std::this_thread::get_id();
};

}  // namespace

TEST_F(SQLAsyncTest, ManyStatementsAnswerInOrderOnTheLoopThread) {
    openConnection();
    std::vector<std::string> expected{"conn:open"};
    std::vector<std::shared_ptr<SQLStatement>> keep;
    // Queues a statement and notes its expected answer in the same step, so the expected list
    // grows in exactly the order of the requests. The statements are kept for reading their
    // results later.
    auto ask = [&](const std::string& tag, const std::string& text, SQLParameters p = {}) {
        keep.push_back(statement(tag, text, std::move(p)));
        keep.back()->execute();
        expected.push_back(tag + ":result");
    };
    ask("create", "CREATE TABLE t(i INTEGER, label TEXT)");
    conn->begin();
    expected.push_back("conn:begin");
    for (int i = 0; i < 400; ++i) ask("insert" + std::to_string(i), "INSERT INTO t VALUES (:i, :label)", {{":i", i}, {":label", "n" + std::to_string(i)}});
    conn->commit();
    expected.push_back("conn:commit");
    ask("select", "SELECT i FROM t ORDER BY rowid");
    conn->close();
    expected.push_back("conn:close");

    // Nothing answers before the loop runs, however long the worker took.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // Answers that are ready on the worker still wait for the loop; running a listener earlier
    // would surprise code that is in the middle of queuing.
    EXPECT_TRUE(log.empty());
    ASSERT_TRUE(settle());
    EXPECT_EQ(log, expected);
    auto rows = keep.back()->getResult();
    ASSERT_EQ(rows->data.size(), 400u);
    for (int i = 0; i < 400; ++i) ASSERT_EQ(rows->data[static_cast<std::size_t>(i)]["i"].asInteger(), i);
    // keep[0] is the CREATE statement, so keep[1] is the first insert and has row ID 1. Each
    // statement holds the result of its own run, not that of the latest of the 400 inserts.
    EXPECT_EQ(keep[1]->getResult()->lastInsertRowID, 1);
    EXPECT_FALSE(conn->connected());
    for (auto& s : keep) EXPECT_FALSE(s->executing());
}

TEST_F(SQLAsyncTest, StatementsQueuedBehindAFailedOpenFailToo) {
    openConnection(SQLMode::Read);  // no such file yet
    auto s = statement("select", "SELECT 1");
    s->execute();
    // While the open is undecided the statement is accepted and counts as executing, although the
    // connection is not connected yet.
    EXPECT_TRUE(s->executing());
    EXPECT_FALSE(conn->connected());
    ASSERT_TRUE(settle());
    EXPECT_EQ(log, (std::vector<std::string>{"conn:error:open", "select:error:execute"}));
    EXPECT_FALSE(conn->connected());
    // Once the failure has been delivered there is no open left to wait for, so the call throws at
    // once instead of queuing.
    EXPECT_THROW(s->execute(), IllegalOperationError);

    // The same connection opens once the file can be made.
    log.clear();
    // This calls openAsync() directly because the listeners from openConnection() are still
    // attached; using that helper again would log every connection event twice.
    conn->openAsync(path, SQLMode::Create);
    s->execute();
    ASSERT_TRUE(settle());
    EXPECT_EQ(log, (std::vector<std::string>{"conn:open", "select:result"}));
}

TEST_F(SQLAsyncTest, AFailingStatementDoesNotStopTheOnesAfterIt) {
    openConnection();
    auto create = statement("create", "CREATE TABLE t(v UNIQUE)");
    auto first = statement("first", "INSERT INTO t VALUES (1)");
    auto dup = statement("dup", "INSERT INTO t VALUES (1)");
    auto bad = statement("bad", "INSERT INTO nowhere VALUES (1)");
    auto last = statement("last", "INSERT INTO t VALUES (2)");
    for (auto& s : {create, first, dup, bad, last}) s->execute();
    SQLError seen("", "", "");
    // Adding a listener after execute() is early enough, since no answer is delivered before the
    // loop runs in settle().
    dup->addEventListener(SQLErrorEvent::ERROR, Listener::lambda([&](Event& e) { seen = e.as<SQLErrorEvent>()->error(); }));
    ASSERT_TRUE(settle());
    EXPECT_EQ(log, (std::vector<std::string>{"conn:open", "create:result", "first:result", "dup:error:execute",
                                             "bad:error:execute", "last:result"}));
    EXPECT_NE(seen.details().find("UNIQUE"), std::string::npos);
    EXPECT_FALSE(seen.message().empty());
    // The rows 1 from "first" and 2 from "last" remain; the duplicate and the insert into a
    // missing table added nothing.
    EXPECT_EQ(syncCount(), 2);
}

TEST_F(SQLAsyncTest, RespondersTakeThePlaceOfEvents) {
    openConnection();
    std::vector<std::string> calls;
    auto create = statement("create", "CREATE TABLE t(v)");
    // A result callback replaces the result event, so "create:result" must be absent from the log
    // below.
    create->execute(-1, {[&](const SQLResult&) { calls.push_back("created"); }, {}});
    auto bad = statement("bad", "SELEC 1");
    // An error callback alone: the result half would still go to the event.
    bad->execute(-1, {{}, [&](const SQLError& e) { calls.push_back("bad:" + e.operation()); }});
    conn->begin(SQLTransactionLockType::Deferred, {[&](const SQLResult&) { calls.push_back("began"); }, {}});
    // The two halves of a responder work separately: with just an error callback, the successful
    // commit still arrives as an event and is the "conn:commit" in the log.
    conn->commit({{}, [&](const SQLError&) { calls.push_back("never"); }});
    ASSERT_TRUE(settle());
    EXPECT_EQ(calls, (std::vector<std::string>{"created", "bad:execute", "began"}));
    EXPECT_EQ(log, (std::vector<std::string>{"conn:open", "conn:commit"}));
}

TEST_F(SQLAsyncTest, TransactionsRollBackAndReportTheirState) {
    openConnection();
    statement("create", "CREATE TABLE t(v)")->execute();
    conn->begin(SQLTransactionLockType::Exclusive);
    auto insert = statement("insert", "INSERT INTO t VALUES (1)");
    insert->execute();
    ASSERT_TRUE(settle());
    // The state is read after settling, when the queued begin has run and been answered; the
    // insert is still uncommitted at this point.
    EXPECT_TRUE(conn->inTransaction());
    conn->rollback();
    // Both rollbacks are accepted into the queue. The first ends the transaction, so the second
    // fails when its turn comes and is reported as an error event.
    conn->rollback();  // nothing to roll back any more
    ASSERT_TRUE(settle());
    EXPECT_FALSE(conn->inTransaction());
    EXPECT_EQ(log.back(), "conn:error:rollback");
    EXPECT_EQ(syncCount(), 0);
}

TEST_F(SQLAsyncTest, PrefetchAndNextRunOnTheWorker) {
    openConnection();
    statement("create", "CREATE TABLE t(v)")->execute();
    // The statement handle is dropped at the end of each turn; a queued run keeps its statement
    // alive.
    for (int i = 0; i < 3; ++i) statement("i", "INSERT INTO t VALUES (:v)", {{":v", i}})->execute();
    auto s = statement("select", "SELECT v FROM t ORDER BY v");
    // Three rows exist and two are asked for, so the result is incomplete. The following next(5)
    // finds the single row left, value 2, and reaches the end.
    s->execute(2);
    ASSERT_TRUE(settle());
    auto r = s->getResult();
    EXPECT_EQ(r->data.size(), 2u);
    EXPECT_FALSE(r->complete);
    s->next(5);
    EXPECT_THROW(s->next(), IllegalOperationError);  // still executing
    ASSERT_TRUE(settle());
    // Results come out one at a time: the first portion was taken above, so this returns the one
    // fetched by next().
    r = s->getResult();
    ASSERT_EQ(r->data.size(), 1u);
    EXPECT_EQ(r->data[0]["v"].asInteger(), 2);
    EXPECT_TRUE(r->complete);
}

TEST_F(SQLAsyncTest, ExecutingStatementKeepsItselfAliveAndRefusesAnotherRun) {
    openConnection();
    int answers = 0;
    {
        auto s = SQLStatement::create(conn, "CREATE TABLE t(v)");
        s->addEventListener(SQLEvent::RESULT, Listener::lambda([&](Event&) { ++answers; }));
        s->execute();
        // Between execute() and its answer the statement is locked: neither a second run nor a new
        // text may disturb the one in the queue.
        EXPECT_THROW(s->execute(), IllegalOperationError);
        EXPECT_THROW(s->setText("SELECT 1"), IllegalOperationError);
    }
    // The handle went out of scope while the run was pending, yet its listener still has to be
    // called once.
    ASSERT_TRUE(settle());
    EXPECT_EQ(answers, 1);
}

TEST_F(SQLAsyncTest, QueuedWritesLandBeforeTheConnectionCloses) {
    openConnection();
    statement("create", "CREATE TABLE t(v)")->execute();
    for (int i = 0; i < 50; ++i) statement("i", "INSERT INTO t VALUES (:v)", {{":v", i}})->execute();
    conn->close();
    // close() takes effect for callers at once, although the worker still has the 50 inserts ahead
    // of it in the queue.
    EXPECT_THROW(statement("late", "SELECT 1")->execute(), IllegalOperationError);
    ASSERT_TRUE(settle());
    EXPECT_EQ(log.back(), "conn:close");
    EXPECT_EQ(syncCount(), 50);

    // A connection dropped while open closes its file on the way out.
    auto other = SQLConnection::create();
    other->openAsync(path, SQLMode::Update);
    auto s = SQLStatement::create(other, "INSERT INTO t VALUES (99)");
    s->execute();
    // Once the insert has been answered, the statement and then the connection are released
    // without close(); the count must find the extra row, 50 + 1.
    ASSERT_TRUE(runUntil(app, [&] { return other->pendingCount() == 0; }));
    s.reset();
    other.reset();
    EXPECT_EQ(syncCount(), 51);
}
