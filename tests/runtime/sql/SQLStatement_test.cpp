/*
 * Tests synchronous statements: binding, value types, row counts, fetching in portions and error
 * reports. The fixture opens a fresh database with one table for each test, and exec() runs a text
 * with its parameters on a new statement and returns the result. Failures arrive as SQLError with
 * details that are compared by substring. Several tests empty the table between cases or depend on
 * the rows left by the case before, so the order of their steps matters.
 */
#include <gtest/gtest.h>

#include <limits>

#include "support/TempFolder.h"
#include "runtime/sql/SQLConnection.h"
#include "runtime/sql/SQLEvent.h"
#include "runtime/sql/SQLStatement.h"

using namespace runtime;
using json = nlohmann::ordered_json;

namespace {

class SQLStatementTest : public ::testing::Test {
protected:
    // Column v has no declared type, so SQLite applies no conversion to what is stored in it,
    // which the type test needs. AUTOINCREMENT keeps the IDs of deleted rows from being used
    // again.
    void SetUp() override {
        conn = SQLConnection::create();
        conn->open((dir / "s.sqlite").string(), SQLMode::Create);
        exec("CREATE TABLE t(id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT, v)");
    }
    // A new statement per call means getResult() can return nothing but the result of this run.
    // Errors from execute() reach the caller.
    std::shared_ptr<const SQLResult> exec(const std::string& text, SQLParameters params = {}) {
        auto s = SQLStatement::create(conn, text);
        s->parameters() = std::move(params);
        s->execute();
        return s->getResult();
    }
    std::int64_t count() { return exec("SELECT count(*) AS n FROM t")->data.at(0)["n"].asInteger(); }

    testsupport::TempFolder dir;
    std::shared_ptr<SQLConnection> conn;
};

}  // namespace

TEST_F(SQLStatementTest, HostileTextsAreStoredAsTheyAre) {
    // The text with a NUL is built with its length, 3 + 1 + 6 = 10, because construction from a
    // plain C string would stop at the NUL and test just "nul".
    const std::string hostile[] = {
        "O'Brien",
        "'); DROP TABLE t; --",
        "\" OR 1=1 --",
        "x' OR name LIKE '%",
        std::string("nul\0inside", 10),
        ":name @name ?1 $x",
        "Zoë ✓ 本",
        std::string(100000, 'a'),
        "",
    };
    for (auto& text : hostile) {
        SCOPED_TRACE(text.substr(0, 40));
        exec("INSERT INTO t(name) VALUES (:name)", {{":name", text}});
        // Searching by the same text through another parameter proves that it is bound alike for
        // writing and for comparing; a text pasted into the SQL would break out of its quotes.
        auto r = exec("SELECT name FROM t WHERE name = @name", {{"@name", text}});
        ASSERT_EQ(r->data.size(), 1u);
        EXPECT_EQ(r->data[0]["name"].asText(), text);
        // The table is emptied so the next text meets exactly its own row.
        exec("DELETE FROM t");
    }
    // The table itself must have survived, which it would not if the DROP TABLE text had ever been
    // run as SQL.
    EXPECT_EQ(exec("SELECT count(*) AS n FROM sqlite_master WHERE name = 't'")->data.at(0)["n"].asInteger(), 1);
}

TEST_F(SQLStatementTest, ParameterMistakesAreErrorsAndRunNothing) {
    const char raw[] = "INSERT INTO t(name) VALUES ('a')\0; DELETE FROM t";
    // sizeof counts the closing NUL of the literal, so one is taken off; the NUL in the middle
    // stays, and the string reaches past it to the DELETE.
    const std::string withNul(raw, sizeof raw - 1);
    struct Case {
        const char* name;
        std::string text;
        SQLParameters params;
        const char* detail;
    };
    // Both directions are mistakes: a parameter without a value and a value without a parameter. A
    // second statement is refused even when a comment stands before it, while a text holding
    // nothing but a comment is empty.
    const Case cases[] = {
        {"missing value", "INSERT INTO t(name) VALUES (:name)", {}, "no value for parameter ':name'"},
        {"value without parameter", "INSERT INTO t(name) VALUES (:name)", {{":name", "a"}, {":other", 1}},
         "parameter ':other' is not in the statement"},
        {"unnamed parameter", "INSERT INTO t(name) VALUES (?)", {}, "has no name"},
        {"second statement", "INSERT INTO t(name) VALUES ('a'); DELETE FROM t", {}, "more than one statement"},
        {"second statement after a comment", "INSERT INTO t(name) VALUES ('a'); /* x */ DELETE FROM t", {},
         "more than one statement"},
        {"only a comment", "-- nothing", {}, "empty"},
        {"syntax", "INSERT INTO t(name) VALUE ('a')", {}, "syntax error"},
        {"NUL in the text", withNul, {}, "NUL"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            exec(c.text, c.params);
            ADD_FAILURE() << "ran";
        } catch (const SQLError& e) {
            EXPECT_EQ(e.operation(), "execute");
            EXPECT_NE(e.details().find(c.detail), std::string::npos) << e.details();
        }
        // Nothing may have run, not even the valid INSERT that comes first in the texts with two
        // statements.
        EXPECT_EQ(count(), 0);
    }
    // A trailing semicolon and comment are one statement.
    EXPECT_NO_THROW(exec("INSERT INTO t(name) VALUES ('a'); -- done"));
    EXPECT_EQ(count(), 1);
    auto s = SQLStatement::create(conn);
    // A name needs its prefix and at least one character after it, and a space is not allowed.
    // This is checked when the parameter is set, before there is any text to compare it with.
    EXPECT_THROW(s->setParameter("name", 1), std::invalid_argument);
    EXPECT_THROW(s->setParameter(":", 1), std::invalid_argument);
    EXPECT_THROW(s->setParameter(":a b", 1), std::invalid_argument);
    EXPECT_NO_THROW(s->setParameter(":a_1", 1));
    EXPECT_NO_THROW(s->setParameter("@b", 1));
}

