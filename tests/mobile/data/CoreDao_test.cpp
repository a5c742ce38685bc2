/*
 * Compares the SQL built from table records, text and parameters, with what is expected, then runs
 * such statements against a database file. A record's column list decides what a CREATE, INSERT or
 * UPDATE contains; a builder returns null when a name is no plain identifier or there is nothing
 * to write. CoreDao's operations run on a connection from the controller's pools and answer
 * through a success or a failure callback. The statement and record tests need neither a database
 * nor the loop; the fixture further down supplies both for the rest.
 */
#include "DbTestSupport.h"
#include "core/models/data/UserProfile.h"
#include "mobile/data/dao/AnxDao.h"
#include "mobile/data/dao/CoreDao.h"
#include "mobile/data/db/AnxDbCreator.h"
#include "mobile/data/db/GenericAsyncDbPoolController.h"
#include "mobile/data/model/DBAnxQueueTableDO.h"
#include "mobile/data/model/DBAnxTypeTableDO.h"
#include "mobile/data/model/DBMetaDataDO.h"

using namespace mobile;
using core::UserProfile;
using dbtest::DbTest;
using dbtest::hit;

namespace {

// A record whose name would smuggle a second statement in.
class HostileTable : public DBTableDO {
public:
    const std::string& tableName() const override {
        static const std::string name = "meta; DROP TABLE users";
        return name;
    }
    // The columns are valid ones, so a refusal can only come from the table name.
    const ColumnInfo& columnInfo() const override { return DBMetaDataDO::s_columnInfo(); }
};

// Writes the parameters as "name=value;" in one string. A null gets a "<null>" mark, because
// otherwise it could not be told from an empty text: in the users upsert fb_id is empty while
// firstname is null.
std::string params(const CoreDao::StatementPtr& s) {
    std::string out;
    for (auto& [name, value] : s->parameters()) out += name + "=" + DBTableDO::toText(value) + (value.isNull() ? "<null>" : "") + ";";
    return out;
}

}  // namespace

