// A process killed in the middle of writing leaves a database that opens,
// passes SQLite's integrity check and holds whole batches only.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <random>
#include <thread>

#include "DbTestSupport.h"
#include "mobile/data/dao/AnxDao.h"
#include "mobile/data/db/AnxDbCreator.h"
#include "mobile/data/db/DbFileCheck.h"

using namespace mobile;
using dbtest::hit;

namespace {

constexpr int BATCH = 250;

std::int64_t rowsNow(const std::string& path) {
    for (;;) {
        try {
            auto c = runtime::SQLConnection::create();
            c->open(path, runtime::SQLMode::Read);
            auto s = runtime::SQLStatement::create(c, "SELECT count(*) AS n FROM anx_queue");
            s->execute();
            return s->getResult()->data.at(0)["n"].asInteger();
        } catch (const runtime::SQLError&) {
            // The writer holds the lock for its commit; look again.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
}

// Writes batches until it is killed; never returns.
[[noreturn]] void writeForever() {
    for (int n = 0;; ++n) {
        AnxDao::HitList hits;
        for (int i = 0; i < BATCH; ++i)
            hits.push_back(hit(1.7e12 + n * BATCH + i, "v=1&t=event&ec=story&n=" + std::to_string(n) + "&i=" + std::to_string(i) +
                                                           "&pad=" + std::string(200, 'x')));
        AnxDao().addListToQueueSynch(hits);
    }
}

}  // namespace

TEST(CrashSafety, AWriterKilledMidWriteLeavesAReadableDatabase) {
    testsupport::TempFolder dir;
    testsupport::AttachedSince made;
    dbtest::DbTest::useFolders(dir);
    const std::string path = dbtest::DbTest::cachePath(AnxSynchronousConnectionFactory::DB_NAME);

    auto createDatabase = [] {
        runtime::Application app({}, std::make_unique<runtime::ManualClock>());
        // Every connection and its thread ends with it, before the next fork.
        testsupport::AttachedSince connections;
        std::optional<bool> ok;
        {
            AnxDbCreator creator;
            creator.createDatabase([&](bool r) { ok = r; });
            EXPECT_TRUE(testsupport::runUntil(app, [&] { return ok.has_value(); }));
        }
        return ok.value_or(false);
    };
    ASSERT_TRUE(createDatabase());

    std::mt19937 rng(12345);
    int hotJournals = 0;
    std::int64_t before = 0;
    for (int round = 0; round < 5; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) writeForever();

        // Let it commit at least one batch, then kill it at some moment of
        // the next ones.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (rowsNow(path) <= before && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(0, 30000)(rng)));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status));
        if (std::filesystem::exists(path + "-journal") && std::filesystem::file_size(path + "-journal") > 0) ++hotJournals;

        // The creator's look at the file plays back what the journal holds.
        EXPECT_EQ(DbFileCheck::check(AnxSynchronousConnectionFactory::DB_NAME, "CrashSafety"), DbFileCheck::Outcome::Sound);
        auto verdict = dbtest::DbTest::query(path, "PRAGMA integrity_check");
        ASSERT_EQ(verdict.size(), 1u);
        EXPECT_EQ(verdict[0].at(0).asText(), "ok");
        std::int64_t rows = rowsNow(path);
        EXPECT_GT(rows, before);
        EXPECT_EQ(rows % BATCH, 0) << "a batch was stored in part";
        before = rows;
    }
    // The app opens it as usual afterwards.
    ASSERT_TRUE(createDatabase());
    EXPECT_EQ(rowsNow(path), before);
    ::testing::Test::RecordProperty("rounds_with_a_hot_journal", hotJournals);
}
