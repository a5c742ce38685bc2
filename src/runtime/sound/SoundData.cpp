/*
 * Decodes a whole sound through SDL_mixer into the format of the open device and answers questions
 * of length and byte position about it. The device's spec is stored with the samples, so the mixer
 * can tell later whether they still fit the device.
 */
#include "runtime/sound/SoundData.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

namespace runtime {

SoundData::~SoundData() { Mix_FreeChunk(_chunk); }

std::shared_ptr<SoundData> SoundData::decode(const std::uint8_t* bytes, std::size_t size) {
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    if (!Mix_QuerySpec(&frequency, &format, &channels)) throw std::runtime_error("no audio device is open");
    if (!bytes || size == 0) throw std::runtime_error("no sound data");
    // SDL_RWFromConstMem takes the size as an int. It reads the caller's bytes in place, so they
    // must last until the stream is closed below.
    if (size > static_cast<std::size_t>(INT32_MAX)) throw std::runtime_error("sound data too large");
    SDL_RWops* rw = SDL_RWFromConstMem(bytes, static_cast<int>(size));
    if (!rw) throw std::runtime_error(SDL_GetError());
    // Closed here rather than by the decoder: some of the mixer's decoders
    // leave the stream open when asked to close it.
    Mix_Chunk* chunk = Mix_LoadWAV_RW(rw, 0);
    SDL_RWclose(rw);
    if (!chunk) throw std::runtime_error(std::string("not a sound that can be decoded: ") + SDL_GetError());
    auto data = std::shared_ptr<SoundData>(new SoundData());
    data->_chunk = chunk;
    data->_frequency = frequency;
    data->_format = format;
    data->_channels = channels;
    // For 16-bit stereo this is 16 / 8 * 2 = 4 bytes, so 176400 bytes make 44100 frames, one
    // second at 44100 Hz.
    data->_bytesPerFrame = static_cast<std::size_t>(SDL_AUDIO_BITSIZE(format) / 8 * channels);
    data->_frames = chunk->alen / data->_bytesPerFrame;
    return data;
}

std::size_t SoundData::byteOffset(double ms) const {
    // Rounds down to a whole frame, since an offset inside one would mix up the channels. At 44100
    // Hz and 4 bytes a frame, 1.5 ms is 66.15 frames, so 66 frames or 264 bytes; a time past the
    // end gives byteSize().
    double frame = std::floor(std::max(0.0, ms) * _frequency / 1000.0);
    auto f = std::min(_frames, static_cast<std::size_t>(frame));
    return f * _bytesPerFrame;
}

const std::uint8_t* SoundData::samples() const { return _chunk->abuf; }

bool SoundData::matchesDevice(int frequency, std::uint16_t format, int channels) const {
    return frequency == _frequency && format == _format && channels == _channels;
}

}  // namespace runtime