TEST_F(SQLStatementTest, ValuesKeepTheirTypes) {
    // The list goes for the edges: null, both ends of the 64-bit range, a negative zero, and empty
    // text beside an empty blob, which must not be turned into each other or into null.
    const SQLValue values[] = {
        SQLValue(),
        SQLValue(0),
        SQLValue(static_cast<long long>(std::numeric_limits<std::int64_t>::max())),
        SQLValue(static_cast<long long>(std::numeric_limits<std::int64_t>::min())),
        SQLValue(true),
        SQLValue(3.25),
        SQLValue(-0.0),
        SQLValue("text"),
        SQLValue(""),
        SQLValue(SQLValue::Blob{0, 1, 255, 0}),
        SQLValue(SQLValue::Blob{}),
    };
    for (auto& v : values) {
        SCOPED_TRACE(v.toJson().dump());
        exec("INSERT INTO t(v) VALUES (:v)", {{":v", v}});
        auto r = exec("SELECT v, typeof(v) AS type FROM t");
        ASSERT_EQ(r->data.size(), 1u);
        EXPECT_EQ(r->data[0]["v"], v);
        // The type is compared besides the value, so a value that came back equal but in another
        // storage type would still fail.
        EXPECT_EQ(r->data[0]["v"].type(), v.type());
        exec("DELETE FROM t");
    }
}

TEST_F(SQLStatementTest, RowsReadAsLooseData) {
    exec("INSERT INTO t(name, v) VALUES (:n, :v)", {{":n", "a"}, {":v", 1.5}});
    exec("INSERT INTO t(name, v) VALUES (:n, :v)", {{":n", "b"}, {":v", SQLValue(SQLValue::Blob{7})}});
    auto r = exec("SELECT id, name, v FROM t ORDER BY id");
    auto j = r->dataJson();
    ASSERT_TRUE(j.is_array());
    // The ordered JSON type keeps the columns in the order of the SELECT, so the dumped text can
    // be compared directly.
    EXPECT_EQ(j[0].dump(), R"({"id":1,"name":"a","v":1.5})");
    EXPECT_TRUE(j[1]["v"].is_binary());
    EXPECT_EQ(j[1]["v"].get_binary(), (std::vector<std::uint8_t>{7}));
    // A query without rows gives JSON null, not an empty array, so callers have to handle both
    // shapes.
    EXPECT_TRUE(exec("SELECT * FROM t WHERE id < 0")->dataJson().is_null());
    // Loose data binds too; objects have no column form.
    EXPECT_EQ(SQLValue::fromJson(json(true)), SQLValue(1));
    EXPECT_EQ(SQLValue::fromJson(json("x")), SQLValue("x"));
    EXPECT_EQ(SQLValue::fromJson(json(nullptr)), SQLValue());
    EXPECT_THROW(SQLValue::fromJson(json::object()), std::invalid_argument);
    // The largest unsigned 64-bit number does not fit SQLite's signed integers, so it is refused
    // instead of wrapping to a negative value.
    EXPECT_THROW(SQLValue::fromJson(json(std::numeric_limits<std::uint64_t>::max())), std::invalid_argument);
}

TEST_F(SQLStatementTest, CountsBelongToTheStatementThatMadeThem) {
    struct Case {
        const char* text;
        std::int64_t lastInsertRowID;
        std::int64_t rowsAffected;
    };
    // The cases build on each other. Two inserts make IDs 1 and 2, copying them adds 3 and 4, so
    // the update of IDs above 1 touches 3 rows. SQLite itself remembers the last row ID and change
    // count across statements; a SELECT or an ignored insert must report 0 rather than those
    // leftovers.
    const Case cases[] = {
        {"INSERT INTO t(name) VALUES ('a')", 1, 1},
        {"INSERT INTO t(name) VALUES ('b')", 2, 1},
        {"  /* c */ insert into t(name) select name from t", 4, 2},
        {"SELECT * FROM t", 0, 0},
        {"UPDATE t SET v = 1 WHERE id > 1", 0, 3},
        {"CREATE TABLE u(x)", 0, 0},
        {"UPDATE t SET v = 2 WHERE id > 100", 0, 0},
        {"INSERT OR IGNORE INTO t(id, name) VALUES (1, 'dup')", 0, 0},
        {"REPLACE INTO t(id, name) VALUES (1, 'again')", 1, 1},
        {"DELETE FROM t WHERE id <= 2", 0, 2},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto r = exec(c.text);
        EXPECT_EQ(r->lastInsertRowID, c.lastInsertRowID);
        EXPECT_EQ(r->rowsAffected, c.rowsAffected);
    }
}

