// The sample video story's film (build/content/.../sea-song.mp4, made by the
// sample library; FILM=path picks another) played to its end in a headless
// window at the app's 24 frames a second, with its sound on SDL's audio
// device (the dummy one headless), reporting the pictures shown and dropped,
// the texture uploads and the distance of each shown picture from the
// sound's clock. A second run decodes the whole file as fast as it can and
// compares that with `ffmpeg -i FILE -f null -` on the same file.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "runtime/core/Application.h"
#include "runtime/display/Stage.h"
#include "runtime/events/Listener.h"
#include "runtime/render/Window.h"
#include "runtime/video/NetStatusEvent.h"
#include "runtime/video/NetStream.h"
#include "runtime/video/Video.h"
#include "runtime/video/VideoDecoder.h"

using namespace runtime;
namespace fs = std::filesystem;

namespace {

std::string film() {
    if (const char* f = std::getenv("FILM")) return f;
    for (const auto& entry : fs::recursive_directory_iterator(PIVVORA_BINARY_DIR "/content"))
        if (entry.path().filename() == "sea-song.mp4") return entry.path().string();
    return {};
}

void PlayFilmToItsEnd(benchmark::State& state) {
    const std::string path = film();
    if (path.empty()) {
        state.SkipWithError("no film: build the sample content first");
        return;
    }
    for (auto _ : state) {
        AppOptions options;
        options.headless = true;
        options.frameRate = 24;
        Application app(options);
        Window window(app);
        auto stream = std::make_shared<NetStream>();
        auto video = Video::create(1600, 900);
        video->setSmoothing(true);
        video->attachNetStream(stream);
        app.stage()->addChild(video);
        stream->addEventListener(NetStatusEvent::NET_STATUS, Listener::lambda([&](Event& e) {
            const auto code = static_cast<NetStatusEvent&>(e).code();
            if (code == "NetStream.Play.Stop" || code.find("NotFound") != std::string::npos ||
                code.find("Invalid") != std::string::npos)
                app.quit();
        }));
        window.compositor().resetStats();
        stream->play(path);
        app.run();
        const auto& stats = stream->stats();
        const double expected = std::round(stream->duration() * 24);
        state.counters["frames_shown"] = double(stats.framesShown);
        state.counters["frames_in_film"] = expected;
        state.counters["frames_dropped"] = double(stats.framesDropped);
        state.counters["uploads"] = double(window.compositor().stats().uploads);
        state.counters["lag_worst_ms"] = stats.worstLag * 1000;
        state.counters["lag_mean_ms"] = stats.framesShown ? stats.totalLag / double(stats.framesShown) * 1000 : 0;
        state.counters["sound_clock"] = stream->hasSound() ? 1 : 0;
    }
}
BENCHMARK(PlayFilmToItsEnd)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

double decodeAll(const std::string& path) {
    const auto start = std::chrono::steady_clock::now();
    bool done = false, failed = false;
    VideoDecoder decoder(path, VideoDecoder::Source::Complete, [&](VideoDecoder::Report r, double) {
        if (r == VideoDecoder::Report::NotFound || r == VideoDecoder::Report::Invalid) failed = true;
        if (r == VideoDecoder::Report::EndOfFile) done = true;
    });
    decoder.setAudioFormat({48000, 2});
    decoder.start();
    std::vector<std::uint8_t> sink(64 * 1024);
    while (!failed) {
        double pts = 0;
        while (decoder.readAudio(sink.data(), sink.size(), &pts) > 0) {
        }
        if (auto frame = decoder.takeFrameDue(1e9, 0)) decoder.recycle(std::move(frame));
        else if (done && decoder.queuedFrames() == 0) break;
        else std::this_thread::yield();
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void DecodeAgainstFfmpeg(benchmark::State& state) {
    const std::string path = film();
    if (path.empty()) {
        state.SkipWithError("no film: build the sample content first");
        return;
    }
    for (auto _ : state) {
        double ours = 1e9, theirs = 1e9;
        for (int i = 0; i < 5; ++i) {
            ours = std::min(ours, decodeAll(path));
            const auto start = std::chrono::steady_clock::now();
            const std::string cmd = "ffmpeg -loglevel error -nostdin -i '" + path + "' -f null - > /dev/null 2>&1";
            if (std::system(cmd.c_str()) != 0) {
                state.SkipWithError("ffmpeg did not run");
                return;
            }
            theirs = std::min(theirs, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        }
        state.counters["ours_ms"] = ours * 1000;
        state.counters["ffmpeg_ms"] = theirs * 1000;
        state.counters["ratio"] = ours / theirs;
    }
}
BENCHMARK(DecodeAgainstFfmpeg)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
