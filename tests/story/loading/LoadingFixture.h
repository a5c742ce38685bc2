#pragma once
// Shared set-up of the story-loading tests: device folders in a temporary
// root, a local HTTP server serving story files in several ways, a recorder
// of the story bus and a loop that moves the manual clock while it waits.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/settings/Settings.h"
#include "runtime/core/Application.h"
#include "runtime/events/Listener.h"
#include "runtime/fs/DeviceFolders.h"
#include "story/StoryTestSupport.h"
#include "story/events/CentralEventDispatcher.h"
#include "story/events/PlaybackEngineApplicationEvent.h"
#include "story/events/StoryEvent.h"
#include "story/loading/RemoteFilePolicy.h"
#include "story/utils/FileUtils.h"
#include "story/utils/SystemUtils.h"
#include "support/LocalHttpServer.h"
#include "support/RunLoop.h"
#include "support/TempFolder.h"

namespace loadingtest {

namespace fsys = std::filesystem;

// How the server answers for one file.
enum class Serve {
    Length,    // the body with its Content-Length
    Chunked,   // the body without a total
    CutAlways, // half the body, then the connection closes, on every request
    CutOnce,   // the first request is cut like CutAlways, later ones are whole
    BusyOnce,  // the first request is a 503 with the Retry-After, later ones are whole
    Endless,   // bytes for as long as the client reads, announcing `announced` bytes (none when 0)
};

struct Served {
    std::string body;
    int status = 200;
    Serve mode = Serve::Length;
    // Sent as Retry-After when not empty.
    std::string retryAfter;
    // When not empty, the reply waits until that file has been asked for
    // too, and is a 504 when it is not asked for within two seconds.
    std::string heldUntilAsked;
    // The reply waits this long before it begins.
    int delayMs = 0;
    // The Content-Length an endless reply announces.
    std::uint64_t announced = 0;
};

// Every story-bus event the loaders post, in order.
struct BusEvent {
    std::string type;
    nlohmann::ordered_json info;
};

class BusRecorder {
public:
    BusRecorder() {
        using namespace story;
        for (const char* type : {PlaybackEngineApplicationEvent::MEDIA_LOAD_PROGRESS, StoryEvent::STREAM_ERROR,
                                 StoryEvent::OUT_OF_DISK_SPACE, StoryEvent::RETURN_TO_TITLE_SCREEN,
                                 StoryEvent::SERVICE_ERROR}) {
            bus().addEventListener(type, runtime::Listener::function(this, type, [this](runtime::Event& e) {
                BusEvent entry{e.type(), nullptr};
                if (auto* p = dynamic_cast<PlaybackEngineApplicationEvent*>(&e)) entry.info = p->infoObj;
                if (auto* s = dynamic_cast<StoryEvent*>(&e)) entry.info = s->infoObj;
                events.push_back(entry);
            }));
            _types.emplace_back(type);
        }
    }
    ~BusRecorder() {
        for (const auto& type : _types) bus().removeEventListener(type, runtime::Listener::function(this, type, nullptr));
    }
    std::vector<double> progress() const {
        std::vector<double> out;
        for (const auto& e : events)
            if (e.type == story::PlaybackEngineApplicationEvent::MEDIA_LOAD_PROGRESS) out.push_back(e.info.get<double>());
        return out;
    }
    // The event types other than progress, in order.
    std::vector<std::string> others() const {
        std::vector<std::string> out;
        for (const auto& e : events)
            if (e.type != story::PlaybackEngineApplicationEvent::MEDIA_LOAD_PROGRESS) out.push_back(e.type);
        return out;
    }
    std::vector<BusEvent> events;

private:
    static story::CentralEventDispatcher& bus() { return story::CentralEventDispatcher::getInstance(); }
    std::vector<std::string> _types;
};

// Writes beyond this many bytes per file fail as on a full disk (EFBIG),
// for as long as the object lives.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &_previous);
        _previousSignal = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = _previous;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &_previous);
        std::signal(SIGXFSZ, _previousSignal);
    }

private:
    rlimit _previous{};
    void (*_previousSignal)(int) = nullptr;
};

class LoadingTest : public storytest::StoryTest {
protected:
    void SetUp() override {
        StoryTest::SetUp();
        storytest::useDeviceFoldersUnder(tmp.path());
        story::FileUtils::init();
        stories = tmp / "storage/Library/Caches/stories";
        // The local server speaks plain http.
        story::RemoteFilePolicy::setSettingSource([](const std::string& key) { return core::Settings::get(key, ""); });
        core::Settings::set(story::RemoteFilePolicy::ALLOW_HTTP_SETTING, "true");
        http.server().Get(R"(/cdn/(.+))", [this](const httplib::Request& req, httplib::Response& res) {
            serve(req.matches[1].str(), res);
        });
        http.start();
    }
    void TearDown() override {
        http.stop();
        core::Settings::clearAll();
        StoryTest::TearDown();
    }

