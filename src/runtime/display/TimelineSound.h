#pragma once
// Sounds a timeline starts by itself (a frame's "sound:NAME" action). The
// clip keeps the channels it started so that its volume and a stop-all reach
// them; the sound back end behind a channel is the library's business.

#include "runtime/sound/SoundTransform.h"

namespace runtime {

class TimelineSoundChannel {
public:
    virtual ~TimelineSoundChannel() = default;
    virtual void setVolume(double volume, double pan) = 0;
    virtual void stop() = 0;
    virtual bool isPlaying() const = 0;
};

}  // namespace runtime
