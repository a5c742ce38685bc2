#pragma once
// Sounds a timeline starts by itself (a frame's "sound:NAME" action). The
// clip keeps the channels it started so that its volume and a stop-all reach
// them; the sound back end behind a channel is the library's business.

namespace runtime {

// Volume (0..1) and pan (-1 left .. 1 right) of a clip's own timeline sounds.
// A clip's sounds play at the product of its volume and its clips' above it.
struct TimelineSoundTransform {
    double volume = 1;
    double pan = 0;
    bool operator==(const TimelineSoundTransform&) const = default;
};

class TimelineSoundChannel {
public:
    virtual ~TimelineSoundChannel() = default;
    virtual void setVolume(double volume, double pan) = 0;
    virtual void stop() = 0;
    virtual bool isPlaying() const = 0;
};

}  // namespace runtime
