// A 40-file, 30 MB story downloaded page by page over loopback into its
// story folder: our story download against a separate plain program linked
// with libcurl alone (anchor_curl_fetch), fetching the same files one after
// another on one connection from the same local server in the same run.
#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "Spread.h"
#include "runtime/core/Application.h"
#include "runtime/core/Log.h"
#include "runtime/events/Listener.h"
#include "runtime/fs/DeviceFolders.h"
#include "story/events/PlaybackEngineApplicationEvent.h"
#include "story/loading/ArchiveLoader.h"
#include "story/loading/RemoteFilePolicy.h"
#include "story/model/StoryModel.h"
#include "story/utils/FileUtils.h"
#include "support/LocalHttpServer.h"
#include "support/TempFolder.h"

using Json = nlohmann::ordered_json;
namespace fsys = std::filesystem;

namespace {

// The sizes fix the whole story: 8 pages of 4 sounds and one library make 8 * (1,750,000 + 4 *
// 500,000) = 30,000,000 bytes. Both benchmarks accept a run only when the folder holds exactly
// STORY_BYTES. The summary in main has its "40 files" as plain text, so it must be changed by hand
// along with these counts.
constexpr int PAGES = 8;
constexpr int SOUNDS_PER_PAGE = 4;  // and one library: 40 files
constexpr std::size_t LIBRARY_BYTES = 1750000;
constexpr std::size_t SOUND_BYTES = 500000;
constexpr std::size_t STORY_BYTES = PAGES * (LIBRARY_BYTES + SOUNDS_PER_PAGE * SOUND_BYTES);

void quiet(std::string_view) {}

// Member order matters: the request handlers in http point into files, and members are destroyed
// in reverse order, so the server goes before the bodies it serves.
struct Fixture {
    std::vector<std::pair<std::string, std::string>> files;  // name, body
    std::string description;
    testsupport::LocalHttpServer http;
    testsupport::TempFolder dir{"pivvora-bench"};

