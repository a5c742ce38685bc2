#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>

struct Mix_Chunk;

namespace runtime {

// A sound decoded into memory in the audio device's sample format.
class SoundData {
public:
    ~SoundData();
    SoundData(const SoundData&) = delete;
    SoundData& operator=(const SoundData&) = delete;

    // Decodes WAV, MP3 or Ogg Vorbis bytes for the open device. Safe on a
    // worker thread. Throws std::runtime_error with the decoder's reason.
    static std::shared_ptr<SoundData> decode(const std::uint8_t* bytes, std::size_t size);

    double lengthMs() const { return _frames * 1000.0 / _frequency; }
    // Whole sample frames from the start to a position.
    std::size_t byteOffset(double ms) const;
    std::size_t byteSize() const { return _frames * _bytesPerFrame; }
    const std::uint8_t* samples() const;
    // False when the device was reopened in another format since decoding.
    bool matchesDevice(int frequency, std::uint16_t format, int channels) const;

private:
    SoundData() = default;
    Mix_Chunk* _chunk = nullptr;
    int _frequency = 44100;
    std::uint16_t _format = 0;
    int _channels = 2;
    std::size_t _bytesPerFrame = 4;
    std::size_t _frames = 0;
};

}  // namespace runtime
