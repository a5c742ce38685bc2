#pragma once
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "runtime/video/VideoFrame.h"

namespace runtime {

// Reads a video file with ffmpeg on a worker thread of its own: pictures go
// into a small queue of I420 frames, sound into a queue of interleaved
// signed 16-bit samples in the format the audio output asked for. The owner
// takes both out by the play clock. The file may still be growing (a
// download in progress): reads at its end then wait for more until the
// owner says the file is complete.
class VideoDecoder {
public:
    enum class Source { Complete, Growing };
    enum class Report {
        Opened,      // metadata() is valid
        NotFound,    // no such file, or it cannot be read
        Invalid,     // not a playable video (bad container, no decodable picture)
        SeekDone,    // value: the position the seek landed on
        EndOfFile,   // every frame has been decoded
    };
    // Called on the worker thread.
    using ReportFn = std::function<void(Report, double value)>;

    struct Metadata {
        double duration = 0;
        int width = 0, height = 0;
        double frameRate = 0;
        bool hasAudio = false;
    };
    struct AudioFormat {
        int rate = 48000;
        int channels = 2;
    };

    // Frames the queue holds ahead of the picture shown; about a third of
    // a second of film at 24 fps.
    static constexpr std::size_t MAX_FRAMES = 8;
    // Largest picture accepted, on either side.
    static constexpr int MAX_SIDE = 4096;

    // Decoding threads for the pictures.
    static int pictureThreads();

    VideoDecoder(std::string path, Source source, ReportFn report);
    ~VideoDecoder();
    VideoDecoder(const VideoDecoder&) = delete;
    VideoDecoder& operator=(const VideoDecoder&) = delete;

    // Sets the sound format (before start(); without it the sound is skipped).
    void setAudioFormat(AudioFormat format) { _audioFormat = format; _wantAudio = true; }
    void start();
    void stop();

    Metadata metadata() const;
    // The next queued frame whose time is within `ahead` seconds of the
    // clock (half a frame: the loop's ticks need not meet the film's); frames
    // already late by a whole frame more are dropped (counted in *dropped).
    // nullptr when none is due.
    std::shared_ptr<VideoFrame> takeFrameDue(double clock, double ahead, int* dropped = nullptr);
    // Gives a shown frame's buffers back for reuse.
    void recycle(std::shared_ptr<VideoFrame> frame);
    std::size_t queuedFrames() const;
    // Seconds of picture decoded ahead of the clock.
    double bufferedAhead(double clock) const;
    bool endOfFile() const { return _eof.load(); }

    // Fills out with sound; returns the bytes written (the rest is left to
    // the caller) and the position of the first of them in *pts.
    std::size_t readAudio(std::uint8_t* out, std::size_t bytes, double* pts);
    bool audioDrained() const;

    // Moves to the key frame before `seconds` and decodes on to it.
    void seek(double seconds);
    void setSourceComplete() { _growing.store(false); _wake.notify_all(); }
    std::int64_t bytesLoaded() const { return _bytesLoaded.load(); }
    std::int64_t bytesTotal() const { return _bytesTotal.load(); }

private:
    struct Ffmpeg;
    struct AudioChunk {
        double pts;
        std::vector<std::uint8_t> data;
        std::size_t offset = 0;
    };

    void run();
    bool open(Ffmpeg& ff);
    void decodeLoop(Ffmpeg& ff);
    void receiveVideo(Ffmpeg& ff);
    void receiveAudio(Ffmpeg& ff);
    void pushFrame(Ffmpeg& ff);
    void report(Report r, double value = 0) { if (_report) _report(r, value); }
    // The file read for ffmpeg, waiting at the end of a growing file.
    static int readPacket(void* self, std::uint8_t* buf, int size);
    static std::int64_t seekFile(void* self, std::int64_t offset, int whence);

    std::string _path;
    ReportFn _report;
    AudioFormat _audioFormat;
    bool _wantAudio = false;
    std::thread _thread;
    std::atomic<bool> _stopping{false};
    std::atomic<bool> _growing{false};
    std::atomic<bool> _eof{false};
    std::atomic<std::int64_t> _bytesLoaded{0}, _bytesTotal{0};
    void* _file = nullptr;  // FILE*

    mutable std::mutex _mutex;
    std::condition_variable _wake;
    Metadata _metadata;
    std::deque<std::shared_ptr<VideoFrame>> _frames;
    std::vector<std::shared_ptr<VideoFrame>> _pool;
    std::deque<AudioChunk> _audio;
    std::size_t _audioBytes = 0;
    bool _seekRequested = false;
    double _seekTo = 0;
};

}  // namespace runtime