    Fixture() {
        std::uint32_t x = 7;
        // A generator with a fixed seed makes the same bodies in every process. x is captured by
        // reference and runs on from file to file, so the bodies differ. Only the top byte of x is
        // used: the first step from 7 gives 3429651764, whose top byte is 204.
        auto body = [&x](std::size_t n) {
            std::string s(n, '\0');
            for (auto& c : s) {
                x = x * 1103515245u + 12345u;
                c = static_cast<char>(x >> 24);
            }
            return s;
        };
        Json sizes = Json::array(), book = Json::array();
        for (int p = 1; p <= PAGES; ++p) {
            Json cues = Json::array();
            for (int s = 1; s <= SOUNDS_PER_PAGE; ++s) {
                // The cue carries the bare id, such as p1s1, while the served and listed file is
                // p1s1.mp3.
                std::string id = "p" + std::to_string(p) + "s" + std::to_string(s);
                cues.push_back({{"id", id}, {"start", "in"}});
                files.emplace_back(id + ".mp3", body(SOUND_BYTES));
            }
            std::string library = "page" + std::to_string(p) + ".swf";
            files.emplace_back(library, body(LIBRARY_BYTES));
            book.push_back({{"id", std::to_string(p)}, {"assets", library}, {"intro", {{"sounds", cues}}}});
        }
        for (const auto& [name, bytes] : files) sizes.push_back({{"file_name", name}, {"file_size", bytes.size()}});
        for (const auto& [name, bytes] : files) {
            // The address is that of the string inside files, not of a copy. It stays valid
            // because files is complete before this loop begins; a later emplace_back could move
            // the strings and leave the handlers pointing at freed memory.
            const std::string* content = &bytes;
            http.server().Get("/cdn/" + name, [content](const httplib::Request&, httplib::Response& res) {
                res.set_content_provider(content->size(), "application/octet-stream",
                                         [content](size_t offset, size_t length, httplib::DataSink& sink) {
                                             // Hands over at most 1 MiB a call, and the server
                                             // calls again with a higher offset until the body is
                                             // sent. A library goes out as 1,048,576 and then
                                             // 701,424 bytes, a sound in one piece.
                                             sink.write(content->data() + offset, std::min<size_t>(length, 1 << 20));
                                             return true;
                                         });
            });
        }
        http.start();
        description = Json{{"response",
                            {{"status", "ok"},
                             {"name", "bench"},
                             {"assetsDir", http.url("/cdn/")},
                             {"files", {{"book", sizes}}},
                             {"book", book}}}}
                          .dump();
        // The local server speaks plain http.
        story::RemoteFilePolicy::setSettingSource([](const std::string& key) {
            return key == story::RemoteFilePolicy::ALLOW_HTTP_SETTING ? std::string("true") : std::string();
        });
        // The data root is moved to the temporary folder before FileUtils is set up again, so that
        // init runs with the new root in place.
        runtime::DeviceFolders::setDataRoot(dir.path());
        story::FileUtils::reset();
        story::FileUtils::init();
    }
};

// Built on the first call and then shared, so both benchmarks fetch the same bodies from the same
// server, and making them falls outside the timed part.
Fixture& fixture() {
    static Fixture f;
    return f;
}

// Filled across the separate benchmark runs and read in main. The curl benchmark is registered
// twice, so a full run leaves ten values in g_curl and five in each of the others.
std::vector<double> g_ours, g_ours60, g_curl;  // seconds of each run

using bench::Spread;
using bench::spread;

// Counts the folder's direct entries without the manifest, which is not part of STORY_BYTES. A
// folder that does not exist makes the iterator throw.
std::uint64_t folderBytes(const fsys::path& folder) {
    std::uint64_t total = 0;
    for (const auto& entry : fsys::directory_iterator(folder))
        if (entry.path().filename() != story::ArchiveLoader::STORY_MANIFEST_FILENAME) total += entry.file_size();
    return total;
}

// The argument is the loop's frame interval in milliseconds: 1 for a loop
// that spins, 16 for one at 60 frames a second. The application's own loop
// runs, kept moving every frame as by the story screen's loading animation.
void BM_StoryDownload(benchmark::State& state) {
    const auto frameMs = state.range(0);
    auto& f = fixture();
    auto previousSink = runtime::setLogSink(&quiet);
    const fsys::path folder = story::FileUtils::getStoriesDir().path() / "bench";
    for (auto _ : state) {
        // Files and model from the run before are dropped first, so old files can't count towards
        // this run's total.
        fsys::remove_all(folder);
        story::StoryModel::destroySingleton();
        story::StoryModel::getInstance().init(Json::parse(f.description));
        // A loop that has quit stays quit: a new one for every run.
        runtime::Application app;
        // An argument of 1 would give 1000 and is capped at 999; 16 gives 62.5 frames a second.
        app.setFrameRate(std::min(999.0, 1000.0 / static_cast<double>(frameMs)));
        app.addFrameHook(runtime::FramePhase::EnterFrame, [] {});
        auto start = std::chrono::steady_clock::now();
        story::ArchiveLoader archive;
        bool saved = false;
        // The clock stops when the story is saved, not after the frame's sleep.
        auto savedAt = start;
        archive.addEventListener(story::PlaybackEngineApplicationEvent::ASSETS_SAVED,
                                 runtime::Listener::lambda([&](runtime::Event&) {
                                     saved = true;
                                     savedAt = std::chrono::steady_clock::now();
                                     app.quit();
                                 }));
        archive.storeManifestFile(f.description);
        archive.prepareToLoad(false);
        // index counts from 0, though the page ids in the description start at 1.
        auto pageFiles = [](int index) {
            const auto& page = *story::StoryModel::getInstance().sections().at(static_cast<std::size_t>(index));
            std::vector<std::string> out = page.pageSoundAssets();
            out.insert(out.end(), page.pageSwfAssets().begin(), page.pageSwfAssets().end());
            return out;
        };
        // Pages load as a chain: each finished page asks for the next, and page 7, the last, has
        // the manifest written instead. The handler is set before page 0 is requested.
        archive.setPageFinishedHandler([&](std::int32_t page) {
            if (page + 1 < PAGES) archive.loadAssetsArray(pageFiles(page + 1), page + 1);
            else archive.saveManifestFile();
        });
        archive.loadAssetsArray(pageFiles(0), 0);
        // A failed download ends the save: the loop stops then too.
        app.addFrameHook(runtime::FramePhase::ExitFrame, [&] {
            if (!archive.saveInProgress()) app.quit();
        });
        // A last limit for a download that neither finishes nor fails. saved is then still false,
        // and the run is reported as failed.
        app.scheduler().delayedCall(60, [&] { app.quit(); });
        app.run();
        double seconds = std::chrono::duration<double>(savedAt - start).count();
        // saved is tested first, so the folder is read only after a reported save.
        if (!saved || folderBytes(folder) != STORY_BYTES) {
            state.SkipWithError("story download failed");
            break;
        }
        state.SetIterationTime(seconds);
        (frameMs > 1 ? g_ours60 : g_ours).push_back(seconds);
    }
    runtime::setLogSink(previousSink);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * STORY_BYTES));
}

