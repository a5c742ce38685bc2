/*
 * Steps registered clips once per Timeline phase and then runs their waiting frame scripts. Clips
 * sit in a playing list and a script queue as raw pointers, and each clip holds its playing slot,
 * a queued flag and a pointer back to the driver. That pointer must last as long as the clip is in
 * either list. Removal leaves nullptr in place so that a running tick keeps its indices, and
 * compact() closes the gaps afterwards.
 */
#include "runtime/display/TimelineDriver.h"

#include <algorithm>

#include "runtime/display/MovieClip.h"
#include "runtime/events/EventDispatcher.h"

namespace runtime {

TimelineDriver::TimelineDriver(Application& app) : _app(app) {
    // Stopped clips need no frames; playing ones and waiting scripts do.
    _hook = _app.addFrameHook(FramePhase::Timeline, [this] { tick(); },
                              [this] { return !_queue.empty() || playingCount() > 0; });
}

TimelineDriver::~TimelineDriver() {
    _app.removeFrameHook(_hook);
    // Clips may outlive the driver, so their pointers back to it are cleared.
    for (auto* c : _playing)
        if (c) { c->_playSlot = -1; c->_driver = nullptr; }
    for (auto* c : _queue)
        if (c) { c->_queued = false; c->_driver = nullptr; }
}

std::size_t TimelineDriver::playingCount() const {
    return static_cast<std::size_t>(std::count_if(_playing.begin(), _playing.end(), [](MovieClip* c) { return c != nullptr; }));
}

void TimelineDriver::addPlaying(MovieClip* c) {
    c->_playSlot = static_cast<int>(_playing.size());
    c->_driver = this;
    _playing.push_back(c);
}

void TimelineDriver::removePlaying(MovieClip* c) {
    // The slot is checked to hold this very clip, so a stale index cannot evict another one.
    if (c->_playSlot >= 0 && static_cast<std::size_t>(c->_playSlot) < _playing.size() && _playing[c->_playSlot] == c)
        _playing[c->_playSlot] = nullptr;
    c->_playSlot = -1;
    // A clip with a script still queued keeps its driver; unqueue() mirrors this for a clip still
    // playing.
    if (!c->_queued) c->_driver = nullptr;
    if (!_ticking) compact();
}

void TimelineDriver::queueScripts(MovieClip* c) {
    c->_queued = true;
    c->_driver = this;
    _queue.push_back(c);
}

void TimelineDriver::unqueue(MovieClip* c) {
    for (auto& q : _queue)
        if (q == c) q = nullptr;
    c->_queued = false;
    if (c->_playSlot < 0) c->_driver = nullptr;
}

// Moves entries down in order, so clips keep advancing in the order they started, and rewrites
// each slot to match.
void TimelineDriver::compact() {
    std::size_t out = 0;
    for (std::size_t i = 0; i < _playing.size(); ++i) {
        MovieClip* c = _playing[i];
        if (!c) continue;
        c->_playSlot = static_cast<int>(out);
        _playing[out++] = c;
    }
    _playing.resize(out);
}

void TimelineDriver::tick() {
    static Event frameConstructed(Event::FRAME_CONSTRUCTED);
    _ticking = true;
    _lastAdvance = _app.frameCount();
    // Clips that start playing during the pass wait for the next tick.
    std::size_t n = _playing.size();
    for (std::size_t i = 0; i < n; ++i)
        if (MovieClip* c = _playing[i]) c->tickAdvance(_lastAdvance);
    Application::guarded("frameConstructed", [] { EventDispatcher::broadcast(frameConstructed); });
    // Scripts may queue more clips (children made by a goto); they run too.
    for (std::size_t i = 0; i < _queue.size(); ++i) {
        MovieClip* c = _queue[i];
        if (!c) continue;
        // The entry is cleared before the script runs, so the script can queue the same clip
        // again, and that new entry runs later in this loop.
        _queue[i] = nullptr;
        c->_queued = false;
        if (c->_playSlot < 0) c->_driver = nullptr;
        c->tickScripts();
    }
    _queue.clear();
    _ticking = false;
    compact();
}

}  // namespace runtime
