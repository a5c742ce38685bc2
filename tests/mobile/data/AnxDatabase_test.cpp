/*
 * Runs the analytics hit queue against SQLite files on disk: creating and upgrading the database,
 * storing hits, reading them back, moving them through their states, and coping with a refused
 * insert, a held lock or a damaged file. A test first calls create(), then works through AnxDao,
 * whose asynchronous answers the fixture's helpers wait for. The results are checked with direct
 * queries on the same file, so a mistake in the access object can't hide itself. The last tests
 * look at single queue items, without a database.
 */
#include <sys/stat.h>

#include <fstream>
#include <functional>

#include "DbTestSupport.h"
#include "core/anx/AnxQueueState.h"
#include "core/anx/AnxUtil.h"
#include "mobile/data/dao/AnxDao.h"
#include "mobile/data/db/AnxDbCreator.h"
#include "support/LogCapture.h"

using namespace mobile;
using core::AnxQueueState;
using dbtest::DbTest;
using dbtest::hit;

namespace {

class AnxDbTest : public DbTest {
protected:
    // Returns the creator's answer. With no answer in time the expectation fails and the result is
    // false, so callers can simply assert on it.
    bool create() {
        AnxDbCreator creator;
        std::optional<bool> result;
        creator.createDatabase([&](bool ok) { result = ok; });
        EXPECT_TRUE(wait([&] { return result.has_value(); }));
        return result.value_or(false);
    }
    // The outer optional tells whether an answer came, the inner one is the answer itself, which
    // may be null. A timeout and a null answer both end as nullopt. The defaults ask for idle hits
    // of all types, without a limit.
    std::optional<AnxDao::ItemList> retrieve(int numItems = 0, bool filter = true, const std::string& type = "") {
        std::optional<std::optional<AnxDao::ItemList>> out;
        AnxDao().retrieveFromQueue([&](std::optional<AnxDao::ItemList> items) { out = std::move(items); }, numItems, filter, type);
        EXPECT_TRUE(wait([&] { return out.has_value(); }));
        return out.value_or(std::nullopt);
    }
    // Runs one operation that reports a bool: op gets a new AnxDao and the callback to pass on,
    // and the callback's value is returned once it has arrived.
    template <class Op>
    bool answer(Op op) {
        std::optional<bool> out;
        op(AnxDao(), [&](bool ok) { out = ok; });
        EXPECT_TRUE(wait([&] { return out.has_value(); }));
        return out.value_or(false);
    }
    // An absent list gives an empty vector just as an empty list does, so a test that expects no
    // rows has to check the optional first.
    std::vector<std::string> payloads(const std::optional<AnxDao::ItemList>& items) {
        std::vector<std::string> out;
        if (items)
            for (auto& i : *items) out.push_back(i->payLoad().toString());
        return out;
    }
    // Ordered by id, so position i is the i-th hit still stored; a pruned row drops out and the
    // later ones move up.
    std::vector<std::int64_t> states() {
        std::vector<std::int64_t> out;
        for (auto& row : query(anxDb(), "SELECT state FROM anx_queue ORDER BY id")) out.push_back(row["state"].asInteger());
        return out;
    }
    // Makes inserts fail for any hit whose payload holds "boom".
    void armTrigger() {
        // RAISE(ABORT) undoes only the statement that fired the trigger and leaves the transaction
        // open. Rows from earlier statements go away only if the code under test rolls back.
        query(anxDb(),
              "CREATE TRIGGER boom BEFORE INSERT ON anx_queue WHEN NEW.payload LIKE '%boom%' "
              "BEGIN SELECT RAISE(ABORT, 'refused by the test'); END");
    }
};

}  // namespace

