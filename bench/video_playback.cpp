// The sample video story's film (build/content/.../sea-song.mp4, made by the
// sample library; FILM=path picks another) played to its end in a headless
// window at the app's 24 frames a second, with its sound on SDL's audio
// device (the dummy one headless), reporting the pictures shown and dropped,
// the texture uploads and the distance of each shown picture from the
// sound's clock. A second run decodes the whole file as fast as it can and
// compares that with a separate plain C program linked with ffmpeg's
// libraries alone (anchor_ffmpeg_decode) decoding the same file with the
// same number of picture threads, each timing its own decoding.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "Spread.h"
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
    // Set on the decoder's thread.
    std::atomic<bool> done{false}, failed{false};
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
        // Nothing ready: a short sleep leaves the cores to the decoding
        // threads (the queue takes several frames to fill).
        else std::this_thread::sleep_for(std::chrono::microseconds(50));
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

using bench::Spread;
using bench::spread;

// The anchor times its own decoding, from opening the file to its last
// frame, with as many picture threads as ours uses.
double anchorDecode(const std::string& path, int threads) {
    const std::string cmd = std::string(PIVVORA_BINARY_DIR) + "/anchor_ffmpeg_decode '" + path + "' " +
                            std::to_string(threads);
    std::FILE* pipe = popen(cmd.c_str(), "r");
    double seconds = -1;
    long pictures = 0, sounds = 0;
    const bool read = pipe && std::fscanf(pipe, "%lf %ld %ld", &seconds, &pictures, &sounds) == 3;
    const int status = pipe ? pclose(pipe) : -1;
    return read && status == 0 ? seconds : -1;
}

void DecodeAgainstFfmpeg(benchmark::State& state) {
    const std::string path = film();
    if (path.empty()) {
        state.SkipWithError("no film: build the sample content first");
        return;
    }
    const int threads = VideoDecoder::pictureThreads();
    for (auto _ : state) {
        std::vector<double> ours, theirs;
        for (int i = 0; i < 5; ++i) {
            ours.push_back(decodeAll(path));
            const double anchor = anchorDecode(path, threads);
            if (anchor < 0) {
                state.SkipWithError("the plain ffmpeg program failed");
                return;
            }
            theirs.push_back(anchor);
        }
        const Spread o = spread(ours), t = spread(theirs);
        state.counters["ours_ms"] = o.median * 1000;
        state.counters["anchor_ms"] = t.median * 1000;
        state.counters["ratio"] = o.median / t.median;
        std::printf("decoding %s with %d picture threads, 5 runs: ours min %.1f / median %.1f ms, plain ffmpeg "
                    "program min %.1f / median %.1f ms; ours/anchor time of the medians %.2f (of the mins %.2f)\n",
                    fs::path(path).filename().c_str(), threads, o.min * 1000, o.median * 1000, t.min * 1000,
                    t.median * 1000, o.median / t.median, o.min / t.min);
    }
}
BENCHMARK(DecodeAgainstFfmpeg)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
