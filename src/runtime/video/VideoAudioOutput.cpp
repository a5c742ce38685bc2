#include "runtime/video/VideoAudioOutput.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace runtime {

std::unique_ptr<VideoAudioOutput> VideoAudioOutput::open(VideoDecoder& decoder) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return nullptr;
    std::unique_ptr<VideoAudioOutput> out(new VideoAudioOutput(decoder));
    SDL_AudioSpec want{}, have{};
    want.freq = 48000;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    // A period of a whole number of milliseconds (20 ms): drivers that pace
    // the callback by sleeping whole milliseconds (the dummy one) then keep
    // the sound's true rate, which the pictures follow.
    want.samples = 960;
    want.callback = &VideoAudioOutput::callback;
    want.userdata = out.get();
    out->_device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (!out->_device) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    out->_format.rate = have.freq;
    out->_format.channels = have.channels == 1 ? 1 : 2;
    if (have.channels != want.channels && have.channels != 1) {
        // Only mono and stereo are written; anything else is not used.
        SDL_CloseAudioDevice(out->_device);
        out->_device = 0;
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    out->_latency = double(have.samples) / have.freq;
    return out;
}

VideoAudioOutput::~VideoAudioOutput() {
    if (_device) {
        SDL_CloseAudioDevice(_device);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

void VideoAudioOutput::setPaused(bool paused) {
    if (paused) {
        std::lock_guard<std::mutex> lock(_mutex);
        _valid = false;
    }
    SDL_PauseAudioDevice(_device, paused ? 1 : 0);
}

void VideoAudioOutput::reset() {
    std::lock_guard<std::mutex> lock(_mutex);
    _valid = false;
}

bool VideoAudioOutput::position(double* seconds) const {
    std::lock_guard<std::mutex> lock(_mutex);
    if (!_valid) return false;
    const double since = double(SDL_GetPerformanceCounter() - _at) / double(SDL_GetPerformanceFrequency());
    // Past the end of what the last callback gave the sound has run dry.
    if (since > _length + _latency + 0.1) return false;
    *seconds = _pts - _latency + std::min(since, _length + _latency);
    return true;
}

void VideoAudioOutput::callback(void* opaque, Uint8* stream, int len) {
    auto* self = static_cast<VideoAudioOutput*>(opaque);
    double pts = 0;
    const std::size_t got = self->_decoder.readAudio(stream, static_cast<std::size_t>(len), &pts);
    if (got < static_cast<std::size_t>(len)) std::memset(stream + got, 0, static_cast<std::size_t>(len) - got);
    const float volume = self->_volume.load();
    if (got && volume < 0.999f) {
        auto* samples = reinterpret_cast<std::int16_t*>(stream);
        for (std::size_t i = 0; i < got / 2; ++i) samples[i] = static_cast<std::int16_t>(samples[i] * volume);
    }
    std::lock_guard<std::mutex> lock(self->_mutex);
    if (!got) {
        self->_valid = false;
        return;
    }
    self->_valid = true;
    self->_pts = pts;
    self->_length = double(got) / (double(self->_format.rate) * self->_format.channels * 2);
    self->_at = SDL_GetPerformanceCounter();
}

}  // namespace runtime
