// 10,000 inserts in one transaction through an asynchronous connection,
// against the same inserts through the sqlite3 command line on the same
// machine in the same run. Each run starts from a new database file holding
// the empty table; only the inserts and the commit are timed (for the
// command line: the whole sqlite3 process reading its script).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <thread>

#include "runtime/core/Application.h"
#include "runtime/sql/SQLConnection.h"
#include "runtime/sql/SQLStatement.h"

using namespace runtime;
namespace fs = std::filesystem;

namespace {

constexpr int ROWS = 10000;
const char* CREATE = "CREATE TABLE t(id INTEGER PRIMARY KEY AUTOINCREMENT, timestamp INTEGER, payload TEXT, state INTEGER)";

// The static initialiser runs once, so every later call returns the same directory. The random
// suffix keeps two benchmark processes from sharing files, and main removes the directory at the
// end.
fs::path workDir() {
    static fs::path dir = [] {
        std::random_device rd;
        auto d = fs::temp_directory_path() / ("pivvora-bench-sql-" + std::to_string(rd()));
        fs::create_directories(d);
        return d;
    }();
    return dir;
}

// The row number makes each text distinct, from p0 to p9999. It holds no single quote, so the
// command line's script can quote it without escaping.
std::string payload(int i) { return "v=1&t=event&ec=story&ea=page&el=p" + std::to_string(i) + "&cid=3f2a"; }

// A new file with the empty table.
std::string freshDatabase(const char* name) {
    auto path = (workDir() / name).string();
    fs::remove(path);
    // SQLite could take a leftover rollback journal as belonging to the new file of the same name,
    // so both go.
    fs::remove(path + "-journal");
    auto c = SQLConnection::create();
    c->open(path, SQLMode::Create);
    SQLStatement::create(c, CREATE)->execute();
    c->close();
    return path;
}

double asyncSeconds[2] = {0, 0};  // total, runs
double cliSeconds[2] = {0, 0};

// Timing starts after freshDatabase and stops before the connection closes, so opening the
// connection, queueing the inserts and waiting for the commit all count.
void BM_AsyncConnection(benchmark::State& state) {
    Application app({}, std::make_unique<ManualClock>());
    for (auto _ : state) {
        auto path = freshDatabase("async.sqlite");
        auto conn = SQLConnection::create();
        bool done = false, failed = false;
        auto start = std::chrono::steady_clock::now();
        conn->openAsync(path, SQLMode::Update);
        // Without an open transaction SQLite would commit each insert on its own, and the two
        // sides would no longer do the same work.
        conn->begin();
        std::vector<std::shared_ptr<SQLStatement>> statements;
        statements.reserve(ROWS);
        for (int i = 0; i < ROWS; ++i) {
            auto s = SQLStatement::create(conn, "INSERT INTO t (timestamp, payload, state) VALUES (:timestamp, :payload, :state)");
            s->setParameter(":timestamp", 1700000000000LL + i);
            s->setParameter(":payload", payload(i));
            s->setParameter(":state", 0);
            // The success handler is left empty. A failed insert only raises the flag, which is
            // looked at once the clock has stopped.
            s->execute(-1, {{}, [&](const SQLError&) { failed = true; }});
            statements.push_back(std::move(s));
        }
        // The error handler sets done as well, or a failed commit would leave the loop below
        // waiting forever.
        conn->commit({[&](const SQLResult&) { done = true; }, [&](const SQLError&) { failed = done = true; }});
        // The loop hands the processor to the worker between frames, as a
        // frame-paced loop would.
        while (!done) {
            app.runFrame();
            std::this_thread::yield();
        }
        auto seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
        asyncSeconds[0] += seconds;
        asyncSeconds[1] += 1;
        if (failed) state.SkipWithError("an insert failed");
        // The handlers hold references to this iteration's locals, so frames run until nothing is
        // pending before those go out of scope.
        conn->close();
        while (conn->pendingCount()) app.runFrame();
    }
}

void BM_Sqlite3CommandLine(benchmark::State& state) {
    auto script = (workDir() / "inserts.sql").string();
    {
        // The inner block closes the stream, which flushes the whole script to disk before sqlite3
        // reads it. One script serves all iterations, since each gets a fresh database.
        std::ofstream out(script);
        out << "BEGIN;\n";
        for (int i = 0; i < ROWS; ++i)
            out << "INSERT INTO t (timestamp, payload, state) VALUES (" << (1700000000000LL + i) << ", '" << payload(i)
                << "', 0);\n";
        out << "COMMIT;\n";
    }
    for (auto _ : state) {
        auto path = freshDatabase("cli.sqlite");
        std::string command = "sqlite3 '" + path + "' < '" + script + "'";
        auto start = std::chrono::steady_clock::now();
        int rc = std::system(command.c_str());
        auto seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
        cliSeconds[0] += seconds;
        cliSeconds[1] += 1;
        if (rc != 0) state.SkipWithError("sqlite3 failed (is the sqlite3 package installed?)");
    }
}

}  // namespace

// Manual time reports what SetIterationTime was given, leaving out the creation of the database.
BENCHMARK(BM_Sqlite3CommandLine)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_AsyncConnection)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // A benchmark filter can leave one side without runs, and its average would then divide by
    // zero.
    if (asyncSeconds[1] > 0 && cliSeconds[1] > 0) {
        // Ten runs totalling 0.6 s against ten totalling 0.5 s give 60.0 ms, 50.0 ms and 1.20x.
        double a = asyncSeconds[0] / asyncSeconds[1], c = cliSeconds[0] / cliSeconds[1];
        std::printf("async connection %.1f ms, sqlite3 command line %.1f ms: %.2fx its time (target at most 1.5x)\n",
                    a * 1000, c * 1000, a / c);
    }
    std::error_code ec;
    // With the error code, a failed removal does not throw or change the exit status.
    fs::remove_all(workDir(), ec);
    return 0;
}
