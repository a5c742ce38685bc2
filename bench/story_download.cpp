// A 40-file, 30 MB story downloaded page by page over loopback into its
// story folder: our story download against libcurl's easy interface fetching
// the same files one after another from the same local server in the same run.
#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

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

constexpr int PAGES = 8;
constexpr int SOUNDS_PER_PAGE = 4;  // and one library: 40 files
constexpr std::size_t LIBRARY_BYTES = 1750000;
constexpr std::size_t SOUND_BYTES = 500000;
constexpr std::size_t STORY_BYTES = PAGES * (LIBRARY_BYTES + SOUNDS_PER_PAGE * SOUND_BYTES);

void quiet(std::string_view) {}

struct Fixture {
    std::vector<std::pair<std::string, std::string>> files;  // name, body
    std::string description;
    testsupport::LocalHttpServer http;
    testsupport::TempFolder dir{"pivvora-bench"};

    Fixture() {
        std::uint32_t x = 7;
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
            const std::string* content = &bytes;
            http.server().Get("/cdn/" + name, [content](const httplib::Request&, httplib::Response& res) {
                res.set_content_provider(content->size(), "application/octet-stream",
                                         [content](size_t offset, size_t length, httplib::DataSink& sink) {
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
        runtime::DeviceFolders::setDataRoot(dir.path());
        story::FileUtils::reset();
        story::FileUtils::init();
    }
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

double g_bestOurs = 0, g_bestOurs60 = 0, g_bestCurl = 0;  // seconds

void recordBest(double& best, double seconds) {
    if (best == 0 || seconds < best) best = seconds;
}

std::uint64_t folderBytes(const fsys::path& folder) {
    std::uint64_t total = 0;
    for (const auto& entry : fsys::directory_iterator(folder))
        if (entry.path().filename() != story::ArchiveLoader::STORY_MANIFEST_FILENAME) total += entry.file_size();
    return total;
}

// The argument is the loop's frame interval in milliseconds: 1 for a loop
// that spins, 16 for one at 60 frames a second.
void BM_StoryDownload(benchmark::State& state) {
    const auto frameMs = state.range(0);
    auto& f = fixture();
    runtime::Application app({}, std::make_unique<runtime::ManualClock>());
    auto previousSink = runtime::setLogSink(&quiet);
    const fsys::path folder = story::FileUtils::getStoriesDir().path() / "bench";
    for (auto _ : state) {
        fsys::remove_all(folder);
        story::StoryModel::destroySingleton();
        story::StoryModel::getInstance().init(Json::parse(f.description));
        auto start = std::chrono::steady_clock::now();
        story::ArchiveLoader archive;
        bool saved = false;
        archive.addEventListener(story::PlaybackEngineApplicationEvent::ASSETS_SAVED,
                                 runtime::Listener::lambda([&](runtime::Event&) { saved = true; }));
        archive.storeManifestFile(f.description);
        archive.prepareToLoad(false);
        auto pageFiles = [](int index) {
            const auto& page = *story::StoryModel::getInstance().sections().at(static_cast<std::size_t>(index));
            std::vector<std::string> out = page.pageSoundAssets();
            out.insert(out.end(), page.pageSwfAssets().begin(), page.pageSwfAssets().end());
            return out;
        };
        archive.setPageFinishedHandler([&](std::int32_t page) {
            if (page + 1 < PAGES) archive.loadAssetsArray(pageFiles(page + 1), page + 1);
            else archive.saveManifestFile();
        });
        archive.loadAssetsArray(pageFiles(0), 0);
        const auto limit = start + std::chrono::seconds(60);
        while (!saved && archive.saveInProgress() && std::chrono::steady_clock::now() < limit) {
            app.step(0);
            std::this_thread::sleep_for(std::chrono::milliseconds(frameMs));
        }
        double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (!saved || folderBytes(folder) != STORY_BYTES) {
            state.SkipWithError("story download failed");
            break;
        }
        state.SetIterationTime(seconds);
        recordBest(frameMs > 1 ? g_bestOurs60 : g_bestOurs, seconds);
    }
    runtime::setLogSink(previousSink);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * STORY_BYTES));
}

std::size_t writeToFile(char* data, std::size_t size, std::size_t count, void* file) {
    return std::fwrite(data, size, count, static_cast<std::FILE*>(file)) * size;
}

void BM_CurlEasySequential(benchmark::State& state) {
    auto& f = fixture();
    const fsys::path folder = f.dir.path() / "curl";
    CURL* curl = curl_easy_init();
    for (auto _ : state) {
        fsys::remove_all(folder);
        fsys::create_directories(folder);
        auto start = std::chrono::steady_clock::now();
        bool ok = true;
        for (const auto& [name, body] : f.files) {
            std::FILE* out = std::fopen((folder / name).c_str(), "wb");
            const std::string url = f.http.url("/cdn/" + name);
            curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
            curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, writeToFile);
            curl_easy_setopt(curl, CURLOPT_WRITEDATA, out);
            long status = 0;
            ok = ok && curl_easy_perform(curl) == CURLE_OK;
            curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
            ok = ok && status == 200;
            std::fclose(out);
        }
        double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (!ok || folderBytes(folder) != STORY_BYTES) {
            state.SkipWithError("curl failed");
            break;
        }
        state.SetIterationTime(seconds);
        recordBest(g_bestCurl, seconds);
    }
    curl_easy_cleanup(curl);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * STORY_BYTES));
}

}  // namespace

BENCHMARK(BM_CurlEasySequential)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StoryDownload)->Arg(1)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CurlEasySequential)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StoryDownload)->Arg(1)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StoryDownload)->Arg(16)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (g_bestOurs > 0 && g_bestCurl > 0) {
        const double mb = STORY_BYTES / 1e6;
        std::printf("40 files, %.1f MB, best of each: ours %.0f ms (%.0f MB/s), curl %.0f ms (%.0f MB/s), "
                    "ours/curl throughput %.2f\n",
                    mb, g_bestOurs * 1000, mb / g_bestOurs, g_bestCurl * 1000, mb / g_bestCurl, g_bestCurl / g_bestOurs);
        // One file per frame would need 40 frames, 667 ms, at this rate.
        if (g_bestOurs60 > 0)
            std::printf("at 60 frames a second: ours %.0f ms (%.0f MB/s), ours/curl throughput %.2f\n",
                        g_bestOurs60 * 1000, mb / g_bestOurs60, g_bestCurl / g_bestOurs60);
    }
    curl_global_cleanup();
    return 0;
}