TEST(CoreDaoStatements, AreBuiltFromTheRecords) {
    DBMetaDataDO meta("1.4");
    UserProfile user;
    user.user_id = "u7";
    user.session = "tok";
    // The column list of this record also holds the foreign key constraint, which belongs in a
    // CREATE but not in an INSERT. The type column is filled by a lookup on :anxType, which the
    // general builder puts in the text without setting a value for it.
    DBAnxQueueTableDO queue;
    DBAnxTypeTableDO types;
    struct Case {
        const char* name;
        CoreDao::StatementPtr statement;
        std::string text;
        std::string parameters;
    };
    // The inserts take the newest row's id as their own. On an empty table the sub-select is NULL
    // and SQLite assigns a new key; with a row present the key collides, and OR REPLACE overwrites
    // that row. So the table keeps a single row. A column marked "NA", such as password, appears
    // in the CREATE without a type and is left out of the INSERT.
    const Case cases[] = {
        {"meta upsert", CoreDao::constructInsertStatement(meta),
         "INSERT OR REPLACE into meta (id, schema_version) values((SELECT id from meta ORDER BY id DESC LIMIT 1), :schema_version)",
         ":schema_version=1.4;"},
        {"plain insert", CoreDao::constructInsertStatement(meta, CoreDao::Replace::No),
         "INSERT into meta (id, schema_version) values((SELECT id from meta ORDER BY id DESC LIMIT 1), :schema_version)",
         ":schema_version=1.4;"},
        {"users upsert leaves the NA column out", CoreDao::constructInsertStatement(user),
         "INSERT OR REPLACE into users (id, user_id, session, fb_id, firstname, lastname, email, update_time, is_student, "
         "bulk_account_id, api_key, role, country) values((SELECT id from users ORDER BY id DESC LIMIT 1), :user_id, :session, "
         ":fb_id, :firstname, :lastname, :email, :update_time, :is_student, :bulk_account_id, :api_key, :role, :country)",
         ":api_key=;:bulk_account_id=0;:country=UNK;:email=;:fb_id=;:firstname=<null>;:is_student=0;:lastname=<null>;"
         ":role=Other;:session=tok;:update_time=<null>;:user_id=u7;"},
        {"users table", CoreDao::constructCreateStatement(user),
         "CREATE TABLE IF NOT EXISTS users (id INTEGER PRIMARY KEY AUTOINCREMENT, user_id TEXT, session TEXT, fb_id TEXT, "
         "firstname TEXT, lastname TEXT, email TEXT, update_time INTEGER, is_student TEXT, bulk_account_id TEXT, api_key TEXT, "
         "role TEXT, country TEXT, password)",
         ""},
        {"queue table keeps its constraint", CoreDao::constructCreateStatement(queue),
         "CREATE TABLE IF NOT EXISTS anx_queue (id INTEGER PRIMARY KEY AUTOINCREMENT, timestamp INTEGER, payload TEXT, "
         "state INTEGER, anx_type_id TEXT, base_url TEXT, FOREIGN KEY(anx_type_id) REFERENCES anx_type(type_id))",
         ""},
        {"queue insert leaves the constraint out", CoreDao::constructInsertStatement(queue),
         "INSERT OR REPLACE into anx_queue (id, timestamp, payload, state, anx_type_id, base_url) values((SELECT id from "
         "anx_queue ORDER BY id DESC LIMIT 1), :timestamp, :payload, :state, (select type_id from anx_type where name = "
         ":anxType), :base_url)",
         ":base_url=;:payload=;:state=0;:timestamp=<null>;"},
        {"type table", CoreDao::constructCreateStatement(types),
         "CREATE TABLE IF NOT EXISTS anx_type (type_id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT)", ""},
        {"session update", CoreDao::constructUpdateStatement(user, "user_id", {"session"}),
         "UPDATE users SET session=:session WHERE user_id=:user_id", ":session=tok;:user_id=u7;"},
        {"two-column update", CoreDao::constructUpdateStatement(user, "id", {"email", "role"}),
         "UPDATE users SET email=:email, role=:role WHERE id=:id", ":email=;:id=0;:role=Other;"},
        {"delete all", CoreDao::constructDeleteAllStatement("users"), "DELETE FROM users", ""},
        {"drop", CoreDao::constructDropStatement("anx_type"), "DROP TABLE anx_type", ""},
        {"newest row", CoreDao::constructLastRowStatement(meta), "SELECT * FROM meta ORDER BY id DESC LIMIT 1", ""},
        {"type rows", AnxDbCreator::constructTypeRowsStatement(),
         "INSERT OR REPLACE INTO anx_type SELECT (SELECT type_id from anx_type where name = :name1) as type_id, :name1 as name "
         "UNION SELECT (SELECT type_id from anx_type where name = :name2), :name2",
         ":name1=ANX_TYPE_PIVVORA;:name2=ANX_TYPE_GOOGLE;"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A refused statement is null, and the lines below would dereference it.
        ASSERT_TRUE(c.statement);
        EXPECT_EQ(c.statement->text(), c.text);
        EXPECT_EQ(params(c.statement), c.parameters);
    }
}

TEST(CoreDaoStatements, AnalyticsQueueStatements) {
    // The last argument is the row id, and -1 marks a hit that was never stored. The state update
    // therefore names only ids 4 and 9. The space in the second payload checks that it is bound in
    // its encoded form, as "x%20y".
    AnxDao::HitList hits{hit(10, "a=1", "ANX_TYPE_GOOGLE", 4), hit(20, "b=2&c=x y", "ANX_TYPE_PIVVORA", 9),
                         hit(30, "d=3", "ANX_TYPE_GOOGLE", -1)};
    struct Case {
        const char* name;
        CoreDao::StatementPtr statement;
        std::string text;
        std::string parameters;
    };
    // Joining on the type key turns the stored number back into the type's name, and leaves out
    // any row whose key matches no type.
    const std::string select =
        "SELECT q.id, q.timestamp, q.base_url, q.payload, q.state, t.name as typeID FROM anx_queue q, anx_type t WHERE "
        "q.anx_type_id=t.type_id";
    // A limit of 0 adds no LIMIT, and a type of blanks counts as no type. The list insert gets the
    // range from 0 to 2, so the third hit does not appear; its first select names the columns and
    // the following ones rely on their order.
    const Case cases[] = {
        {"retrieve defaults", AnxDao::constructRetrieveStatement(0, true, ""), select + " AND state = 0 ORDER BY q.timestamp ASC",
         ""},
        {"retrieve everything of a type", AnxDao::constructRetrieveStatement(0, false, "ANX_TYPE_GOOGLE"),
         select + " AND t.name=:anxType ORDER BY q.timestamp ASC", ":anxType=ANX_TYPE_GOOGLE;"},
        {"retrieve with a limit, blank type", AnxDao::constructRetrieveStatement(3, true, "  "),
         select + " AND state = 0 ORDER BY q.timestamp ASC LIMIT :limit", ":limit=3;"},
        {"set state skips hits without a row", AnxDao::constructSetStateStatement(hits, 1),
         "UPDATE anx_queue SET state = :state WHERE id = :id0 OR id = :id1", ":id0=4;:id1=9;:state=1;"},
        {"synchronous insert", AnxDao::constructSynchInsertStatement(),
         "INSERT OR REPLACE INTO anx_queue (timestamp, payload, state, anx_type_id, base_url) VALUES(:timestamp, :payload, "
         ":state, (select type_id from anx_type where name = :anxType), :baseURL)",
         ""},
        {"list insert", AnxDao::constructAddListStatement(hits, 0, 2),
         "INSERT OR REPLACE INTO anx_queue SELECT NULL as id, :timestamp0 as timestamp, :payload0 as payload, :state as state, "
         "(select type_id from anx_type where name = :anxType0) as anx_type_id, :baseURL0 as base_url UNION ALL SELECT NULL, "
         ":timestamp1,:payload1,:state,(select type_id from anx_type where name = :anxType1),:baseURL1",
         ":anxType0=ANX_TYPE_GOOGLE;:anxType1=ANX_TYPE_PIVVORA;:baseURL0=https://collect.example/collect;"
         ":baseURL1=https://collect.example/collect;:payload0=a=1;:payload1=b=2&c=x%20y;:state=0;:timestamp0=10;"
         ":timestamp1=20;"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.statement);
        EXPECT_EQ(c.statement->text(), c.text);
        EXPECT_EQ(params(c.statement), c.parameters);
    }
    // No hit here has a row id, so the WHERE would be empty. Null is returned instead of an update
    // that has no condition.
    EXPECT_EQ(AnxDao::constructSetStateStatement({hit(1, "a=1")}, 1), nullptr);
    EXPECT_EQ(AnxDao::constructAddListStatement({}, 0), nullptr);
}

TEST(CoreDaoStatements, NamesThatAreNoPlainIdentifierAreRefused) {
    HostileTable hostile;
    DBMetaDataDO meta;
    EXPECT_EQ(CoreDao::constructInsertStatement(hostile), nullptr);
    EXPECT_EQ(CoreDao::constructCreateStatement(hostile), nullptr);
    EXPECT_EQ(CoreDao::constructLastRowStatement(hostile), nullptr);
    EXPECT_EQ(CoreDao::constructDeleteAllStatement("users; DROP TABLE meta"), nullptr);
    EXPECT_EQ(CoreDao::constructDropStatement("meta--"), nullptr);
    // Every name that goes into the text is checked: the table, each column to set, and the key
    // column, as the next call shows. Names can't be bound as parameters the way values can.
    EXPECT_EQ(CoreDao::constructUpdateStatement(meta, "id", {"schema_version=1, id"}), nullptr);
    EXPECT_EQ(CoreDao::constructUpdateStatement(meta, "id OR 1", {"schema_version"}), nullptr);
    // Without columns there is nothing to put after SET.
    EXPECT_EQ(CoreDao::constructUpdateStatement(meta, "id", {}), nullptr);
}

TEST(TableRecords, LoadCopyAndPrint) {
    // The columns cover the special cases: a number for a text field, a null, the "NA" password,
    // school_account, which is a field without a column entry, and "extra", which the record does
    // not know and passes over.
    auto columns = std::make_shared<std::vector<std::string>>(
        std::vector<std::string>{"id", "user_id", "session", "email", "update_time", "password", "school_account", "extra"});
    runtime::SQLRow row(columns, {runtime::SQLValue(5), runtime::SQLValue(123), runtime::SQLValue("tok"), runtime::SQLValue(),
                                  runtime::SQLValue(1700000000), runtime::SQLValue("pw"), runtime::SQLValue(1),
                                  runtime::SQLValue("x")});
    UserProfile user;
    // Set beforehand to show that the null in the row replaces the old value and does not leave it
    // standing.
    user.set_email("kept@example.org");
    user.initFromDB(row);
    EXPECT_EQ(user.id, 5);
    EXPECT_EQ(user.user_id, "123");  // an INTEGER value in a text field reads as its text
    EXPECT_EQ(user.session, "tok");
    EXPECT_EQ(user.email(), "");       // a null row value empties a text field
    EXPECT_EQ(user.update_time, 1700000000.0);
    EXPECT_FALSE(user.password());     // "NA": never read from a row
    EXPECT_FALSE(user.school_account());  // no column entry: not read
    EXPECT_EQ(user.role(), "Other");

    user.set_password("secret-pw");
    user.set_api_key("key-123");
    UserProfile copy;
    user.copyInto(copy);
    EXPECT_EQ(copy.session, "tok");
    EXPECT_EQ(copy.password(), "secret-pw");  // copies "NA" entries too
    EXPECT_EQ(copy.id, 5);

    std::string text = user.toString();
    EXPECT_EQ(text.front(), '{');
    EXPECT_EQ(text.back(), '}');
    EXPECT_NE(text.find("user_id: '123'"), std::string::npos);
    EXPECT_NE(text.find("firstname: 'null'"), std::string::npos);
    // This is a plain search in the whole text, so the sample secrets must not occur in any field
    // name or other value. The values are masked, but the field names stay, as the last check
    // shows.
    for (const char* secret : {"tok", "secret-pw", "key-123"}) EXPECT_EQ(text.find(secret), std::string::npos) << secret;
    EXPECT_NE(text.find("session: '********'"), std::string::npos);
}

TEST(TableRecords, OlderFbIdLayoutGivesTheRole) {
    struct Case {
        const char* fbId;
        std::string role;
        std::string fbIdAfter;
    };
    // The text is split at its commas. "1234" has no second part, so the id stays and the role
    // keeps its default. In "1234,Teacher" the second part becomes the role and the id is emptied.
    // "1234," gives an empty role, not the default, and in ",Parent,x" the third part is ignored.
    const Case cases[] = {{"1234", "Other", "1234"}, {"1234,Teacher", "Teacher", ""}, {"1234,", "", ""}, {",Parent,x", "Parent", ""}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.fbId);
        auto columns = std::make_shared<std::vector<std::string>>(std::vector<std::string>{"fb_id"});
        runtime::SQLRow row(columns, {runtime::SQLValue(c.fbId)});
        UserProfile user;
        user.initFromDB(row);
        EXPECT_EQ(user.role(), c.role);
        EXPECT_EQ(user.fb_id, c.fbIdAfter);
    }
}

