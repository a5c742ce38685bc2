/*
 * Runs DbCreator and UserDao against a real SQLite file in a temporary folder and checks what ends
 * up on disk. A test prepares the file (absent, in an earlier layout, damaged, or with loose
 * permissions), runs the asynchronous creation step on the loop until its callback answers, and
 * reads the result back over separate synchronous connections. Profiles reach the users table by
 * two routes that have to agree on a single row: the creator's own step, and bus events that
 * UserDao answers. The connection pool is a singleton, so a test that replaces the file or wants a
 * fresh start ends the old pool first.
 */
#include <sys/stat.h>

#include <fstream>

#include "DbTestSupport.h"
#include "core/events/DBEvents.h"
#include "core/models/data/UserProfile.h"
#include "core/models/data/UserDao.h"
#include "core/models/data/DbCreator.h"
#include "support/LogCapture.h"

using namespace mobile;
using core::DbCreator;
using core::UserDao;
using core::UserProfile;
using dbtest::DbTest;

namespace {

// Adds to the shared fixture a blocking form of the creation step and a builder for databases of
// other schema versions.
class MainDbTest : public DbTest {
protected:
    // Turns the callback into a return value by running the loop until it fires. A callback that
    // never comes is recorded as a failure and also returned as false, so an ASSERT_TRUE around
    // the call stops the test there.
    bool create(DbCreator& creator) {
        std::optional<bool> result;
        creator.createDatabase([&](bool ok) { result = ok; });
        EXPECT_TRUE(wait([&] { return result.has_value(); }));
        return result.value_or(false);
    }
    bool create() {
        DbCreator creator;
        return create(creator);
    }
    std::vector<std::string> userColumns() {
        std::vector<std::string> names;
        for (auto& row : query(mainDb(), "PRAGMA table_info(users)")) names.push_back(row["name"].asText());
        return names;
    }
    // A main database as an earlier build left it: meta with `version` (none
    // for an empty meta table) and one user. The old layout lacks columns of
    // this build; both layouts carry a column this build does not know.
    void storeEarlierDatabase(const std::optional<std::string>& version, bool oldLayout) {
        auto c = runtime::SQLConnection::create();
        c->open(mainDb(), runtime::SQLMode::Create);
        auto exec = [&](const std::string& text, runtime::SQLParameters p = {}) {
            auto s = runtime::SQLStatement::create(c, text);
            s->parameters() = std::move(p);
            s->execute();
        };
        exec("CREATE TABLE meta (id INTEGER PRIMARY KEY AUTOINCREMENT, schema_version TEXT)");
        // No version and an empty version are different inputs: nullopt leaves meta without a row,
        // while "" stores a row with empty text.
        if (version) exec("INSERT INTO meta (schema_version) VALUES (:v)", {{":v", *version}});
        if (oldLayout)
            exec("CREATE TABLE users (id INTEGER PRIMARY KEY AUTOINCREMENT, user_id TEXT, session TEXT, fb_id TEXT, email TEXT, "
                 "api_key TEXT, legacy_marker TEXT)");
        else
            exec("CREATE TABLE users (id INTEGER PRIMARY KEY AUTOINCREMENT, user_id TEXT, session TEXT, fb_id TEXT, firstname "
                 "TEXT, lastname TEXT, email TEXT, update_time INTEGER, is_student TEXT, bulk_account_id TEXT, api_key TEXT, role "
                 "TEXT, country TEXT, password, legacy_marker TEXT)");
        // The insert names only columns that both layouts have. The id is set to 7 so a test can
        // recognise the untouched row later, and fb_id holds the older "id,role" form: from
        // '99,Parent' the tests expect the role Parent and an empty fb_id.
        exec("INSERT INTO users (id, user_id, session, fb_id, email, api_key, legacy_marker) VALUES "
             "(7, 'u42', 's-tok', '99,Parent', 'kid@example.org', 'k-1', 'm')");
        // Closed before a creator runs, so this connection holds no lock on the file while the
        // upgrade writes.
        c->close();
    }
};

}  // namespace

