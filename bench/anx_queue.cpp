// 10,000 analytics hits queued with the batch insert and read back with the
// queue's retrieval, against the same statements (same texts, the values set
// as parameters) through the sqlite3 command line in the same run. Each
// queueing run starts from a copy of the same empty analytics database; the
// read-back runs read a database holding the 10,000 rows. Only the work
// itself is timed (for the command line: the whole sqlite3 process reading
// its script).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <string>

#include "core/anx/IAnxHit.h"
#include "mobile/data/dao/AnxDao.h"
#include "mobile/data/db/AnxAsynchPoolController.h"
#include "mobile/data/db/AnxDbCreator.h"
#include "mobile/data/db/AnxSynchronousConnectionFactory.h"
#include "mobile/data/db/AsyncConnectionFactory.h"
#include "runtime/core/Application.h"
#include "runtime/fs/DeviceFolders.h"
#include "runtime/sql/SQLStatement.h"
#include "story/utils/FileUtils.h"

using namespace mobile;
namespace fs = std::filesystem;

namespace {

// The hit list, the command-line script, the read-back's size check and the printed summary share
// this count, so a change here keeps both sides on the same work.
constexpr int HITS = 10000;
const char* BASE_URL = "https://collect.example/collect";

// A fixed hit that is handed to the batch insert. It keeps the payload as text, and getVars parses
// that text afresh on each call.
class BenchHit : public core::IAnxHit {
public:
    BenchHit(double timestamp, std::string payload) : _timestamp(timestamp), _payload(std::move(payload)) {}
    runtime::URLVariables getVars() override { return runtime::URLVariables(_payload); }
    std::string getTypeID() const override { return "ANX_TYPE_GOOGLE"; }
    double getTimeStamp() const override { return _timestamp; }
    std::string getBaseURL() const override { return BASE_URL; }
    std::int32_t getID() const override { return -1; }
    bool isDelayed() const override { return false; }
    void delayed(bool) override {}

private:
    double _timestamp;
    std::string _payload;
};

fs::path workDir() {
    // The static is initialised once, so the random suffix is drawn once and later calls get the
    // same folder, which main removes at the end.
    static fs::path dir = [] {
        std::random_device rd;
        auto d = fs::temp_directory_path() / ("pivvora-bench-anx-" + std::to_string(rd()));
        fs::create_directories(d);
        return d;
    }();
    return dir;
}

// Only n changes from hit to hit. The text holds no quote characters, which writeScript relies on
// when it wraps it in quotes.
std::string payload(int i) {
    return "v=1&tid=UA-0000-1&cid=3f2a6c1e-5b7d-11ee-8c99-0242ac120002&t=event&ec=interactive-stories&ea=tap&el=book_next-page&"
           "cd3=online&n=" + std::to_string(i);
}

// Whole milliseconds far below 2^53, so the double is exact and writeScript's cast to long long
// loses nothing: hit 42 gives 1700000000042.
double timestamp(int i) { return 1.7e12 + i; }

AnxDao::HitList makeHits() {
    AnxDao::HitList hits;
    hits.reserve(HITS);
    for (int i = 0; i < HITS; ++i) hits.push_back(std::make_shared<BenchHit>(timestamp(i), payload(i)));
    return hits;
}

std::string appDb() { return (story::FileUtils::getCacheDir().path() / AnxSynchronousConnectionFactory::DB_NAME).string(); }
std::string templateDb() { return (workDir() / "empty.sqlite").string(); }

// The empty analytics database, made once by the app's own creator.
void makeTemplate(runtime::Application& app) {
    static bool made = false;
    if (made) return;
    // The root is set before init, so FileUtils starts with the work folder already in place;
    // appDb then takes its path from FileUtils.
    runtime::DeviceFolders::setDataRoot(workDir());
    story::FileUtils::init();
    std::optional<bool> ok;
    {
        // The creator answers through the callback, so it has to outlive the frame loop. The
        // optional stays empty until an answer comes, which tells "not yet" from false.
        AnxDbCreator creator;
        creator.createDatabase([&](bool r) { ok = r; });
        while (!ok) app.runFrame();
    }
    AnxAsynchPoolController::destroySingleton();
    fs::copy_file(appDb(), templateDb(), fs::copy_options::overwrite_existing);
    // Set last, so that a copy that throws leaves the flag down and the next call starts over.
    made = true;
}

// Puts a database file in place of another. The pool goes first, so that none set up on the old
// file lives on over the new one. A rollback journal left beside the old file must go too, as
// SQLite could take it for the new file's and roll it back into it; removing one that does not
// exist is no error.
void copyDb(const std::string& from, const std::string& to) {
    AnxAsynchPoolController::destroySingleton();
    fs::remove(to + "-journal");
    fs::copy_file(from, to, fs::copy_options::overwrite_existing);
}
void freshCopy(const std::string& to) { copyDb(templateDb(), to); }


// The database holding the 10,000 hits, made once with the batch insert;
// both read-backs read copies of it.
std::string loadedDb(runtime::Application& app) {
    static const std::string path = (workDir() / "loaded.sqlite").string();
    // The file itself marks the work as done. The folder is new to this process, so a file found
    // here was made by this run.
    if (fs::exists(path)) return path;
    makeTemplate(app);
    freshCopy(appDb());
    AnxDao().addListToQueueSynch(makeHits());
    fs::copy_file(appDb(), path, fs::copy_options::overwrite_existing);
    return path;
}

struct Total {
    // Kept apart from the library's own figures so that main can compare two benchmarks. Runs of
    // 0.030 s and 0.050 s give a mean of 40 ms; no runs give 0 rather than a division by zero.
    double seconds = 0;
    int runs = 0;
    void add(double s) {
        seconds += s;
        ++runs;
    }
    double meanMs() const { return runs ? seconds / runs * 1000 : 0; }
};
Total daoQueue, daoRead, cliQueue, cliRead;

double since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_AnxDaoQueue(benchmark::State& state) {
    runtime::Application app({}, std::make_unique<runtime::ManualClock>());
    makeTemplate(app);
    auto hits = makeHits();
    for (auto _ : state) {
        // Copied before the clock starts: each run inserts into an empty database, and the copying
        // stays out of the figure.
        freshCopy(appDb());
        auto start = std::chrono::steady_clock::now();
        bool ok = AnxDao().addListToQueueSynch(hits);
        double s = since(start);
        state.SetIterationTime(s);
        daoQueue.add(s);
        if (!ok) state.SkipWithError("the batch insert failed");
    }
}

void BM_AnxDaoReadBack(benchmark::State& state) {
    runtime::Application app({}, std::make_unique<runtime::ManualClock>());
    copyDb(loadedDb(app), appDb());
    for (auto _ : state) {
        // The outer optional says whether the callback has come, the inner one whether it brought
        // a list. Testing the inner one first keeps size() from being called on an empty result.
        std::optional<std::optional<AnxDao::ItemList>> out;
        auto start = std::chrono::steady_clock::now();
        // The answer arrives while frames run, so the time covers the frames needed to deliver it
        // as well as the query.
        AnxDao().retrieveFromQueue([&](std::optional<AnxDao::ItemList> items) { out = std::move(items); });
        while (!out) app.runFrame();
        double s = since(start);
        state.SetIterationTime(s);
        daoRead.add(s);
        if (!*out || (*out)->size() != HITS) state.SkipWithError("the read-back did not give every hit");
    }
    // Both singletons are dropped while app still exists, as it is destroyed only when the
    // function returns.
    AnxAsynchPoolController::destroySingleton();
    AsyncConnectionFactory::destroySingleton();
}

// The statements of the app, with their parameters set one by one as the
// command line takes them.
std::string writeScript(const char* name, bool queue) {
    // Returns the script's path. The stream closes on return, so the file is complete before
    // runCli hands it to sqlite3.
    auto path = (workDir() / name).string();
    std::ofstream out(path);
    out << ".parameter init\n";
    if (queue) {
        // One transaction holds all the inserts, so the command line commits once and not 10,000
        // times.
        out << "BEGIN IMMEDIATE;\n";
        std::string insert = AnxDao::constructSynchInsertStatement()->text();
        for (int i = 0; i < HITS; ++i) {
            // The shell takes off the outer double quotes and evaluates the rest as SQL, so the
            // inner single quotes are what make a value a text literal. The number needs none. The
            // payload goes through URLVariables, as it does in BenchHit::getVars.
            out << ".parameter set :timestamp " << static_cast<long long>(timestamp(i)) << "\n"
                << ".parameter set :payload \"'" << runtime::URLVariables(payload(i)).toString() << "'\"\n"
                << ".parameter set :state 0\n"
                << ".parameter set :anxType \"'ANX_TYPE_GOOGLE'\"\n"
                << ".parameter set :baseURL \"'" << BASE_URL << "'\"\n"
                << insert << ";\n";
        }
        out << "COMMIT;\n";
    } else {
        out << AnxDao::constructRetrieveStatement(0, true, "")->text() << ";\n";
    }
    return path;
}

bool runCli(const std::string& db, const std::string& script, double& seconds) {
    // With -bail sqlite3 stops at the first error and exits non-zero, which is what the return
    // value rests on. The rows are still formatted, then discarded. The time takes in starting the
    // shell and the process.
    std::string command = "sqlite3 -bail '" + db + "' < '" + script + "' > /dev/null";
    auto start = std::chrono::steady_clock::now();
    int rc = std::system(command.c_str());
    seconds = since(start);
    return rc == 0;
}

void BM_Sqlite3Queue(benchmark::State& state) {
    runtime::Application app({}, std::make_unique<runtime::ManualClock>());
    makeTemplate(app);
    auto script = writeScript("queue.sql", true);
    auto db = (workDir() / "cli.sqlite").string();
    for (auto _ : state) {
        // Without a new copy the second run would insert into a table already holding 10,000 rows.
        freshCopy(db);
        double s = 0;
        bool ok = runCli(db, script, s);
        state.SetIterationTime(s);
        cliQueue.add(s);
        if (!ok) state.SkipWithError("sqlite3 failed (is the sqlite3 package installed?)");
    }
}

void BM_Sqlite3ReadBack(benchmark::State& state) {
    runtime::Application app({}, std::make_unique<runtime::ManualClock>());
    auto db = (workDir() / "cli.sqlite").string();
    // One copy serves all the runs, since they only read.
    copyDb(loadedDb(app), db);
    auto script = writeScript("read.sql", false);
    for (auto _ : state) {
        double s = 0;
        bool ok = runCli(db, script, s);
        state.SetIterationTime(s);
        cliRead.add(s);
        if (!ok) state.SkipWithError("sqlite3 failed");
    }
}

}  // namespace