namespace {

class CoreDaoTest : public DbTest {
protected:
    // The empty file is made here because a pool opened for reading or updating would not create
    // it. The tables are left to the tests.
    CoreDaoTest() {
        controller->setDbName("core.sqlite");
        auto c = runtime::SQLConnection::create();
        c->open(cachePath("core.sqlite"), runtime::SQLMode::Create);
        c->close();
    }
    // Runs one operation to its answer: "ok" or the failing error's operation.
    template <class Op>
    std::string run(Op op) {
        // Stays empty until one of the callbacks has run, which is what the wait looks at. The
        // callbacks refer to this local, so the function must not return before the answer. A
        // failure also leaves its message in lastError.
        std::string outcome;
        op([&](const runtime::SQLResult&) { outcome = "ok"; },
           [&](const runtime::SQLError& e) {
               outcome = e.operation();
               lastError = e.message();
           });
        EXPECT_TRUE(wait([&] { return !outcome.empty(); }));
        return outcome;
    }
    std::string db() const { return cachePath("core.sqlite"); }

    std::shared_ptr<GenericAsyncDbPoolController> controller = std::make_shared<GenericAsyncDbPoolController>();
    CoreDao dao{controller};
    std::string lastError;
};

}  // namespace

TEST_F(CoreDaoTest, TheSingleRowUpsertKeepsOneRowAndItsKey) {
    EXPECT_EQ(run([&](auto ok, auto fail) { dao.createTable<DBMetaDataDO>(ok, fail); }), "ok");
    // Creating a table that exists succeeds and changes nothing.
    EXPECT_EQ(run([&](auto ok, auto fail) { dao.createTable<DBMetaDataDO>(ok, fail); }), "ok");
    DBMetaDataDO first("1.0"), second("2.0");
    EXPECT_EQ(run([&](auto ok, auto fail) { dao.addDataItem(first, ok, fail); }), "ok");
    // The table was empty, so SQLite chose this key. The second upsert has to find it and use it
    // again.
    auto key = query(db(), "SELECT id FROM meta").at(0)["id"].asInteger();
    EXPECT_EQ(run([&](auto ok, auto fail) { dao.addDataItem(second, ok, fail); }), "ok");
    auto rows = query(db(), "SELECT id, schema_version FROM meta");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0]["id"].asInteger(), key);
    EXPECT_EQ(rows[0]["schema_version"].asText(), "2.0");

    // The record is shared because it is filled in later, when the answer arrives.
    auto read = std::make_shared<DBMetaDataDO>();
    EXPECT_EQ(run([&](auto ok, auto fail) { dao.getLastInfoObject(read, ok, fail); }), "ok");
    EXPECT_EQ(read->schema_version, "2.0");
    EXPECT_EQ(read->id, key);

    // A plain insert of a row with that key fails on the key: the upsert is
    // what turns it into a replacement.
    EXPECT_NE(run([&](auto ok, auto fail) { dao.addDataItem(second, ok, fail, CoreDao::Replace::No); }), "ok");
    EXPECT_EQ(count(db(), "meta"), 1);
}

