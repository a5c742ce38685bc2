#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "runtime/core/Application.h"
#include "runtime/core/LifeToken.h"
#include "runtime/events/EventDispatcher.h"
#include "runtime/fs/File.h"
#include "runtime/net/URLRequest.h"
#include "runtime/video/VideoDecoder.h"
#include "runtime/video/VideoFrame.h"

namespace runtime {

class URLDownload;
class VideoAudioOutput;

// A progressive video stream: plays a file (one still being downloaded,
// too) with its sound through the audio device, the pictures following the
// sound's clock. Reports go out as NetStatusEvents on the loop:
//   "NetStream.Play.Start", "NetStream.Buffer.Full", "NetStream.Buffer.Empty",
//   "NetStream.Seek.Notify", "NetStream.Seek.InvalidTime" (details: the last
//   valid position), "NetStream.Pause.Notify", "NetStream.Unpause.Notify",
//   "NetStream.Play.Stop" (the end of the file);
//   "NetStream.Play.StreamNotFound" and "NetStream.Play.FileStructureInvalid"
//   (level "error") for a file that is missing or cannot be played; a film
//   streamed from an address whose download fails (no answer, an error
//   status, a reply cut off) plays what arrived and then reports
//   "NetStream.Play.StreamNotFound" in place of its end.
// The client's onMetaData gets {duration, width, height, framerate} once the
// file is open, and its onPlayStatus {code: "NetStream.Play.Complete"} after
// "NetStream.Play.Stop". At its end the stream stays on its last picture
// until close().
class NetStream : public EventDispatcher {
public:
    struct Client {
        std::function<void(const nlohmann::ordered_json&)> onMetaData;
        std::function<void(const nlohmann::ordered_json&)> onPlayStatus;
    };
    // What a run of play has shown; benchmarks and tests read it.
    struct Stats {
        std::uint64_t framesShown = 0;
        std::uint64_t framesDropped = 0;
        double worstLag = 0;  // largest |clock - picture time| when a picture was shown, seconds
        double totalLag = 0;
    };
    using FrameListener = std::function<void()>;

    NetStream();
    ~NetStream() override;

    void setClient(Client client) { _client = std::move(client); }
    // Opens and plays the file at once (a running stream is closed first).
    void play(const std::string& path, VideoDecoder::Source source = VideoDecoder::Source::Complete);
    // Fetches the request's reply into `into` (truncated first; the caller's
    // file, left there afterwards) and plays it while it arrives.
    void play(const URLRequest& request, const File& into);
    // A growing file has been written to its end.
    void sourceComplete();
    void pause();
    void resume();
    void togglePause() { _paused ? resume() : pause(); }
    void seek(double seconds);
    void close();

    bool isOpen() const { return _decoder != nullptr; }
    bool paused() const { return _paused; }
    // Seconds played; the last picture's time at the end.
    double time() const;
    double duration() const { return _metadata.duration; }
    double bufferTime() const { return _bufferTime; }
    void setBufferTime(double seconds) { _bufferTime = seconds < 0 ? 0 : seconds; }
    double bufferLength() const;
    double bytesLoaded() const;
    double bytesTotal() const;
    double volume() const { return _volume; }
    void setVolume(double v);

    // The picture to show now (nullptr before the first), with a number
    // that changes with each new one.
    const std::shared_ptr<VideoFrame>& currentFrame() const { return _current; }
    std::uint64_t frameSerial() const { return _frameSerial; }
    std::uint64_t addFrameListener(FrameListener fn);
    void removeFrameListener(std::uint64_t id);

    const Stats& stats() const { return _stats; }
    bool hasSound() const { return _audio != nullptr && _metadata.hasAudio; }

    // Runs the stream's frame work now; the loop calls it every tick.
    void tick();

private:
    enum class State { Idle, Opening, Buffering, Playing, Ended, Failed };
    void onReport(std::uint64_t generation, VideoDecoder::Report report, double value);
    void status(const std::string& code, const std::string& level = "status", nlohmann::ordered_json details = nullptr);
    double clock() const;
    void freezeClock(double at);
    void runClock();
    void showFrame(std::shared_ptr<VideoFrame> frame);
    void bindLoop();

    Client _client;
    std::unique_ptr<VideoDecoder> _decoder;
    std::unique_ptr<URLDownload> _download;
    bool _sourceFailed = false;
    std::unique_ptr<VideoAudioOutput> _audio;
    VideoDecoder::Metadata _metadata;
    State _state = State::Idle;
    bool _paused = false;
    bool _seeking = false;
    double _seekTarget = 0;
    double _bufferTime = 0.1;
    double _volume = 1;
    std::uint64_t _generation = 0;

    // The wall clock: position _clockAt at loop time _clockSince, running or not.
    double _clockAt = 0;
    double _clockSince = 0;
    bool _clockRunning = false;

    std::shared_ptr<VideoFrame> _current;
    std::uint64_t _frameSerial = 0;
    std::vector<std::pair<std::uint64_t, FrameListener>> _frameListeners;
    std::uint64_t _nextListener = 1;
    Stats _stats;

    Application* app() const { return _loop.application(); }
    HookId _hook = 0;
    PostHandle _loop;  // the loop's, answering nullptr once it has ended
    runtime::LifeToken _alive;
};

}  // namespace runtime