TEST_F(MainDbTest, FirstLaunchWritesAnEmptyUserAndTheVersion) {
    DbCreator creator;
    ASSERT_TRUE(create(creator));
    // The outcome describes the file as it was found, before the step made it, hence Missing after
    // a successful creation.
    EXPECT_EQ(creator.fileCheck(), DbFileCheck::Outcome::Missing);
    auto users = query(mainDb(), "SELECT * FROM users");
    ASSERT_EQ(users.size(), 1u);
    EXPECT_TRUE(users[0]["user_id"].isNull());
    EXPECT_EQ(users[0]["role"].asText(), "Other");
    EXPECT_EQ(users[0]["country"].asText(), "UNK");
    EXPECT_EQ(users[0]["bulk_account_id"].asText(), "0");
    EXPECT_TRUE(users[0]["password"].isNull());
    auto meta = query(mainDb(), "SELECT schema_version FROM meta");
    ASSERT_EQ(meta.size(), 1u);
    EXPECT_EQ(meta[0]["schema_version"].asText(), "1.4");

    struct stat st {};
    ASSERT_EQ(::stat(mainDb().c_str(), &st), 0);
    // The mask drops the file type bits of st_mode and leaves the permissions to compare.
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    // Every start rewrites both rows; they stay single.
    ASSERT_TRUE(create());
    EXPECT_EQ(count(mainDb(), "users"), 1);
    EXPECT_EQ(count(mainDb(), "meta"), 1);
}

TEST_F(MainDbTest, AnUpgradeRebuildsUsersAndKeepsTheUser) {
    struct Case {
        const char* name;
        std::optional<std::string> stored;
        bool oldLayout;
        bool upgraded;
    };
    // The stored version is compared by value, not as text: "1.4.0" counts as 1.4 and leaves the
    // table alone. A difference in either direction rebuilds it, so 1.5 is handled like 1.3. A
    // missing or empty version is taken as the current one.
    const Case cases[] = {
        {"1.3", "1.3", true, true},
        {"1.5", "1.5", true, true},
        {"1.4.0 is 1.4", "1.4.0", false, false},
        {"an empty meta table is 1.4", std::nullopt, false, false},
        {"an empty version is 1.4", "", false, false},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case opens its own pool.
        testsupport::AttachedSince eachCase;
        // The builder uses plain CREATE TABLE statements, which would fail on the tables of the
        // previous case.
        std::filesystem::remove(mainDb());
        storeEarlierDatabase(c.stored, c.oldLayout);
        testsupport::LogCapture logs;
        ASSERT_TRUE(create());
        auto columns = userColumns();
        // The marker column tells a rebuilt table from a kept one, since the creator's own layout
        // does not have it.
        bool markerLeft = std::find(columns.begin(), columns.end(), "legacy_marker") != columns.end();
        EXPECT_EQ(markerLeft, !c.upgraded);
        EXPECT_EQ(logs.contains("upgrading the database from schema"), c.upgraded);
        if (c.upgraded) {
            EXPECT_EQ(columns, (std::vector<std::string>{"id", "user_id", "session", "fb_id", "firstname", "lastname", "email",
                                                         "update_time", "is_student", "bulk_account_id", "api_key", "role",
                                                         "country", "password"}));
        }
        // These values must hold with and without a rebuild; the role is taken out of fb_id even
        // where the version is current.
        auto users = query(mainDb(), "SELECT * FROM users");
        ASSERT_EQ(users.size(), 1u);
        EXPECT_EQ(users[0]["user_id"].asText(), "u42");
        EXPECT_EQ(users[0]["session"].asText(), "s-tok");
        EXPECT_EQ(users[0]["email"].asText(), "kid@example.org");
        EXPECT_EQ(users[0]["api_key"].asText(), "k-1");
        // The older fb_id layout became the role.
        EXPECT_EQ(users[0]["role"].asText(), "Parent");
        EXPECT_EQ(users[0]["fb_id"].asText(), "");
        auto meta = query(mainDb(), "SELECT schema_version FROM meta");
        ASSERT_EQ(meta.size(), 1u);
        EXPECT_EQ(meta[0]["schema_version"].asText(), "1.4");
    }
}