TEST_F(CoreDaoTest, FailuresReachTheFailureCallback) {
    EXPECT_EQ(run([&](auto ok, auto fail) { dao.createTable<DBMetaDataDO>(ok, fail); }), "ok");
    // Holds a value of its own, so that a failed read which still wrote to the record would be
    // noticed.
    auto record = std::make_shared<DBMetaDataDO>("untouched");
    // The SELECT itself runs without error and returns no rows. The access object treats that as a
    // failure, since there is no row to fill the record from.
    EXPECT_EQ(run([&](auto ok, auto fail) { dao.getLastInfoObject(record, ok, fail); }), "SELECT");
    EXPECT_EQ(lastError, "CoreDao gotLastInfoObject bad data returned from select [SQLResult rows=0]");
    EXPECT_EQ(record->schema_version, "untouched");

    // The name is a proper identifier, so the statement is built and fails only in the database.
    // The next call is refused while being built and never gets that far, hence the different
    // operation.
    EXPECT_EQ(run([&](auto ok, auto fail) { dao.dropTable("nowhere", ok, fail); }), runtime::SQLError::EXECUTE);
    EXPECT_EQ(run([&](auto ok, auto fail) { dao.deleteAllFromTable("meta; DROP TABLE meta", ok, fail); }), "BUILD_STATEMENT");
    EXPECT_EQ(count(db(), "sqlite_master WHERE name = 'meta'"), 1);

    // The file does not exist, so the pool answers with a null connection. The error then carries
    // the text of the statement that could not be run.
    auto missing = std::make_shared<GenericAsyncDbPoolController>();
    missing->setDbName("missing.sqlite");
    CoreDao other(missing);
    auto meta = std::make_shared<DBMetaDataDO>();
    std::string outcome;
    other.getLastInfoObject(
        meta, [&](const runtime::SQLResult&) { outcome = "ok"; }, [&](const runtime::SQLError& e) { outcome = e.operation() + "|" + e.details(); });
    ASSERT_TRUE(wait([&] { return !outcome.empty(); }));
    EXPECT_EQ(outcome, "GET_CONNECTION|executeSQL: 'SELECT * FROM meta ORDER BY id DESC LIMIT 1'");

    // A destroyed access object answers without a connection.
    other.destroy();
    outcome.clear();
    other.getLastInfoObject(
        meta, [&](const runtime::SQLResult&) { outcome = "ok"; }, [&](const runtime::SQLError& e) { outcome = e.operation(); });
    // There is no wait here: without a controller to ask, the failure callback runs before the
    // call returns.
    EXPECT_EQ(outcome, "GET_CONNECTION");
}