// The anchor program times its own fetching, so its start-up is not counted.
void BM_PlainCurlProgram(benchmark::State& state) {
    auto& f = fixture();
    const fsys::path folder = f.dir.path() / "curl";
    // The list lies beside the download folder, which is emptied for every run and whose every
    // file is counted.
    const fsys::path list = f.dir.path() / "curl-files.txt";
    {
        // The inner scope closes the stream, so the list is fully written before the program reads
        // it.
        std::ofstream out(list);
        for (const auto& [name, body] : f.files) out << f.http.url("/cdn/" + name) << ' ' << (folder / name).string() << '\n';
    }
    const std::string command = std::string(PIVVORA_BINARY_DIR) + "/anchor_curl_fetch < " + list.string();
    for (auto _ : state) {
        fsys::remove_all(folder);
        fsys::create_directories(folder);
        std::FILE* pipe = popen(command.c_str(), "r");
        double seconds = -1, bytes = 0;
        const bool read = pipe && std::fscanf(pipe, "%lf %lf", &seconds, &bytes) == 2;
        // pclose waits for the program to end, so its files are complete before they are counted.
        // A pipe that never opened gives -1 and fails the run.
        const int status = pipe ? pclose(pipe) : -1;
        if (!read || status != 0 || folderBytes(folder) != STORY_BYTES) {
            state.SkipWithError("the plain curl program failed");
            break;
        }
        state.SetIterationTime(seconds);
        g_curl.push_back(seconds);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * STORY_BYTES));
}

}  // namespace

// Registration order is run order: each story benchmark comes straight after a curl one, which
// keeps the compared runs close in time.
BENCHMARK(BM_PlainCurlProgram)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StoryDownload)->Arg(1)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainCurlProgram)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StoryDownload)->Arg(16)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    // Runs before the fixture exists, and so before the server is started.
    curl_global_init(CURL_GLOBAL_DEFAULT);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    const Spread ours = spread(g_ours), ours60 = spread(g_ours60), curl = spread(g_curl);
    // A benchmark filter or a failure can leave no times for one side; the ratios are taken only
    // when both medians are above 0.
    if (ours.median > 0 && curl.median > 0) {
        const double mb = STORY_BYTES / 1e6;
        // Both sides move the same bytes, so throughput is the inverse ratio of times: curl at 100
        // ms against ours at 125 ms prints 0.80.
        std::printf("40 files, %.1f MB, %zu/%zu runs: ours min %.0f / median %.0f ms, plain curl program min %.0f / "
                    "median %.0f ms; ours/curl throughput of the medians %.2f (of the mins %.2f)\n",
                    mb, g_ours.size(), g_curl.size(), ours.min * 1000, ours.median * 1000, curl.min * 1000,
                    curl.median * 1000, curl.median / ours.median, curl.min / ours.min);
        // The last figure is a ratio of times, not throughput: above 1 means the 60-frame loop
        // took longer.
        if (ours60.median > 0)
            std::printf("at 60 frames a second: ours min %.0f / median %.0f ms; ours/curl throughput %.2f; "
                        "60 fps against 1 ms frames %.2f\n",
                        ours60.min * 1000, ours60.median * 1000, curl.median / ours60.median,
                        ours60.median / ours.median);
    }
    curl_global_cleanup();
    return 0;
}