// RAISE(ABORT) undoes just the statement that fired the trigger. The old layout can therefore come
// back only if the creator rolls back the whole upgrade, including the rebuild of users that went
// before.
TEST_F(MainDbTest, AnUpgradeThatFailsMidwayLeavesTheOldDatabase) {
    storeEarlierDatabase("1.3", true);
    // The last step of the upgrade, the version write, is refused.
    query(mainDb(), "CREATE TRIGGER no_version BEFORE INSERT ON meta BEGIN SELECT RAISE(ABORT, 'refused by the test'); END");
    testsupport::LogCapture logs;
    EXPECT_FALSE(create());
    EXPECT_TRUE(logs.contains("[ DbCreator ] the upgrade failed"));
    auto columns = userColumns();
    EXPECT_NE(std::find(columns.begin(), columns.end(), "legacy_marker"), columns.end());
    auto users = query(mainDb(), "SELECT id, user_id FROM users");
    ASSERT_EQ(users.size(), 1u);
    // Key 7 is the one the builder stored, so this is the original row and not a copy written
    // under a new key.
    EXPECT_EQ(users[0]["id"].asInteger(), 7);
    EXPECT_EQ(users[0]["user_id"].asText(), "u42");
    EXPECT_EQ(query(mainDb(), "SELECT schema_version FROM meta").at(0)["schema_version"].asText(), "1.3");

    // Once the obstacle is gone the next start upgrades.
    query(mainDb(), "DROP TRIGGER no_version");
    ASSERT_TRUE(create());
    EXPECT_EQ(query(mainDb(), "SELECT user_id FROM users").at(0)["user_id"].asText(), "u42");
    EXPECT_EQ(query(mainDb(), "SELECT schema_version FROM meta").at(0)["schema_version"].asText(), "1.4");
}

TEST_F(MainDbTest, TheUserSourceIsAskedBeforeTheTableIsTouched) {
    storeEarlierDatabase("1.3", true);
    bool tableWasThere = false;
    auto current = std::make_shared<UserProfile>();
    current->user_id = "fresh";
    current->session = "verified";
    DbCreator::UserSource source;
    source.getLastKnownUser = [&](std::function<void(std::shared_ptr<UserProfile>)> done) {
        // Selecting legacy_marker works only while the old table still stands, so a row here
        // proves the source was asked before the rebuild.
        tableWasThere = !query(mainDb(), "SELECT legacy_marker FROM users").empty();
        UserDao reader;
        // The stored user is read through the asynchronous UserDao while the creator waits for
        // done. The upgrade must not hold up that read, or the step would never finish. The
        // callback keeps its own copy of done because the answer can arrive after this lambda has
        // returned.
        reader.getLastUserProfile([done](std::shared_ptr<UserProfile> stored) {
            EXPECT_TRUE(stored);
            if (stored) {
                EXPECT_EQ(stored->user_id, "u42");
            }
            done(stored);
        });
    };
    // This profile, not the one handed to done, is what the step has to write: the row ends as
    // "fresh" although the stored user was "u42".
    source.userProfile = [&] { return current; };
    DbCreator creator(AsynchPoolController::getInstance(), source);
    ASSERT_TRUE(create(creator));
    EXPECT_TRUE(tableWasThere);
    auto users = query(mainDb(), "SELECT user_id, session FROM users");
    ASSERT_EQ(users.size(), 1u);
    EXPECT_EQ(users[0]["user_id"].asText(), "fresh");
    EXPECT_EQ(users[0]["session"].asText(), "verified");
}

TEST_F(MainDbTest, ASignInThatAnswersDuringTheStepKeepsItsRow) {
    std::vector<std::string> events;
    // The name is captured by value because the loop variable moves on; events is shared by both
    // listeners, so the vector shows the order and number of answers.
    for (const char* name : {core::DBEvents::USER_UPDATED_DB, core::DBEvents::INSERT_ERROR})
        core::CoreEventDispatcher::addEventListener(name, runtime::Listener::lambda([&events, name](runtime::Event&) { events.push_back(name); }));
    testsupport::LogCapture log;
    UserDao dao;
    auto current = std::make_shared<UserProfile>();
    DbCreator::UserSource source;
    source.getLastKnownUser = [&](std::function<void(std::shared_ptr<UserProfile>)> done) {
        // The creator gets its answer first, with no known user, and the sign-in follows within
        // the same call. The step's write and the bus write are then both under way.
        done(nullptr);
        // The anonymous session answers while the step runs: the user
        // singleton's profile is replaced and written.
        auto signedIn = std::make_shared<UserProfile>();
        signedIn->user_id = "1002";
        signedIn->session = "s-77";
        // Replaced before the event goes out, so a creator that asks for the profile from now on
        // gets the signed-in user and cannot put the earlier empty one over the row.
        current = signedIn;
        core::GenericDataEvent e(core::DBEvents::ADD_USER_TO_DB);
        e.refs.set("userProfile", signedIn);
        core::CoreEventDispatcher::dispatchEvent(e);
    };
    source.userProfile = [&] { return current; };
    DbCreator creator(AsynchPoolController::getInstance(), source);
    ASSERT_TRUE(create(creator));
    ASSERT_TRUE(wait([&] { return !events.empty(); }));
    // Comparing the whole vector rules out an INSERT_ERROR beside the update as well as a second
    // update.
    EXPECT_EQ(events, std::vector<std::string>{core::DBEvents::USER_UPDATED_DB});
    EXPECT_FALSE(log.contains("writing the user failed"));
    auto users = query(mainDb(), "SELECT user_id, session FROM users");
    ASSERT_EQ(users.size(), 1u);
    EXPECT_EQ(users[0]["user_id"].asText(), "1002");
    EXPECT_EQ(users[0]["session"].asText(), "s-77");
    dao.destroy();
}