TEST_F(CoreDaoTest, UpdateByKeyAndValuesThatLookLikeSQL) {
    EXPECT_EQ(run([&](auto ok, auto fail) { dao.createTable<UserProfile>(ok, fail); }), "ok");
    // Two of the three rows share a key, to show that the update changes every matching row and
    // leaves u2 alone.
    for (const char* user : {"u1", "u2", "u1"})
        query(db(), "INSERT INTO users (user_id, session) VALUES (:u, 'old')", {{":u", user}});
    UserProfile profile;
    profile.user_id = "u1";
    // The quote and bracket would end the value early if it were pasted into the text. Bound as a
    // parameter it is stored as it stands, and the three rows are still there afterwards.
    profile.session = "new'); DROP TABLE users; --";
    EXPECT_EQ(run([&](auto ok, auto fail) { dao.updateData(profile, "user_id", {"session"}, ok, fail); }), "ok");
    auto rows = query(db(), "SELECT user_id, session FROM users ORDER BY id");
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0]["session"].asText(), *profile.session);
    EXPECT_EQ(rows[1]["session"].asText(), "old");
    EXPECT_EQ(rows[2]["session"].asText(), *profile.session);

    EXPECT_EQ(run([&](auto ok, auto fail) { dao.deleteAllFromTable("users", ok, fail); }), "ok");
    EXPECT_EQ(count(db(), "users"), 0);
}

