#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "runtime/core/Application.h"

namespace runtime {

class MovieClip;

// Moves the timelines of an application's clips in the loop's Timeline
// phase. Only clips on the stage that play (or have a frame script waiting)
// are registered, so stopped clips cost nothing. A tick first moves every
// registered clip one frame, in the order they started playing, then sends
// "frameConstructed", then runs the scripts of the frames entered, in the
// same order (clips made meanwhile run their first frame's script too).
class TimelineDriver {
public:
    explicit TimelineDriver(Application& app);
    ~TimelineDriver();
    TimelineDriver(const TimelineDriver&) = delete;
    TimelineDriver& operator=(const TimelineDriver&) = delete;

    void tick();
    std::size_t playingCount() const;
    // The loop frame whose Timeline phase last moved the clips.
    std::uint64_t lastAdvanceFrame() const { return _lastAdvance; }

private:
    friend class MovieClip;
    void addPlaying(MovieClip* c);
    void removePlaying(MovieClip* c);
    void queueScripts(MovieClip* c);
    void unqueue(MovieClip* c);
    void compact();

    Application& _app;
    HookId _hook;
    std::vector<MovieClip*> _playing;  // removed entries are nullptr until compacted
    std::vector<MovieClip*> _queue;
    bool _ticking = false;
    std::uint64_t _lastAdvance = UINT64_MAX;
};

}  // namespace runtime