// Manual time makes the library report what SetIterationTime was given, leaving out the copying
// between runs. The iteration count is fixed, so both sides are averaged over the same number of
// runs.
BENCHMARK(BM_Sqlite3Queue)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_AnxDaoQueue)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_Sqlite3ReadBack)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_AnxDaoReadBack)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // A benchmark filter can leave one side out, so the ratio is printed only when both have run.
    // A batch insert of 50 ms against 200 ms prints 0.25x.
    if (daoQueue.runs && cliQueue.runs)
        std::printf("queue %d hits: batch insert %.1f ms, sqlite3 command line %.1f ms (%.2fx its time)\n", HITS,
                    daoQueue.meanMs(), cliQueue.meanMs(), daoQueue.meanMs() / cliQueue.meanMs());
    if (daoRead.runs && cliRead.runs)
        std::printf("read back %d hits: retrieveFromQueue %.1f ms, sqlite3 command line %.1f ms (%.2fx its time)\n", HITS,
                    daoRead.meanMs(), cliRead.meanMs(), daoRead.meanMs() / cliRead.meanMs());
    story::FileUtils::reset();
    runtime::DeviceFolders::reset();
    std::error_code ec;
    // The error_code form does not throw, so a folder that cannot be removed does not spoil the
    // exit status.
    fs::remove_all(workDir(), ec);
    return 0;
}