TEST_F(AnxDbTest, CreationMakesTheFolderTheTablesAndTwoTypeRows) {
    ASSERT_FALSE(std::filesystem::exists(cachePath("data")));
    ASSERT_TRUE(create());
    struct stat st {};
    ASSERT_EQ(::stat(cachePath("data").c_str(), &st), 0);
    // The mask strips the file type bits from st_mode, leaving the permissions: the folder and the
    // file are open to their owner alone.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    ASSERT_EQ(::stat(anxDb().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    auto types = query(anxDb(), "SELECT type_id, name FROM anx_type ORDER BY name");
    ASSERT_EQ(types.size(), 2u);
    EXPECT_EQ(types[0]["name"].asText(), "ANX_TYPE_GOOGLE");
    EXPECT_EQ(types[1]["name"].asText(), "ANX_TYPE_PIVVORA");
    EXPECT_EQ(query(anxDb(), "SELECT schema_version FROM meta").at(0)["schema_version"].asText(), "1.0.0");
    for (const char* index : {"anx_type_idx_name", "anx_queue_idx_timestamp", "anx_queue_idx_state"})
        EXPECT_EQ(count(anxDb(), "sqlite_master WHERE type = 'index' AND name = '" + std::string(index) + "'"), 1) << index;

    // Again: the same two rows with the same keys.
    ASSERT_TRUE(create());
    auto again = query(anxDb(), "SELECT type_id, name FROM anx_type ORDER BY name");
    ASSERT_EQ(again.size(), 2u);
    EXPECT_EQ(again[0]["type_id"], types[0]["type_id"]);
    EXPECT_EQ(again[1]["type_id"], types[1]["type_id"]);
    EXPECT_EQ(count(anxDb(), "meta"), 1);
}

TEST_F(AnxDbTest, AnUpgradeDropsTheStoredHits) {
    ASSERT_TRUE(create());
    ASSERT_TRUE(AnxDao().addListToQueueSynch({hit(1, "a=1"), hit(2, "b=2")}));
    // Makes the file look like one of another schema version. Removing a type row as well shows
    // that the upgrade fills that table again.
    query(anxDb(), "UPDATE meta SET schema_version = '0.9'");
    query(anxDb(), "DELETE FROM anx_type WHERE name = 'ANX_TYPE_GOOGLE'");
    // Ends the pools of the first creation, so the second one starts with a new controller as a
    // new run would.
    AnxAsynchPoolController::destroySingleton();
    ASSERT_TRUE(create());
    EXPECT_EQ(count(anxDb(), "anx_queue"), 0);
    EXPECT_EQ(count(anxDb(), "anx_type"), 2);
    EXPECT_EQ(query(anxDb(), "SELECT schema_version FROM meta").at(0)["schema_version"].asText(), "1.0.0");
}

TEST_F(AnxDbTest, RetrievalFiltersLimitsAndOrders) {
    ASSERT_TRUE(create());
    // An empty queue is a success: the optional holds a list, and the list has no items.
    auto empty = retrieve();
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->empty());

    // Stored out of time order; states set by hand afterwards.
    ASSERT_TRUE(AnxDao().addListToQueueSynch({hit(50, "n=5"), hit(10, "n=1", "ANX_TYPE_PIVVORA"), hit(30, "n=3"),
                                              hit(20, "n=2"), hit(40, "n=4", "ANX_TYPE_PIVVORA"), hit(60, "n=6")}));
    // The states used here are 0 for idle, 1 for queued, 2 for sent and 3 for what setSent gives
    // with false. After these updates only n=1, n=2 and n=4 are idle, which is what the filter
    // should leave.
    query(anxDb(), "UPDATE anx_queue SET state = 1 WHERE payload = 'n=3'");
    query(anxDb(), "UPDATE anx_queue SET state = 2 WHERE payload = 'n=5'");
    query(anxDb(), "UPDATE anx_queue SET state = 3 WHERE payload = 'n=6'");
    struct Case {
        const char* name;
        int numItems;
        bool filter;
        std::string type;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"idle rows, oldest first", 0, true, "", {"n=1", "n=2", "n=4"}},
        {"every state", 0, false, "", {"n=1", "n=2", "n=3", "n=4", "n=5", "n=6"}},
        {"one type", 0, false, "ANX_TYPE_GOOGLE", {"n=2", "n=3", "n=5", "n=6"}},
        {"idle rows of one type", 0, true, "ANX_TYPE_PIVVORA", {"n=1", "n=4"}},
        {"the three oldest", 3, false, "", {"n=1", "n=2", "n=3"}},
        {"a type nobody has", 0, false, "ANX_TYPE_NONE", {}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto items = retrieve(c.numItems, c.filter, c.type);
        ASSERT_TRUE(items);
        EXPECT_EQ(payloads(items), c.expected);
    }
    // The limit applies after the ordering: n=1 was stored second but has the smallest time, 10,
    // so it is the one returned.
    auto items = retrieve(1);
    ASSERT_TRUE(items && items->size() == 1);
    auto& item = *items->front();
    EXPECT_EQ(item.getTypeID(), "ANX_TYPE_PIVVORA");
    EXPECT_EQ(item.getTimeStamp(), 10);
    EXPECT_EQ(item.getBaseURL(), "https://collect.example/collect");
    EXPECT_GT(item.getID(), 0);
    EXPECT_EQ(item.state(), 0u);
    EXPECT_TRUE(item.isDelayed());
    // A hit read from the queue stays delayed; passing false does not clear the mark.
    item.delayed(false);
    EXPECT_TRUE(item.isDelayed());
}

