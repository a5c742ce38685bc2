/*
 * Covers the synchronous connection: opening modes, file permissions, transactions, locking
 * between connections and refused misuse. Calls here either finish before they return or throw,
 * with SQLError for what the database rejects and IllegalOperationError for calls made in the
 * wrong state. The tests use real files in temporary folders, so they can check what is left on
 * disk as well as what the API says. Some change the umask or working directory, which belong to
 * the whole process, and put them back.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <fstream>

#include "support/TempFolder.h"
#include "runtime/sql/SQLConnection.h"
#include "runtime/sql/SQLErrorEvent.h"
#include "runtime/sql/SQLEvent.h"
#include "runtime/sql/SQLStatement.h"

using namespace runtime;
using TempDir = testsupport::TempFolder;

namespace {

// Makes a new statement for each call, so no parameters or results carry over. An SQLError from
// execute() passes through to the caller, which the tests for refused writes rely on.
std::shared_ptr<SQLResult const> run(const std::shared_ptr<SQLConnection>& c, const std::string& text,
                                     SQLParameters params = {}) {
    auto s = SQLStatement::create(c, text);
    s->parameters() = std::move(params);
    s->execute();
    return s->getResult();
}

// Makes a database file with one table t(v) and one row, with plain SQLite.
void makeDatabase(const std::string& path) {
    // Plain SQLite is used so that the file does not depend on the classes under test. A failed
    // ASSERT leaves this helper but not the calling test.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE t(v); INSERT INTO t VALUES (1);", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
}

}  // namespace

TEST(SQLConnection, OpenModesFollowTheirRules) {
    struct Case {
        const char* name;
        SQLMode mode;
        bool fileExists;
        bool opens;
        bool writes;
    };
    // Create also opens an existing file, and Update differs from it just in refusing to make a
    // missing one.
    const Case cases[] = {
        {"read on a missing file", SQLMode::Read, false, false, false},
        {"update on a missing file", SQLMode::Update, false, false, false},
        {"create on a missing file", SQLMode::Create, false, true, true},
        {"read on a file", SQLMode::Read, true, true, false},
        {"update on a file", SQLMode::Update, true, true, true},
        {"create on a file", SQLMode::Create, true, true, true},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own folder, so a file made by one mode cannot turn another's missing
        // file into an existing one.
        TempDir dir;
        auto path = (dir / "db.sqlite").string();
        if (c.fileExists) makeDatabase(path);
        auto conn = SQLConnection::create();
        if (!c.opens) {
            try {
                conn->open(path, c.mode);
                ADD_FAILURE() << "opened";
            } catch (const SQLError& e) {
                EXPECT_EQ(e.operation(), "open");
                EXPECT_FALSE(e.message().empty());
                EXPECT_NE(e.details().find(path), std::string::npos);
            }
            EXPECT_FALSE(conn->connected());
            EXPECT_FALSE(std::filesystem::exists(path)) << "a failed open must not leave a file";
            continue;
        }
        conn->open(path, c.mode);
        EXPECT_TRUE(conn->connected());
        EXPECT_EQ(conn->mode(), c.mode);
        if (c.writes) {
            // The table is already there when the file was prepared beforehand, hence IF NOT
            // EXISTS.
            EXPECT_NO_THROW(run(conn, "CREATE TABLE IF NOT EXISTS t(v)"));
            EXPECT_NO_THROW(run(conn, "INSERT INTO t VALUES (2)"));
        } else {
            try {
                run(conn, "INSERT INTO t VALUES (2)");
                ADD_FAILURE() << "wrote through a read connection";
            } catch (const SQLError& e) {
                EXPECT_EQ(e.operation(), "execute");
                // SQLite keeps the primary code in the low byte of an extended one: 1032 & 0xff is
                // 8, SQLITE_READONLY.
                EXPECT_EQ(e.errorID() & 0xff, SQLITE_READONLY);
            }
            // The row from makeDatabase() must be readable and still the single one after the
            // refused insert.
            EXPECT_EQ(run(conn, "SELECT count(*) AS n FROM t")->data.at(0)["n"].asInteger(), 1);
        }
        conn->close();
        EXPECT_FALSE(conn->connected());
    }
}

TEST(SQLConnection, CreatedFilesAreReadableByTheirOwnerOnly) {
    TempDir dir;
    auto path = (dir / "private.sqlite").string();
    auto old = umask(0);  // even a permissive umask must not widen it
    auto conn = SQLConnection::create();
    conn->open(path, SQLMode::Create);
    // The umask is shared by the process, so the permissive value is held no longer than it takes
    // to create the file.
    umask(old);
    run(conn, "CREATE TABLE t(v)");
    conn->begin();
    run(conn, "INSERT INTO t VALUES (1)");  // makes a journal while the transaction runs
    struct stat st {};
    // With SQLite's default journal mode this file exists while the transaction is open and goes
    // at the commit, so it has to be examined before that. It holds database content and needs the
    // same 0600.
    ASSERT_EQ(stat((path + "-journal").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    conn->commit();
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST(SQLConnection, FileThatIsNotADatabaseFailsAtOpen) {
    TempDir dir;
    auto path = (dir / "junk.sqlite").string();
    std::ofstream(path) << "this is not a database file, just some text that is long enough to have a header";
    auto conn = SQLConnection::create();
    try {
        // sqlite3_open by itself does not read the file, so an error reported as "open" shows that
        // the content is looked at before open() returns.
        conn->open(path, SQLMode::Update);
        FAIL() << "opened";
    } catch (const SQLError& e) {
        EXPECT_EQ(e.operation(), "open");
        EXPECT_EQ(e.errorID(), SQLITE_NOTADB);
    }
}

TEST(SQLConnection, RelativePathStartingWithFileIsAPlainName) {
    TempDir dir;
    // The relative name below is resolved against the working directory, which is restored at the
    // end so later tests do not run inside a deleted folder.
    auto cwd = std::filesystem::current_path();
    std::filesystem::current_path((dir / "").string());
    auto conn = SQLConnection::create();
    // As a URI this would open an in-memory database instead of a file.
    conn->open("file:x?mode=memory", SQLMode::Create);
    run(conn, "CREATE TABLE t(v)");
    conn->close();
    // The whole string, question mark included, has to be the name of the file on disk.
    EXPECT_TRUE(std::filesystem::exists((dir / "file:x?mode=memory").string()));
    std::filesystem::current_path(cwd);
}

TEST(SQLConnection, TransactionsCommitAndRollBack) {
    TempDir dir;
    auto conn = SQLConnection::create();
    conn->open((dir / "t.sqlite").string(), SQLMode::Create);
    run(conn, "CREATE TABLE t(v INTEGER)");
    conn->begin();
    EXPECT_TRUE(conn->inTransaction());
    run(conn, "INSERT INTO t VALUES (1)");
    conn->rollback();
    EXPECT_FALSE(conn->inTransaction());
    conn->begin(SQLTransactionLockType::Immediate);
    run(conn, "INSERT INTO t VALUES (2)");
    conn->commit();
    // Value 1 was rolled back and 2 committed, so exactly one row is left.
    auto rows = run(conn, "SELECT v FROM t")->dataJson();
    EXPECT_EQ(rows, nlohmann::ordered_json::parse(R"([{"v":2}])"));

    struct Case {
        const char* name;
        std::function<void()> call;
        const char* operation;
    };
    conn->begin();
    // The cases run in order and share one transaction: the nested begin fails inside it, the
    // commit ends it, and the last two then fail because none is open. A null operation marks the
    // call that has to succeed.
    const Case errors[] = {
        {"begin inside a transaction", [&] { conn->begin(); }, "begin"},
        {"commit", [&] { conn->commit(); }, nullptr},
        {"commit without a transaction", [&] { conn->commit(); }, "commit"},
        {"rollback without a transaction", [&] { conn->rollback(); }, "rollback"},
    };
    for (auto& e : errors) {
        SCOPED_TRACE(e.name);
        if (!e.operation) {
            EXPECT_NO_THROW(e.call());
            continue;
        }
        try {
            e.call();
            ADD_FAILURE() << "no error";
        } catch (const SQLError& err) {
            EXPECT_EQ(err.operation(), e.operation);
            EXPECT_FALSE(err.details().empty());
        }
    }
}

TEST(SQLConnection, TwoConnectionsMeetThroughTheFileLock) {
    TempDir dir;
    auto path = (dir / "lock.sqlite").string();
    auto a = SQLConnection::create();
    a->open(path, SQLMode::Create);
    run(a, "CREATE TABLE t(v)");
    auto b = SQLConnection::create();
    // Both connections are used from this one thread, so waiting for the lock could not help: the
    // commit that frees it comes later in the same thread. A timeout of 0 makes the refusal
    // immediate.
    b->setBusyTimeout(0);
    b->open(path, SQLMode::Update);
    // Immediate takes the write lock at the begin. A deferred transaction would lock nothing until
    // its first access, and the second begin would then succeed.
    a->begin(SQLTransactionLockType::Immediate);
    try {
        b->begin(SQLTransactionLockType::Immediate);
        FAIL() << "took a lock that is held";
    } catch (const SQLError& e) {
        EXPECT_EQ(e.operation(), "begin");
        EXPECT_EQ(e.errorID() & 0xff, SQLITE_BUSY);
    }
    a->commit();
    // The refused begin must leave the second connection usable, so the same call works as soon as
    // the lock is free.
    EXPECT_NO_THROW(b->begin(SQLTransactionLockType::Immediate));
    b->rollback();
}

TEST(SQLConnection, MisuseIsRefusedAtOnce) {
    auto conn = SQLConnection::create();
    auto s = SQLStatement::create(conn, "SELECT 1");
    EXPECT_THROW(s->execute(), IllegalOperationError);
    EXPECT_THROW(conn->begin(), IllegalOperationError);
    conn->open("", SQLMode::Create);
    // An open connection has to be closed before it is opened again, even with the same path.
    EXPECT_THROW(conn->open("", SQLMode::Create), IllegalOperationError);
    EXPECT_THROW(SQLStatement::create()->execute(), IllegalOperationError);
    // The two lines differ in what is absent: first the connection, then the text.
    EXPECT_THROW(SQLStatement::create(conn)->execute(), IllegalOperationError);
    // There is no result to continue, because the earlier execute() was refused before it ran.
    EXPECT_THROW(s->next(), IllegalOperationError);
    conn->close();
    // Closing twice is allowed, so cleanup code need not ask whether the connection is still open.
    EXPECT_NO_THROW(conn->close());
    EXPECT_THROW(s->execute(), IllegalOperationError);
    // Without a running application nobody could receive the answers.
    EXPECT_THROW(SQLConnection::create()->openAsync("", SQLMode::Create), IllegalOperationError);
}