TEST_F(SQLStatementTest, PrefetchHandsRowsOutInPortions) {
    for (int i = 0; i < 5; ++i) exec("INSERT INTO t(v) VALUES (:v)", {{":v", i}});
    auto s = SQLStatement::create(conn, "SELECT v FROM t ORDER BY v");
    std::vector<std::size_t> sizes;
    std::vector<bool> complete;
    // The listener looks at each portion without taking it, so the same results are still there
    // for the getResult() loop further down.
    s->addEventListener(SQLEvent::RESULT, Listener::lambda([&](Event& e) {
                            auto* ev = e.as<SQLEvent>();
                            sizes.push_back(ev->result()->data.size());
                            complete.push_back(ev->result()->complete);
                        }));
    s->execute(2);
    s->next(2);
    s->next(2);
    // Five rows in portions of two come as 2, 2 and 1; the short last portion shows the end was
    // reached, and a further next() is refused.
    EXPECT_EQ(sizes, (std::vector<std::size_t>{2, 2, 1}));
    EXPECT_EQ(complete, (std::vector<bool>{false, false, true}));
    EXPECT_THROW(s->next(), IllegalOperationError);
    std::vector<std::int64_t> seen;
    // Results queue up in the order they were fetched, and the loop ends when getResult() returns
    // null.
    while (auto r = s->getResult())
        for (auto& row : r->data) seen.push_back(row["v"].asInteger());
    EXPECT_EQ(seen, (std::vector<std::int64_t>{0, 1, 2, 3, 4}));

    // A result cut exactly at its last row only learns it is complete on the next fetch.
    s->execute(5);
    // Five rows were asked for and five exist, but the fetch stops at its limit without looking
    // for a sixth, so it cannot yet call itself complete.
    EXPECT_FALSE(s->getResult()->complete);
    s->next();
    auto last = s->getResult();
    EXPECT_TRUE(last->complete);
    EXPECT_TRUE(last->data.empty());

    // Running again starts over; a cancelled statement has nothing left.
    s->execute(1);
    s->cancel();
    // Cancelling ends the run although four rows were still unread; after that just a new
    // execute() can fetch again.
    EXPECT_THROW(s->next(), IllegalOperationError);
    s->execute(1);
    EXPECT_EQ(s->getResult()->data.at(0)["v"].asInteger(), 0);
}

TEST_F(SQLStatementTest, StatementsWithTheSameTextShareNothingButThePreparation) {
    for (int i = 0; i < 3; ++i) exec("INSERT INTO t(v) VALUES (:v)", {{":v", i}});
    auto a = SQLStatement::create(conn, "SELECT v FROM t ORDER BY v");
    auto b = SQLStatement::create(conn, "SELECT v FROM t ORDER BY v");
    // The runs are interleaved on purpose. If both shared one cursor, the two rows fetched by b
    // would move a's position, and its next row would not be 1.
    a->execute(1);
    b->execute(2);
    a->next(1);
    EXPECT_EQ(a->getResult()->data.at(0)["v"].asInteger(), 0);
    EXPECT_EQ(a->getResult()->data.at(0)["v"].asInteger(), 1);
    EXPECT_EQ(b->getResult()->data.size(), 2u);
}

TEST_F(SQLStatementTest, ConstraintFailureKeepsTheRowsBefore) {
    exec("CREATE TABLE k(x UNIQUE)");
    exec("INSERT INTO k VALUES (1)");
    try {
        exec("INSERT INTO k VALUES (:x)", {{":x", 1}});
        FAIL();
    } catch (const SQLError& e) {
        EXPECT_EQ(e.operation(), "execute");
        // The low byte is the primary code: a unique violation has the extended code 2067, and
        // 2067 & 0xff is 19.
        EXPECT_EQ(e.errorID() & 0xff, 19);  // SQLITE_CONSTRAINT
        EXPECT_NE(e.details().find("UNIQUE"), std::string::npos);
        // The exception text carries the operation as well, so a log of what() alone tells which
        // call failed.
        EXPECT_NE(std::string(e.what()).find("operation:'execute'"), std::string::npos);
    }
    // The refused insert must leave the earlier row in place and add none.
    EXPECT_EQ(exec("SELECT count(*) AS n FROM k")->data.at(0)["n"].asInteger(), 1);
}
