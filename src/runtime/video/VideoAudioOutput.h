#pragma once
#include <SDL.h>

#include <atomic>
#include <mutex>

#include "runtime/video/VideoDecoder.h"

namespace runtime {

// A video's sound on an audio device of its own (next to the sound mixer's),
// fed from the decoder's sound queue by SDL's callback. It is the play clock
// while it sounds: the position of the sample leaving the speaker now.
class VideoAudioOutput {
public:
    // nullptr when no audio device can be opened; the film then plays by
    // the loop's clock, silent.
    static std::unique_ptr<VideoAudioOutput> open(VideoDecoder& decoder);
    ~VideoAudioOutput();
    VideoAudioOutput(const VideoAudioOutput&) = delete;
    VideoAudioOutput& operator=(const VideoAudioOutput&) = delete;

    VideoDecoder::AudioFormat format() const { return _format; }
    void setPaused(bool paused);
    void setVolume(double v) { _volume.store(static_cast<float>(v)); }
    // The sound's position now, or false when the sound gives no clock
    // (paused, not started, run dry).
    bool position(double* seconds) const;
    // Forgets the clock reading (after a seek, until new sound plays).
    void reset();

private:
    explicit VideoAudioOutput(VideoDecoder& decoder) : _decoder(decoder) {}
    static void callback(void* self, Uint8* stream, int len);

    VideoDecoder& _decoder;
    SDL_AudioDeviceID _device = 0;
    VideoDecoder::AudioFormat _format;
    double _latency = 0;  // seconds between a callback and its sound being heard
    std::atomic<float> _volume{1.0f};
    mutable std::mutex _mutex;
    bool _valid = false;
    double _pts = 0;        // position of the first sample of the last callback
    double _length = 0;     // seconds of sound the last callback gave
    Uint64 _at = 0;         // performance counter at the last callback
};

}  // namespace runtime
