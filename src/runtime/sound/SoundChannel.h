#pragma once
#include <cstdint>
#include <memory>

#include "runtime/core/Application.h"
#include "runtime/events/EventDispatcher.h"
#include "runtime/sound/SoundTransform.h"

struct Mix_Chunk;

namespace runtime {

class SoundData;

// One playing instance of a sound. Its position is kept by the loop's clock,
// not read back from the audio device, so it is exact under a manual clock
// and plays on (silently) when no device could be opened. "soundComplete" is
// sent when the last loop ends by that clock; stop() sends nothing.
class SoundChannel : public EventDispatcher {
public:
    SoundChannel();
    ~SoundChannel() override;

    // Milliseconds into the sound: from the start position, going back to it
    // at each loop; after the end it stays at the sound's length, after
    // stop() where it stopped.
    double position() const;
    const SoundTransform& soundTransform() const { return _transform; }
    void setSoundTransform(SoundTransform transform);
    void stop();
    // Started (or waiting for its sound's data) and neither stopped nor complete.
    bool isPlaying() const { return _state == State::Waiting || _state == State::Playing; }
    // The device channel sounding it, or -1 (silent, waiting, ended).
    int mixerChannel() const { return _mixerChannel; }

private:
    friend class Sound;
    friend class SoundMixer;
    enum class State { Waiting, Playing, Stopped, Complete };

    double clockNow() const;
    double endClock() const { return _t0 + _spanMs * static_cast<double>(_plays); }
    // Position at a clock reading while playing.
    double positionAt(double now) const;

    State _state = State::Waiting;
    PostHandle _app;  // answers whether the clock below still exists
    const Clock* _clock = nullptr;
    std::shared_ptr<SoundData> _data;
    double _startMs = 0;
    std::int64_t _plays = 1;
    double _lengthMs = 0;
    double _spanMs = 0;
    double _t0 = 0;
    mutable double _lastPosition = 0;
    SoundTransform _transform;
    Mix_Chunk* _chunk = nullptr;  // this channel's view of the samples from its start position
    int _mixerChannel = -1;
};

}  // namespace runtime