// A hit of a type the queue keeps no row for could never be read back: it is
// dropped with a log line, and the hits beside it are stored.
TEST_F(AnxDbTest, AHitOfATypeWithoutARowIsDroppedWithALogLine) {
    ASSERT_TRUE(create());
    struct Case {
        const char* name;
        std::function<bool(const AnxDao::HitList&)> store;
    };
    const Case cases[] = {
        {"synchronously", [](const AnxDao::HitList& hits) { return AnxDao().addListToQueueSynch(hits); }},
        {"asynchronously", [this](const AnxDao::HitList& hits) {
             return answer([&](AnxDao dao, AnxDao::BoolCallback done) { dao.addListToQueue(hits, std::move(done)); });
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both ways of storing run against the same file, so each has to start from an empty queue
        // for the counts to hold.
        query(anxDb(), "DELETE FROM anx_queue");
        testsupport::LogCapture log;
        EXPECT_TRUE(c.store({hit(10, "n=1"), hit(20, "n=2", "ANX_TYPE_COUCHBASE"), hit(30, "n=3", "ANX_TYPE_PIVVORA")}));
        EXPECT_TRUE(log.contains("dropped a hit of type \"ANX_TYPE_COUCHBASE\""));
        EXPECT_EQ(count(anxDb(), "anx_queue"), 2);
        // The insert looks the type's key up by name and would get NULL for an unknown name.
        // Retrieval joins on that key, and NULL matches nothing, so such a row would stay in the
        // table unseen.
        EXPECT_EQ(count(anxDb(), "anx_queue WHERE anx_type_id IS NULL"), 0);
        EXPECT_EQ(payloads(retrieve()), (std::vector<std::string>{"n=1", "n=3"}));
        // A list of such hits alone stores nothing and fails nothing.
        EXPECT_TRUE(c.store({hit(40, "n=4", "ANX_TYPE_NONE")}));
        EXPECT_EQ(count(anxDb(), "anx_queue"), 2);
    }
}

TEST_F(AnxDbTest, StatesMoveAsTheQueueSaysAndListsOfAnyLength) {
    ASSERT_TRUE(create());
    ASSERT_TRUE(AnxDao().addListToQueueSynch({hit(1, "a=1"), hit(2, "b=2"), hit(3, "c=3"), hit(4, "d=4")}));
    auto items = retrieve();
    ASSERT_TRUE(items && items->size() == 4);
    // The times 1 to 4 follow the order of storing, so stored[i] is the row at position i in
    // states().
    AnxDao::HitList stored(items->begin(), items->end());

    // The last hit has no row: the others are updated all the same.
    AnxDao::HitList some{stored[0], stored[2], hit(9, "x=9")};
    EXPECT_TRUE(answer([&](AnxDao dao, auto cb) { dao.setQueued(some, cb); }));
    EXPECT_EQ(states(), (std::vector<std::int64_t>{1, 0, 1, 0}));
    // With no row id in the list there is no statement to run, and the answer is false rather than
    // an empty success. The same goes for the empty list on the next call.
    EXPECT_FALSE(answer([&](AnxDao dao, auto cb) { dao.setState({hit(9, "x=9")}, cb, AnxQueueState::SENT); }));
    EXPECT_FALSE(answer([&](AnxDao dao, auto cb) { dao.setState({}, cb); }));
    EXPECT_EQ(states(), (std::vector<std::int64_t>{1, 0, 1, 0}));

    EXPECT_TRUE(answer([&](AnxDao dao, auto cb) { dao.setSent(stored[1], cb); }));
    // The last argument tells whether the sending worked: true, the default, gives state 2 and
    // false gives state 3.
    EXPECT_TRUE(answer([&](AnxDao dao, auto cb) { dao.setSent(stored[3], cb, false); }));
    EXPECT_FALSE(answer([&](AnxDao dao, auto cb) { dao.setSent(nullptr, cb); }));
    EXPECT_EQ(states(), (std::vector<std::int64_t>{1, 2, 1, 3}));

    // Only queued hits return to idle: 1, 2, 1, 3 becomes 0, 2, 0, 3. Hits in states 2 and 3 are
    // finished and must not be sent again by a reset.
    EXPECT_TRUE(answer([&](AnxDao dao, auto cb) { dao.resetAllUnsentItems(cb); }));
    EXPECT_EQ(states(), (std::vector<std::int64_t>{0, 2, 0, 3}));
    // Removes the rows in states 2 and 3, here the second and fourth, and keeps the two idle ones.
    EXPECT_TRUE(answer([&](AnxDao dao, auto cb) { dao.pruneAnxQueue(cb); }));
    EXPECT_EQ(states(), (std::vector<std::int64_t>{0, 0}));

    // Long lists: beyond one statement's limits, in one transaction.
    AnxDao::HitList many;
    for (int i = 0; i < 1500; ++i) many.push_back(hit(1000 + i, "n=" + std::to_string(i)));
    EXPECT_TRUE(answer([&](AnxDao dao, auto cb) { dao.addListToQueue(many, cb); }));
    auto all = retrieve();
    ASSERT_TRUE(all);
    // The 1500 new hits and the two idle ones left by the pruning; all are idle, so the default
    // filter passes them.
    ASSERT_EQ(all->size(), 1502u);
    AnxDao::HitList allHits(all->begin(), all->end());
    EXPECT_TRUE(answer([&](AnxDao dao, auto cb) { dao.setQueued(allHits, cb); }));
    // Each row must have been reached, including those past the first statement's share of ids.
    EXPECT_EQ(count(anxDb(), "anx_queue WHERE state = 1"), 1502);

    // Two equal hits are two rows.
    EXPECT_TRUE(answer([&](AnxDao dao, auto cb) { dao.addListToQueue({hit(7, "same=1"), hit(7, "same=1")}, cb); }));
    // The list insert joins its selects with UNION ALL. A plain UNION would fold the two equal
    // hits into one row.
    EXPECT_EQ(count(anxDb(), "anx_queue WHERE payload = 'same=1'"), 2);
    EXPECT_FALSE(answer([&](AnxDao dao, auto cb) { dao.addListToQueue({}, cb); }));
}

TEST_F(AnxDbTest, AFailedBatchInsertLeavesNoRows) {
    ASSERT_TRUE(create());
    armTrigger();
    AnxDao::HitList hits;
    // The hit at index 31 is refused after 31 others, 0 to 30, have been inserted one by one, so
    // an insert without a rollback would leave those behind.
    for (int i = 0; i < 50; ++i) hits.push_back(hit(i + 1, i == 31 ? "boom=1" : "n=" + std::to_string(i)));
    testsupport::LogCapture logs;
    EXPECT_FALSE(AnxDao().addListToQueueSynch(hits));
    EXPECT_EQ(count(anxDb(), "anx_queue"), 0);
    // The factory goes away when its last connection is released, so its absence shows that the
    // failing path gave its connection back too.
    EXPECT_FALSE(AnxSynchronousConnectionFactory::instantiated());
    EXPECT_TRUE(logs.contains("nothing stored"));

    // The asynchronous insert of a long list, failing in its second statement.
    AnxDao::HitList many;
    for (int i = 0; i < 900; ++i) many.push_back(hit(i + 1, i == 600 ? "boom=1" : "n=" + std::to_string(i)));
    EXPECT_FALSE(answer([&](AnxDao dao, auto cb) { dao.addListToQueue(many, cb); }));
    // The first statement had already succeeded, so a count of zero shows that the statements of
    // one list share a transaction.
    EXPECT_EQ(count(anxDb(), "anx_queue"), 0);

    EXPECT_FALSE(AnxDao().addListToQueueSynch({}));
    // The trigger is still armed; without the one refused hit the other 49 go in, so the earlier
    // failure left no lock or open transaction behind.
    hits.erase(hits.begin() + 31);
    EXPECT_TRUE(AnxDao().addListToQueueSynch(hits));
    EXPECT_EQ(count(anxDb(), "anx_queue"), 49);
}

TEST_F(AnxDbTest, TheBatchInsertMeetsAWriterHoldingTheLock) {
    ASSERT_TRUE(create());
    auto writer = runtime::SQLConnection::create();
    writer->setBusyTimeout(0);
    writer->open(anxDb(), runtime::SQLMode::Update);
    // Immediate takes the write lock at the begin itself. A deferred transaction would lock only
    // at its first write, and the insert below would go through.
    writer->begin(runtime::SQLTransactionLockType::Immediate);
    EXPECT_FALSE(AnxDao().addListToQueueSynch({hit(1, "a=1")}));
    writer->rollback();
    writer->close();
    EXPECT_TRUE(AnxDao().addListToQueueSynch({hit(1, "a=1")}));
}

TEST_F(AnxDbTest, StoredHitsSurviveACloseAndReopen) {
    ASSERT_TRUE(create());
    // The times are in milliseconds and do not fit 32 bits, and the payloads hold percent escapes,
    // so a loss in either would show after the reopening.
    ASSERT_TRUE(AnxDao().addListToQueueSynch({hit(1700000000000.0, "v=1&t=event&ec=story&el=p%201"),
                                              hit(1700000000500.0, "v=1&t=pageview&dp=%2Fhome", "ANX_TYPE_PIVVORA")}));
    auto before = retrieve();
    ASSERT_TRUE(before && before->size() == 2);

    // Everything closed, as when the app stops; a new run opens the file.
    AnxAsynchPoolController::destroySingleton();
    AsyncConnectionFactory::destroySingleton();
    ASSERT_TRUE(create());
    auto after = retrieve();
    ASSERT_TRUE(after);
    EXPECT_EQ(payloads(after), payloads(before));
    for (std::size_t i = 0; i < 2; ++i) {
        // The keys are the same because a matching schema version makes the second creation keep
        // the queue. After an upgrade the rows would be gone.
        EXPECT_EQ((*after)[i]->getID(), (*before)[i]->getID());
        EXPECT_EQ((*after)[i]->getTimeStamp(), (*before)[i]->getTimeStamp());
        EXPECT_EQ((*after)[i]->getTypeID(), (*before)[i]->getTypeID());
    }
    EXPECT_EQ((*after)[0]->payLoad().get("el"), "p 1");
}

TEST_F(AnxDbTest, AStoredHitReportsItsQueueTimeAndFreshDimensions) {
    double made = core::AnxUtil::nowMs() - 60000;
    AnxQueueItem item("https://collect.example/collect", runtime::URLVariables("v=1&cd3=offline&cd4=x"), made, "ANX_TYPE_GOOGLE");
    auto vars = item.getVars();
    double qt = std::stod(vars.get("qt").value_or("0"));
    // The hit was made 60000 ms ago, so its queue time is at least that. The upper bound is wide,
    // to allow for a slow run while still catching an absolute time put there by mistake.
    EXPECT_GE(qt, 60000);
    EXPECT_LT(qt, 3600000);
    EXPECT_EQ(vars.get("cd3"), "offline");  // no source of the current state yet

    // The source is shared by all items, not set on one. It must be reset to null at the end, or
    // items in later tests would report "online".
    AnxQueueItem::setConnectionDimension([] { return std::string("online"); });
    vars = item.getVars();
    EXPECT_EQ(vars.get("cd3"), "online");
    EXPECT_EQ(item.payLoad().get("cd3"), "online");  // changed in place
    AnxQueueItem noDimension("u", runtime::URLVariables("v=1"), 0, "ANX_TYPE_PIVVORA");
    // The dimension is only refreshed where the payload already has it; a source alone does not
    // add cd3.
    EXPECT_FALSE(noDimension.getVars().get("cd3"));
    EXPECT_FALSE(noDimension.getVars().get("qt"));  // no timestamp: no queue time
    // A time ahead of the clock would give a negative queue time, so qt is left out, as for a hit
    // without a time.
    AnxQueueItem future("u", runtime::URLVariables("v=1"), core::AnxUtil::nowMs() + 60000, "ANX_TYPE_PIVVORA");
    EXPECT_FALSE(future.getVars().get("qt"));
    AnxQueueItem::setConnectionDimension(nullptr);
}

// A hit read back keeps its payload encoded until first read; every way of
// reading or replacing it must give what a decoded payload would.
TEST_F(AnxDbTest, AStoredPayloadReadsAsIfDecodedAtOnce) {
    const std::string encoded = "v=1&el=p%201&cd3=offline&dp=%2Fhome";
    struct Case {
        const char* name;
        std::function<std::string(AnxQueueItem&)> read;
        std::string expected;
    };
    // The source below says "online" while the payload says "offline". Reading through payLoad
    // alone keeps "offline"; getVars writes the current state into the payload, so a payLoad after
    // it gives "online".
    std::vector<Case> cases = {
        {"payLoad", [](AnxQueueItem& i) { return i.payLoad().toString(); }, runtime::URLVariables(encoded).toString()},
        {"get", [](AnxQueueItem& i) { return i.payLoad().get("el").value_or("-"); }, "p 1"},
        {"getVars", [](AnxQueueItem& i) { return i.getVars().get("dp").value_or("-"); }, "/home"},
        {"getVars then payLoad", [](AnxQueueItem& i) { i.getVars(); return i.payLoad().get("cd3").value_or("-"); }, "online"},
        {"setPayLoad before any read",
         [](AnxQueueItem& i) {
             i.setPayLoad(runtime::URLVariables("v=2"));
             return i.getVars().toString();
         },
         "v=2"},
    };
    AnxQueueItem::setConnectionDimension([] { return std::string("online"); });
    for (auto& c : cases) {
        // A new item for each case, so that the reader under test is the first to touch the
        // encoded text. Time 0 keeps getVars from adding qt, so the replaced payload compares
        // equal to exactly "v=2".
        AnxQueueItem item("https://collect.example/collect", encoded, 0, "ANX_TYPE_GOOGLE", 1, 7);
        EXPECT_EQ(c.read(item), c.expected) << c.name;
        EXPECT_EQ(item.getID(), 7) << c.name;
    }
    AnxQueueItem::setConnectionDimension(nullptr);
}

TEST_F(AnxDbTest, ADamagedFileIsReplacedByAFreshOne) {
    // An output stream creates no folders, and the creator has not run yet to make this one.
    std::filesystem::create_directories(cachePath("data"));
    {
        // The temporary stream is closed at the end of the statement, so all 8192 bytes are on
        // disk before the creator looks. They do not begin with the SQLite header, so the file
        // can't pass as a database.
        std::ofstream(anxDb()) << std::string(8192, '\x7f');
    }
    testsupport::LogCapture logs;
    AnxDbCreator creator;
    std::optional<bool> ok;
    creator.createDatabase([&](bool r) { ok = r; });
    ASSERT_TRUE(wait([&] { return ok.has_value(); }));
    EXPECT_TRUE(*ok);
    EXPECT_EQ(creator.fileCheck(), DbFileCheck::Outcome::Replaced);
    EXPECT_TRUE(logs.contains("[ AnxDbCreator ] the database data/anxDb.sqlite is damaged or not a database"));
    // The damaged file is moved aside under a new name, not deleted, and the new one is usable at
    // once.
    EXPECT_TRUE(std::filesystem::exists(anxDb() + ".damaged"));
    EXPECT_TRUE(AnxDao().addListToQueueSynch({hit(1, "a=1")}));
}
