#include "runtime/sound/SoundChannel.h"

#include <SDL_mixer.h>

#include <cmath>

#include "runtime/sound/SoundData.h"
#include "runtime/sound/SoundMixer.h"

namespace runtime {

SoundChannel::SoundChannel() = default;

SoundChannel::~SoundChannel() {
    // Only left over when the mixer went first; it no longer plays it.
    if (_chunk) Mix_FreeChunk(_chunk);
}

double SoundChannel::clockNow() const {
    // The clock belongs to the application; once that is gone time stands still.
    if (!_clock || !_app.application()) return -1;
    return _clock->nowMs();
}

double SoundChannel::positionAt(double now) const {
    double elapsed = now - _t0;
    if (_spanMs <= 0 || elapsed >= _spanMs * static_cast<double>(_plays)) return _lengthMs;
    if (elapsed <= 0) return _startMs;
    return _startMs + std::fmod(elapsed, _spanMs);
}

double SoundChannel::position() const {
    if (_state != State::Playing) return _lastPosition;
    double now = clockNow();
    if (now < 0) return _lastPosition;
    _lastPosition = positionAt(now);
    return _lastPosition;
}

void SoundChannel::setSoundTransform(SoundTransform transform) {
    _transform = transform.clamped();
    if (_state == State::Playing) SoundMixer::getInstance().applyVolume(*this);
}

void SoundChannel::stop() {
    if (_state == State::Waiting) {
        _state = State::Stopped;
        return;
    }
    if (_state != State::Playing) return;
    position();  // freezes where it stands
    _state = State::Stopped;
    SoundMixer::getInstance().release(*this);
}

}  // namespace runtime