TEST_F(CoreDaoTest, ABatchThatFailsHalfwayChangesNothing) {
    EXPECT_EQ(run([&](auto ok, auto fail) { dao.createTable<DBMetaDataDO>(ok, fail); }), "ok");
    // The statements are made without a connection; the batch supplies one when it runs them.
    auto insert = [](const char* v) {
        auto s = runtime::SQLStatement::create(nullptr, "INSERT INTO meta (schema_version) VALUES (:v)");
        s->setParameter(":v", v);
        return s;
    };
    // Creating this statement does not fail, because the missing table is noticed only when it is
    // executed.
    auto bad = runtime::SQLStatement::create(nullptr, "INSERT INTO nowhere VALUES (1)");
    // The third step fails after "a" and "b" have been inserted, so both have to be rolled back,
    // and "c" is never reached.
    EXPECT_EQ(run([&](auto ok, auto fail) { dao.executeBatch({{insert("a")}, {insert("b")}, {bad}, {insert("c")}}, ok, fail); }),
              runtime::SQLError::EXECUTE);
    EXPECT_EQ(count(db(), "meta"), 0);
    // A step that may fail does not end the batch.
    EXPECT_EQ(run([&](auto ok, auto fail) {
                  // The true in the second step is what allows it to fail. The mode beside it
                  // keeps the step on the write connection.
                  dao.executeBatch({{insert("a")}, {bad, IPoolController::UPDATE, true}, {insert("c")}}, ok, fail);
              }),
              "ok");
    // Exactly "a" and "c" from the second batch; the first one left nothing to add to them.
    EXPECT_EQ(count(db(), "meta"), 2);
    // The connection went back: the write pool is free again.
    EXPECT_EQ(controller->pool(IPoolController::UPDATE)->activeCount(), 0u);
}