    void put(const std::string& name, Served served) {
        std::lock_guard lock(_mutex);
        _files[name] = std::move(served);
    }
    // The most replies the server was in the middle of at one time.
    int mostAtOnce() const { return _most; }
    int hits(const std::string& name) {
        std::lock_guard lock(_mutex);
        return _hits[name];
    }
    std::string url(const std::string& name) const { return http.url("/cdn/" + name); }
    // Bytes the server has handed to the connection for endless replies.
    std::uint64_t endlessBytesSent() const { return _endlessSent; }

    // Runs frames, moving the manual clock 20 ms each, until done() holds
    // (restart waits and timers run on that clock); false after 10 s of real time.
    template <class Pred>
    bool runUntil(Pred done, int limitMs = 10000) {
        auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            app.step(20);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    // Frames for a while, to show that nothing more arrives.
    void settle(int ms = 200) {
        runUntil([] { return false; }, ms);
    }

    static std::string readFile(const fsys::path& p) {
        std::ifstream in(p, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    static void writeFile(const fsys::path& p, const std::string& bytes) {
        fsys::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << bytes;
    }
    // Every file of a folder by name, with its content.
    static std::map<std::string, std::string> contents(const fsys::path& folder) {
        std::map<std::string, std::string> out;
        if (!fsys::is_directory(folder)) return out;
        for (const auto& entry : fsys::directory_iterator(folder)) out[entry.path().filename().string()] = readFile(entry.path());
        return out;
    }
    static std::string bytes(std::size_t n, char seed) {
        std::string s(n, '\0');
        for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<char>(seed + i % 23);
        return s;
    }

    runtime::Application app{{}, std::make_unique<runtime::ManualClock>()};
    testsupport::LocalHttpServer http;
    testsupport::TempFolder tmp;
    fsys::path stories;

private:
    void serve(const std::string& name, httplib::Response& res) {
        Served served;
        int hit;
        {
            std::lock_guard lock(_mutex);
            auto it = _files.find(name);
            if (it == _files.end()) {
                res.status = 404;
                res.set_content("no such file", "text/plain");
                return;
            }
            served = it->second;
            hit = ++_hits[name];
        }
        _asked.notify_all();
        struct AtOnce {
            std::atomic<int>& now;
            AtOnce(std::atomic<int>& n, std::atomic<int>& most) : now(n) {
                int seen = ++now, before = most;
                while (seen > before && !most.compare_exchange_weak(before, seen)) {}
            }
            ~AtOnce() { --now; }
        } atOnce(_now, _most);
        if (served.delayMs > 0) http.pause(served.delayMs);
        if (!served.heldUntilAsked.empty()) {
            std::unique_lock lock(_mutex);
            if (!_asked.wait_for(lock, std::chrono::seconds(2), [&] { return _hits[served.heldUntilAsked] > 0; })) {
                res.status = 504;
                res.set_content("the other file was never asked for", "text/plain");
                return;
            }
        }
        res.status = served.status;
        if (!served.retryAfter.empty()) res.set_header("Retry-After", served.retryAfter);
        if (served.mode == Serve::BusyOnce && hit == 1) {
            res.status = 503;
            res.set_content("busy", "text/plain");
            return;
        }
        if (served.mode == Serve::Endless) {
            auto chunk = std::make_shared<std::string>(64 * 1024, 'x');
            auto provide = [this, chunk](size_t, httplib::DataSink& sink) {
                // A client that has gone away ends the reply.
                if (!sink.write(chunk->data(), chunk->size())) return false;
                _endlessSent += chunk->size();
                return true;
            };
            if (served.announced > 0)
                res.set_content_provider(served.announced, "application/octet-stream",
                                         [provide](size_t offset, size_t, httplib::DataSink& sink) { return provide(offset, sink); });
            else
                res.set_chunked_content_provider("application/octet-stream", provide);
            return;
        }
        auto body = std::make_shared<std::string>(served.body);
        const bool cut = served.mode == Serve::CutAlways || (served.mode == Serve::CutOnce && hit == 1);
        if (served.status >= 400 || served.mode == Serve::Length || served.mode == Serve::BusyOnce) {
            res.set_content(*body, "application/octet-stream");
        } else if (served.mode == Serve::Chunked) {
            res.set_chunked_content_provider("application/octet-stream", [body](size_t offset, httplib::DataSink& sink) {
                if (offset >= body->size()) {
                    sink.done();
                    return true;
                }
                sink.write(body->data() + offset, std::min<size_t>(body->size() - offset, 4096));
                return true;
            });
        } else if (cut) {
            res.set_content_provider(body->size(), "application/octet-stream",
                                     [body](size_t offset, size_t, httplib::DataSink& sink) {
                                         if (offset > 0) return false;
                                         sink.write(body->data(), body->size() / 2);
                                         return true;
                                     });
        } else {
            res.set_content(*body, "application/octet-stream");
        }
    }

    std::mutex _mutex;
    std::condition_variable _asked;
    std::map<std::string, Served> _files;
    std::map<std::string, int> _hits;
    std::atomic<int> _now{0};
    std::atomic<int> _most{0};
    std::atomic<std::uint64_t> _endlessSent{0};
};

}  // namespace loadingtest
