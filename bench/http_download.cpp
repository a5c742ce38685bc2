// A 50 MB download over loopback: our URLDownload against the curl command
// line, fetching the same file from the same local server in the same run.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <thread>

#include "runtime/core/Application.h"
#include "runtime/net/IOErrorEvent.h"
#include "runtime/net/URLDownload.h"
#include "support/LocalHttpServer.h"
#include "support/TempFolder.h"

using namespace runtime;

namespace {

// Serves one generated body from memory on a loopback server and times two clients that save it to
// a file: URLDownload in this process and curl as a child process. Both set their own iteration
// times and keep their fastest in a global, which main compares after the run. The two are
// registered in turn, twice each, so a slow spell at the start does not fall on one client alone.
constexpr std::size_t FILE_BYTES = 50u * 1024 * 1024;

struct Fixture {
    // Declared before the server, so it outlives it: the handler sends straight from these bytes.
    std::string body;
    testsupport::LocalHttpServer http;
    testsupport::TempFolder dir{"pivvora-bench"};

    Fixture() : body(FILE_BYTES, '\0') {
        std::uint32_t x = 1;
        for (auto& c : body) {
            // Unsigned arithmetic wraps at 32 bits, and the top byte is used because the low bits
            // of such a generator repeat soon; the first byte is 65.
            x = x * 1103515245u + 12345u;
            c = static_cast<char>(x >> 24);
        }
        http.server().Get("/story.mp4", [this](const httplib::Request&, httplib::Response& res) {
            res.set_content_provider(body.size(), "video/mp4", [this](size_t offset, size_t length, httplib::DataSink& sink) {
                // At most 1 MiB a call, so the library has to ask at least 50 times, each time
                // with a later offset.
                sink.write(body.data() + offset, std::min<size_t>(length, 1 << 20));
                return true;
            });
        });
        http.start();
    }
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

double g_bestOurs = 0, g_bestCurl = 0;  // seconds

void recordBest(double& best, double seconds) {
    if (best == 0 || seconds < best) best = seconds;
}

void BM_UrlDownload(benchmark::State& state) {
    auto& f = fixture();
    Application app({}, std::make_unique<ManualClock>());
    File target(f.dir / "ours.mp4");
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        URLDownload download;
        bool done = false, failed = false;
        download.addEventListener(Event::COMPLETE, Listener::lambda([&](Event&) { done = true; }));
        // A failure has to set done as well, or the wait below would never end.
        download.addEventListener(IOErrorEvent::IO_ERROR, Listener::lambda([&](Event&) { done = failed = true; }));
        download.load(URLRequest(f.http.url("/story.mp4")), target);
        while (!done) {
            app.step(0);
            // Keeps the wait from filling a processor; the price is that the end can be noticed a
            // millisecond or so late.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (failed || target.size() != FILE_BYTES) {
            state.SkipWithError("download failed");
            return;
        }
        // With UseManualTime this value is the one that counts, so the size check above is not
        // timed.
        state.SetIterationTime(seconds);
        recordBest(g_bestOurs, seconds);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * FILE_BYTES));
}

void BM_CurlCommandLine(benchmark::State& state) {
    auto& f = fixture();
    std::string out = (f.dir / "curl.mp4").string();
    std::string command = "curl -s -S -o '" + out + "' '" + f.http.url("/story.mp4") + "'";
    for (auto _ : state) {
        // The time includes starting the shell and curl, which the other client does not pay.
        auto start = std::chrono::steady_clock::now();
        int rc = std::system(command.c_str());
        double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (rc != 0) {
            state.SkipWithError("curl failed");
            return;
        }
        state.SetIterationTime(seconds);
        recordBest(g_bestCurl, seconds);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * FILE_BYTES));
}

}  // namespace

BENCHMARK(BM_CurlCommandLine)->UseManualTime()->Iterations(8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UrlDownload)->UseManualTime()->Iterations(8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CurlCommandLine)->UseManualTime()->Iterations(8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UrlDownload)->UseManualTime()->Iterations(8)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (g_bestOurs > 0 && g_bestCurl > 0) {
        double mb = FILE_BYTES / 1e6;
        // Throughput is inverse to time, hence curl's time on top: 0.04 s against our 0.05 s gives
        // 0.80.
        std::printf("best of each: ours %.0f MB/s, curl %.0f MB/s, ours/curl throughput %.2f (target >= 0.80)\n",
                    mb / g_bestOurs, mb / g_bestCurl, g_bestCurl / g_bestOurs);
    }
    return 0;
}