TEST_F(MainDbTest, TheBusWritesTheUserAsTheOneRow) {
    std::vector<std::string> events;
    for (const char* name : {core::DBEvents::USER_UPDATED_DB, core::DBEvents::INSERT_ERROR})
        core::CoreEventDispatcher::addEventListener(name, runtime::Listener::lambda([&events, name](runtime::Event&) { events.push_back(name); }));
    UserDao dao;
    // With a null profile the event still goes out but carries no "userProfile" reference, which
    // is the refused request tested further down.
    auto send = [](std::shared_ptr<UserProfile> profile) {
        core::GenericDataEvent e(core::DBEvents::ADD_USER_TO_DB);
        if (profile) e.refs.set("userProfile", profile);
        core::CoreEventDispatcher::dispatchEvent(e);
    };
    auto profile = std::make_shared<UserProfile>();
    profile->user_id = "u1";

    // A sign-in that answers before the database step: the write makes the
    // table, and the step then keeps that user.
    send(profile);
    ASSERT_TRUE(wait([&] { return events.size() == 1; }));
    EXPECT_EQ(events.back(), core::DBEvents::USER_UPDATED_DB);
    ASSERT_TRUE(create());
    EXPECT_EQ(query(mainDb(), "SELECT user_id FROM users").at(0)["user_id"].asText(), "u1");
    send(profile);
    ASSERT_TRUE(wait([&] { return events.size() == 2; }));
    // The key is remembered to show that writing another user changes the row in place: u2 must
    // appear under the same id that u1 had.
    auto key = query(mainDb(), "SELECT id FROM users").at(0)["id"].asInteger();
    auto second = std::make_shared<UserProfile>();
    second->user_id = "u2";
    send(second);
    ASSERT_TRUE(wait([&] { return events.size() == 3; }));
    EXPECT_EQ(events[1], core::DBEvents::USER_UPDATED_DB);
    EXPECT_EQ(events[2], core::DBEvents::USER_UPDATED_DB);
    auto rows = query(mainDb(), "SELECT id, user_id FROM users");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0]["id"].asInteger(), key);
    EXPECT_EQ(rows[0]["user_id"].asText(), "u2");

    // A request without a record is refused.
    send(nullptr);
    // Checked without running the loop, so the refusal has to be dispatched during send itself. It
    // is the fourth event, which is why the write after the logout waits for five.
    EXPECT_EQ(events.back(), core::DBEvents::INSERT_ERROR);

    // Logout empties the table; the next write makes a row with a new key.
    dao.deleteAllUsers();
    // The optional separates "not answered yet" from "answered with no user"; a bare pointer would
    // be null in both cases.
    std::optional<std::shared_ptr<UserProfile>> last;
    ASSERT_TRUE(wait([&] { return count(mainDb(), "users") == 0; }));
    dao.getLastUserProfile([&](std::shared_ptr<UserProfile> p) { last = p; });
    ASSERT_TRUE(wait([&] { return last.has_value(); }));
    EXPECT_EQ(*last, nullptr);
    send(profile);
    ASSERT_TRUE(wait([&] { return events.size() == 5; }));
    EXPECT_GT(query(mainDb(), "SELECT id FROM users").at(0)["id"].asInteger(), key);

    // The session update reaches the rows of that user only.
    profile->session = "renewed";
    dao.setSession(*profile);
    // The test waits on the stored value here, polling the column until it is no longer null.
    ASSERT_TRUE(wait([&] { return !query(mainDb(), "SELECT session FROM users").at(0)["session"].isNull(); }));
    EXPECT_EQ(query(mainDb(), "SELECT session FROM users").at(0)["session"].asText(), "renewed");

    dao.destroy();
    // After destroy the dao must be off the bus, or a later event would still reach it.
    EXPECT_FALSE(core::CoreEventDispatcher::hasEventListener(core::DBEvents::ADD_USER_TO_DB));
}

