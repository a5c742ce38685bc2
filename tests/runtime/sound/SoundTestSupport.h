#pragma once
// A loop on a manual clock with a fresh mixer for each test, and WAV bytes
// made on the spot.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "runtime/core/Application.h"
#include "runtime/sound/Sound.h"
#include "runtime/sound/SoundChannel.h"
#include "runtime/sound/SoundMixer.h"
#include "support/AttachedSince.h"

namespace soundtest {

// Silence of `ms` milliseconds as a 16-bit PCM WAV file.
inline std::vector<std::uint8_t> wav(int ms, int rate = 44100, int channels = 2) {
    std::uint32_t frames = static_cast<std::uint32_t>(static_cast<long long>(rate) * ms / 1000);
    std::uint32_t dataSize = frames * static_cast<std::uint32_t>(channels) * 2;
    std::vector<std::uint8_t> out(44 + dataSize, 0);
    auto put32 = [&](std::size_t at, std::uint32_t v) { std::memcpy(&out[at], &v, 4); };
    auto put16 = [&](std::size_t at, std::uint16_t v) { std::memcpy(&out[at], &v, 2); };
    std::memcpy(&out[0], "RIFF", 4);
    put32(4, 36 + dataSize);
    std::memcpy(&out[8], "WAVEfmt ", 8);
    put32(16, 16);
    put16(20, 1);
    put16(22, static_cast<std::uint16_t>(channels));
    put32(24, static_cast<std::uint32_t>(rate));
    put32(28, static_cast<std::uint32_t>(rate * channels * 2));
    put16(32, static_cast<std::uint16_t>(channels * 2));
    put16(34, 16);
    std::memcpy(&out[36], "data", 4);
    put32(40, dataSize);
    return out;
}

class SoundTest : public ::testing::Test {
protected:
    SoundTest() : app({}, std::make_unique<runtime::ManualClock>()) {}

    std::shared_ptr<runtime::Sound> second() { return runtime::Sound::fromBytes(wav(1000)); }
    // Counts the channel's "soundComplete" events.
    void countCompletes(runtime::SoundChannel& ch, int& count) {
        ch.addEventListener(runtime::Event::SOUND_COMPLETE, runtime::Listener::lambda([&count](runtime::Event&) { ++count; }));
    }

    runtime::Application app;
    // The mixer the test made goes before the loop it hooked into.
    testsupport::AttachedSince made;
};

}  // namespace soundtest