TEST_F(MainDbTest, ADamagedOrForeignFileIsMovedAsideAndReplaced) {
    struct Case {
        const char* name;
        // Receives the database path, where no file exists yet, and leaves a file there that must
        // not pass the check.
        std::function<void(const std::string&)> damage;
    };
    const Case cases[] = {
        {"not a database",
         [](const std::string& path) { std::ofstream(path) << "these are the notes of another program\n"; }},
        {"damaged pages",
         [](const std::string& path) {
             {
                 // The block ends the connection before the raw write below, so nothing is still
                 // to be flushed over the junk.
                 auto c = runtime::SQLConnection::create();
                 c->open(path, runtime::SQLMode::Create);
                 auto s = runtime::SQLStatement::create(c, "CREATE TABLE big (v TEXT)");
                 s->execute();
                 s = runtime::SQLStatement::create(c, "INSERT INTO big VALUES (:v)");
                 c->begin();
                 // 200 rows of 500 bytes make about 100,000 bytes of text, enough to spread the
                 // table over many pages. One transaction around them saves a commit per row.
                 for (int i = 0; i < 200; ++i) {
                     s->setParameter(":v", std::string(500, static_cast<char>('a' + i % 26)));
                     s->execute();
                 }
                 c->commit();
                 c->close();
             }
             // Opening for both reading and writing keeps the existing contents; output alone
             // would truncate the file.
             std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
             // The write covers bytes 4112 to 7111. The SQLite header at the start of the file
             // stays intact, so the file still looks like a database and the damage shows only
             // when its pages are examined.
             f.seekp(4096 + 16);
             std::string junk(3000, '\x55');
             f.write(junk.data(), static_cast<std::streamsize>(junk.size()));
         }},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case opens its own pool.
        testsupport::AttachedSince eachCase;
        std::filesystem::remove(mainDb());
        c.damage(mainDb());
        // Taken before the creator runs, to show later that the file set aside is the whole
        // damaged one and not a shortened copy.
        auto before = std::filesystem::file_size(mainDb());
        testsupport::LogCapture logs;
        DbCreator creator;
        ASSERT_TRUE(create(creator));
        EXPECT_EQ(creator.fileCheck(), DbFileCheck::Outcome::Replaced);
        EXPECT_TRUE(logs.contains("[ DbCreator ] the database pvrDb.sqlite is damaged or not a database"));
        ASSERT_TRUE(std::filesystem::exists(mainDb() + ".damaged"));
        // The copy set aside by the first case is still there during the second, so the new one
        // has to take its place for the sizes to match.
        EXPECT_EQ(std::filesystem::file_size(mainDb() + ".damaged"), before);
        struct stat st {};
        ASSERT_EQ(::stat((mainDb() + ".damaged").c_str(), &st), 0);
        // The file set aside may hold user data too, so it gets the same owner-only mode as the
        // live database.
        EXPECT_EQ(st.st_mode & 0777, 0600u);
        EXPECT_EQ(count(mainDb(), "users"), 1);
        EXPECT_EQ(query(mainDb(), "PRAGMA integrity_check").at(0).at(0).asText(), "ok");
    }
}

TEST_F(MainDbTest, AnExistingFileIsMadeOwnerOnly) {
    ASSERT_TRUE(create());
    ::chmod(mainDb().c_str(), 0644);
    // Ends the pool of the first creation, so the second creator starts on the existing file as a
    // new launch would.
    AsynchPoolController::destroySingleton();
    DbCreator creator;
    ASSERT_TRUE(create(creator));
    // Sound means the file was accepted and kept; the mode is corrected on it without replacing
    // the database.
    EXPECT_EQ(creator.fileCheck(), DbFileCheck::Outcome::Sound);
    struct stat st {};
    ASSERT_EQ(::stat(mainDb().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}
