/*
 * Moves a clip's playhead through its timeline, and updates the children, runs the scripts and
 * starts the sounds that the entered frame calls for. Gotos and ticks both reach a frame through
 * changeFrame, which brings the display list up to date before that frame's script runs. A goto
 * then runs the script itself, while a tick only queues it with the driver for a later pass. Both
 * paths share _scriptPending and _holdFrame, and updateRegistration brings the driver's lists in
 * step with the clip's state after a change.
 */
#include "runtime/display/MovieClip.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "runtime/core/Application.h"
#include "runtime/core/Log.h"
#include "runtime/display/Stage.h"
#include "runtime/display/TimelineDriver.h"

namespace runtime {

namespace {

// Handed from a PendingTimeline to the next default-constructed clip. The separate flag lets a
// null timeline count as pending too.
thread_local TimelinePtr t_pendingTimeline;
thread_local bool t_pendingSet = false;

// Enough for any real chain of gotos between frame scripts; more is a loop.
constexpr int kMaxScriptChain = 1000;

// Ids count up from 1 and are not reused, so removing an old id cannot hit a hook added later.
struct StopAllHooks {
    std::uint64_t next = 1;
    std::vector<std::pair<std::uint64_t, MovieClip::StopAllHook>> hooks;
};
// Built on first use, so a hook can be added even while other statics are still being initialised.
StopAllHooks& stopAllHooks() {
    static StopAllHooks h;
    return h;
}

const std::vector<FrameLabel>& noLabels() {
    static const std::vector<FrameLabel> none;
    return none;
}

// Without an application the result is the initial value of _holdFrame, which stands for no hold.
std::uint64_t currentLoopFrame() {
    auto* app = Application::current();
    return app ? app->frameCount() : UINT64_MAX;
}

std::string clipName(const MovieClip& c) {
    if (!c.name().empty()) return c.name();
    if (c.timeline() && !c.timeline()->name.empty()) return c.timeline()->name;
    return "(unnamed)";
}

}  // namespace

// Saves what was pending before, so these guards nest: when an inner one ends, the outer one's
// timeline is pending again if it was not yet taken.
MovieClip::PendingTimeline::PendingTimeline(TimelinePtr timeline)
    : _previous(std::move(t_pendingTimeline)), _previousSet(t_pendingSet) {
    t_pendingTimeline = std::move(timeline);
    t_pendingSet = true;
}

MovieClip::PendingTimeline::~PendingTimeline() {
    t_pendingTimeline = std::move(_previous);
    t_pendingSet = _previousSet;
}

// A clip's constructor clears the flag as it takes the timeline, so the answer is about this guard
// only while no nested one is alive.
bool MovieClip::PendingTimeline::taken() const { return !t_pendingSet; }

MovieClip::MovieClip() {
    if (t_pendingSet) {
        _timeline = std::move(t_pendingTimeline);
        t_pendingTimeline.reset();
        // Cleared before initTimeline, because placing the frame-1 children may construct further
        // clips, and those must not take this timeline as well.
        t_pendingSet = false;
    }
    initTimeline();
}

MovieClip::MovieClip(TimelinePtr timeline) : _timeline(std::move(timeline)) { initTimeline(); }

// The driver is given raw pointers to clips, so a clip has to leave its lists before it is gone.
MovieClip::~MovieClip() {
    unregister();
    stopTimelineSounds();
}

void MovieClip::initTimeline() {
    if (_timeline && !_timeline->finalized())
        throw std::invalid_argument("MovieClip: the timeline \"" + _timeline->name + "\" was not finalised");
    // One entry per placement, at the same index; constructFrame and the placement methods index
    // both vectors with one number.
    if (_timeline) _children.resize(_timeline->placements.size());
    _holdFrame = currentLoopFrame();
    // Only marked here, not run: a subclass constructor has yet to add its scripts. The script is
    // queued once the clip is on a stage.
    _scriptPending = true;
    // Frame 0 does not exist, so constructFrame takes its full scan and places whatever covers
    // frame 1.
    constructFrame(0, 1);
}

// --- labels ------------------------------------------------------------------

std::string MovieClip::currentLabel() const {
    if (!_timeline) return {};
    auto* l = _timeline->labelAtOrBefore(_currentFrame);
    return l ? l->name : std::string();
}

const std::string& MovieClip::currentFrameLabel() const {
    static const std::string none;
    auto* l = _timeline ? _timeline->labelOn(_currentFrame) : nullptr;
    return l ? l->name : none;
}

const std::vector<FrameLabel>& MovieClip::currentLabels() const { return _timeline ? _timeline->labels : noLabels(); }

int MovieClip::frameOfLabel(const std::string& label) const { return _timeline ? _timeline->labelFrame(label) : 0; }

// --- playhead ----------------------------------------------------------------

void MovieClip::play() {
    if (_playing) return;
    _playing = true;
    // Off the stage this registers nothing; the flag stays set, and setStageRecursive registers
    // the clip when it gets a stage.
    updateRegistration();
}

void MovieClip::stop() {
    if (!_playing) return;
    _playing = false;
    updateRegistration();
}

void MovieClip::gotoAndPlay(int frame) { gotoFrame(frame, true); }
void MovieClip::gotoAndStop(int frame) { gotoFrame(frame, false); }

void MovieClip::gotoAndPlay(const std::string& label) {
    int f = frameOfLabel(label);
    // Has to be caught here, since gotoFrame would clamp the 0 to frame 1 and go there silently.
    if (f == 0) throw std::invalid_argument("Frame label " + label + " not found in clip " + clipName(*this));
    gotoFrame(f, true);
}

void MovieClip::gotoAndStop(const std::string& label) {
    int f = frameOfLabel(label);
    if (f == 0) throw std::invalid_argument("Frame label " + label + " not found in clip " + clipName(*this));
    gotoFrame(f, false);
}

void MovieClip::nextFrame() {
    if (_currentFrame < totalFrames()) gotoFrame(_currentFrame + 1, false);
    else stop();
}

void MovieClip::prevFrame() {
    if (_currentFrame > 1) gotoFrame(_currentFrame - 1, false);
    else stop();
}

void MovieClip::gotoFrame(int frame, bool play) {
    auto keep = weak_from_this().lock();  // a frame script may drop the last owner
    frame = std::clamp(frame, 1, totalFrames());
    // Set before the frame's script runs, so a stop() in the script of the frame reached by
    // gotoAndPlay wins.
    _playing = play;
    if (frame != _currentFrame) {
        changeFrame(frame);
        // The frame reached by the goto is shown before the timeline moves on.
        _holdFrame = currentLoopFrame();
        runEnteredFrame();
    }
    // Comes last because the script may have changed _playing or moved the playhead again.
    updateRegistration();
}

// The new number is stored before the children change, so listeners of their events already see
// it. While a construction is under way only the last requested frame is kept; an earlier request
// is overwritten.
void MovieClip::changeFrame(int frame) {
    if (_constructing) {
        // A listener of a child's added/removed event sent us elsewhere; do it
        // once the current construction is done.
        _deferredFrame = frame;
        return;
    }
    int from = _currentFrame;
    _currentFrame = frame;
    constructFrame(from, frame);
}

// --- display list ------------------------------------------------------------

void MovieClip::constructFrame(int from, int to) {
    if (!_timeline || _timeline->placements.empty()) return;
    // While set, changeFrame records a target instead of coming back in here, so the loops below
    // never run nested on a half-built list.
    _constructing = true;
    for (int guard = 0; guard < kMaxScriptChain; ++guard) {
        auto& t = *_timeline;
        // A step of one frame forward touches only the placements listed for the two frames: from
        // 3 to 4, those ending on 3, then those starting or changing on 4. Any other move, such as
        // 10 back to 1, compares every placement with the target frame.
        if (from >= 1 && to == from + 1) {
            for (int p : t.endingOn(from)) removePlacement(p);
            for (int p : t.startingOn(to)) addPlacement(p, to);
            for (int p : t.changingOn(to)) applyPlacement(p, to, false);
        } else {
            for (std::size_t i = 0; i < t.placements.size(); ++i) {
                auto& p = t.placements[i];
                int idx = static_cast<int>(i);
                // Both ends count. A placement on frames 2 to 8 keeps its instance on a goto from
                // 3 to 7; it is updated, not made anew.
                bool on = to >= p.from && to <= p.to;
                if (!on && _children[i].active) removePlacement(idx);
                else if (on && !_children[i].active) addPlacement(idx, to);
                else if (on) applyPlacement(idx, to, false);
            }
        }
        // 0 means that no listener asked for another frame, as real frames start at 1.
        if (_deferredFrame == 0) break;
        // The list now matches _currentFrame, so the next round starts from there and may itself
        // be a single step.
        from = _currentFrame;
        to = _deferredFrame;
        _currentFrame = to;
        _deferredFrame = 0;
    }
    _constructing = false;
}

void MovieClip::addPlacement(int index, int frame) {
    auto& p = _timeline->placements[static_cast<std::size_t>(index)];
    auto& entry = _children[static_cast<std::size_t>(index)];
    entry = TimelineChild{};
    // Set before the object is made, so a failed creation is not tried again on each frame, only
    // when the placement is next entered.
    entry.active = true;
    DisplayObjectPtr obj;
    try {
        obj = p.create();
    } catch (const std::exception& e) {
        logLine("[ MovieClip ] cannot make \"" + p.symbol + "\" in " + clipName(*this) + ": " + e.what());
        return;
    }
    if (!obj) return;
    if (!p.name.empty()) obj->setName(p.name);
    entry.object = obj;
    // Applied before addChildAt, so the child is already in place and named when its added event
    // fires. It has no parent yet, which applyPlacement accepts only with force.
    applyPlacement(index, frame, true);

    // Timeline children stack by depth, below the children code added.
    int at = -1, after = -1;
    // Finds the slot among the timeline children still in this clip: at is the index of the
    // nearest depth above, after the highest index of those below. With depths 1 and 5 at indexes
    // 0 and 1, a new depth 3 goes in at 1 and a depth 9 at 2. With no such neighbour it goes to 0,
    // under everything.
    int best = 0;
    for (std::size_t i = 0; i < _children.size(); ++i) {
        if (static_cast<int>(i) == index || !_children[i].active) continue;
        auto o = _children[i].object.lock();
        if (!o || o->parent() != this) continue;
        int d = _timeline->placements[i].depth;
        int ci = getChildIndex(o.get());
        if (d > p.depth && (at < 0 || d < best)) { at = ci; best = d; }
        if (d < p.depth) after = std::max(after, ci);
    }
    int insertAt = at >= 0 ? at : after + 1;
    addChildAt(obj, insertAt);
}

void MovieClip::removePlacement(int index) {
    auto& entry = _children[static_cast<std::size_t>(index)];
    auto obj = entry.object.lock();
    // Cleared before removeChild, whose removed event can run code; obj keeps the child alive
    // until that is over.
    entry = TimelineChild{};
    // A child that code took elsewhere is no longer the timeline's to remove.
    if (obj && obj->parent() == this) removeChild(obj.get());
}

void MovieClip::applyPlacement(int index, int frame, bool force) {
    auto& p = _timeline->placements[static_cast<std::size_t>(index)];
    auto& entry = _children[static_cast<std::size_t>(index)];
    int k = Timeline::keyframeAt(p, frame);
    bool moving = Timeline::interpolatesAt(p, frame);
    // Between keyframes a child that is not interpolated is left alone, so a position set by code
    // lasts until the next keyframe.
    if (!force && k == entry.key && !moving) return;
    auto obj = entry.object.lock();
    if (!obj || (!force && obj->parent() != this)) return;
    auto motion = Timeline::motionAt(p, frame);
    obj->setMatrix(motion.matrix);
    obj->setAlpha(motion.alpha);
    obj->setColorTransform(motion.colorTransform);
    // These properties come from the keyframe and are not interpolated. During a tween, a
    // visibility set by code therefore holds until the keyframe changes.
    if (force || k != entry.key) {
        auto& key = p.keyframes[static_cast<std::size_t>(k)];
        obj->setVisible(key.visible);
        // A new instance has no filters yet; only a keyframe change may clear them.
        if (!force || !key.filters.empty()) obj->setFilters(key.filters);
        obj->setCacheAsBitmap(key.cacheAsBitmap);
    }
    entry.key = k;
}

// --- frame scripts -----------------------------------------------------------

void MovieClip::addFrameScript(int frame, FrameScript script) {
    if (frame < 1 || frame > totalFrames())
        throw std::invalid_argument("addFrameScript: frame " + std::to_string(frame) + " is outside 1.." +
                                    std::to_string(totalFrames()) + " of clip " + clipName(*this));
    // Removing a script from a clip that has none allocates nothing.
    if (_scripts.empty()) {
        if (!script) return;
        // One extra slot lets the 1-based frame number be the index; slot 0 stays empty.
        _scripts.resize(static_cast<std::size_t>(totalFrames()) + 1);
    }
    _scripts[static_cast<std::size_t>(frame)] = std::move(script);
    // A script set on the frame just entered still runs in this tick.
    if (frame == _currentFrame && _scriptPending) updateRegistration();
}

bool MovieClip::hasFrameScript(int frame) const {
    // The size check also covers a clip without scripts, whose vector is empty.
    return frame >= 1 && static_cast<std::size_t>(frame) < _scripts.size() && _scripts[static_cast<std::size_t>(frame)];
}

// Has to agree with what runFrameScript would find, since it decides whether the clip is queued.
bool MovieClip::hasScriptOn(int frame) const {
    return hasFrameScript(frame) || (_timeline && _timeline->actionsOn(frame));
}

void MovieClip::runEnteredFrame() {
    _scriptPending = true;
    // A goto inside a frame script: the running loop below picks the new
    // frame up once the current script returns.
    if (_runningScripts) return;
    auto keep = weak_from_this().lock();
    _runningScripts = true;
    int chain = 0;
    while (_scriptPending) {
        // Cleared before the script runs, so that a goto inside it can set it again. If frame 1
        // sends the clip to 5 and 5 to 9, this one loop runs all three scripts in turn, without
        // nesting.
        _scriptPending = false;
        // Counts the scripts of one call: 1000 may run, and the next round ends the loop instead.
        if (++chain > kMaxScriptChain) {
            logLine("[ MovieClip ] frame scripts of " + clipName(*this) + " keep sending it to other frames; stopped it");
            _playing = false;
            break;
        }
        runFrameScript(_currentFrame);
    }
    _runningScripts = false;
}

void MovieClip::runFrameScript(int frame) {
    if (hasFrameScript(frame)) {
        auto script = _scripts[static_cast<std::size_t>(frame)];  // the script may replace itself
        Application::guarded("frame script", script);
        return;
    }
    if (!_timeline) return;
    auto* actions = _timeline->actionsOn(frame);
    if (!actions) return;
    // After a goto the remaining words still apply, as code after a goto in
    // a frame script does.
    for (auto& a : *actions) Application::guarded("frame action", [&] { runAction(a); });
}

void MovieClip::runAction(const FrameAction& a) {
    switch (a.kind) {
        case FrameActionKind::Stop: stop(); break;
        case FrameActionKind::Play: play(); break;
        case FrameActionKind::GotoAndPlay:
            // An empty label means that the target is given as a frame number.
            if (a.label.empty()) gotoAndPlay(a.frame);
            else gotoAndPlay(a.label);
            break;
        case FrameActionKind::GotoAndStop:
            if (a.label.empty()) gotoAndStop(a.frame);
            else gotoAndStop(a.label);
            break;
        case FrameActionKind::NextFrame: nextFrame(); break;
        case FrameActionKind::PrevFrame: prevFrame(); break;
        case FrameActionKind::PlaySound: playTimelineSound(a.sound); break;
        case FrameActionKind::StopSounds: stopTimelineSounds(); break;
    }
}

// --- timeline tick -----------------------------------------------------------

void MovieClip::tickAdvance(std::uint64_t appFrame) {
    if (!stage()) {
        unregister();
        return;
    }
    // A goto made in loop frame 120 holds the clip for that tick; the tick of 121 may move it.
    if (_holdFrame == appFrame) return;
    // The entered frame's script has not run yet: it runs first.
    if (_scriptPending && _queued) return;
    // Pending but not queued is what a frame without a script leaves behind. Once cleared, a
    // script added to that frame waits until the playhead enters it again.
    _scriptPending = false;
    // A one-frame clip has to stop here, or it would wrap from 1 to 1 and run its script on each
    // tick.
    if (!_playing || totalFrames() < 2) return;
    int next = _currentFrame < totalFrames() ? _currentFrame + 1 : 1;
    changeFrame(next);
    // Reads _currentFrame rather than next, as a listener may have sent the clip elsewhere during
    // the construction.
    if (hasScriptOn(_currentFrame)) {
        _scriptPending = true;
        // The driver may be gone by now: a listener that takes the clip off the stage unregisters
        // it.
        if (!_queued && _driver) _driver->queueScripts(this);
    }
}

void MovieClip::tickScripts() {
    // Another clip's script may have sent this one to a new frame since it was queued. That goto
    // has already run the new frame's script, so nothing is left to do.
    if (!_scriptPending) return;
    _scriptPending = false;
    // The script may have been removed after the clip was queued.
    if (!hasScriptOn(_currentFrame)) return;
    // Same loop as a goto, so gotos made by this script chain correctly.
    runEnteredFrame();
}

TimelineDriver* MovieClip::stageDriver() const {
    auto* st = stage();
    if (!st || !st->application()) return nullptr;
    return &st->application()->service<TimelineDriver>();
}

void MovieClip::updateRegistration() {
    // Stays with the driver it is registered with, and looks one up from the stage only when it
    // has none.
    TimelineDriver* d = _driver ? _driver : stageDriver();
    if (!d || !stage()) {
        unregister();
        return;
    }
    // A one-frame clip takes no playing slot, even though its _playing is true from the start.
    bool wantPlay = _playing && totalFrames() > 1;
    if (wantPlay && _playSlot < 0) d->addPlaying(this);
    else if (!wantPlay && _playSlot >= 0) d->removePlaying(this);
    bool wantScripts = _scriptPending && hasScriptOn(_currentFrame);
    // There is no opposite case: a queued clip whose script is no longer wanted is passed over by
    // tickScripts.
    if (wantScripts && !_queued) d->queueScripts(this);
}

// Leaves _scriptPending as it is, so a clip taken off the stage before its script ran is queued
// again when it comes back.
void MovieClip::unregister() {
    if (!_driver) return;
    TimelineDriver* d = _driver;
    if (_playSlot >= 0) d->removePlaying(this);
    if (_queued) d->unqueue(this);
    _driver = nullptr;
}

void MovieClip::setStageRecursive(Stage* s) {
    // Goes first, because updateRegistration reads stage() and needs the new one.
    Sprite::setStageRecursive(s);
    if (stage()) updateRegistration();
    else unregister();
}

// --- sound -------------------------------------------------------------------

void MovieClip::setSoundTransform(const SoundTransform& t) {
    if (_soundTransform == t) return;
    _soundTransform = t;
    updateSoundVolumes();
}

// Only the final product is clamped: a clip at 0.5 under one at 0.8 gives 0.4, and under one at
// 2.0 gives 1. Ancestors that are not clips count as 1.
double MovieClip::effectiveSoundVolume() const {
    double v = _soundTransform.volume;
    for (auto* p = parent(); p; p = p->parent())
        if (auto* mc = dynamic_cast<MovieClip*>(p)) v *= mc->_soundTransform.volume;
    return std::clamp(v, 0.0, 1.0);
}

std::size_t MovieClip::playingSoundCount() const {
    return static_cast<std::size_t>(
        std::count_if(_sounds.begin(), _sounds.end(), [](const auto& s) { return s && s->isPlaying(); }));
}

void MovieClip::playTimelineSound(const std::string& sound) {
    if (!_timeline || !_timeline->playSound) return;
    // Finished channels are dropped only when a new sound starts, so the other methods still have
    // to check isPlaying.
    std::erase_if(_sounds, [](const auto& s) { return !s || !s->isPlaying(); });
    // Volume combines with the clips above, but pan is this clip's own.
    auto ch = _timeline->playSound(sound, effectiveSoundVolume(), _soundTransform.pan);
    if (ch) _sounds.push_back(std::move(ch));
}

void MovieClip::stopTimelineSounds() {
    // Taken out of the member first, so anything that reaches this clip while a sound stops finds
    // an empty list.
    auto sounds = std::move(_sounds);
    _sounds.clear();
    for (auto& s : sounds)
        if (s) s->stop();
}

void MovieClip::updateSoundVolumes() {
    // Volumes multiply down the tree, so every clip below hears the change.
    std::vector<DisplayObject*> todo{this};
    while (!todo.empty()) {
        auto* d = todo.back();
        todo.pop_back();
        if (auto* mc = dynamic_cast<MovieClip*>(d)) {
            // Worked out from the ancestors afresh for each clip, so the order of the walk does
            // not matter.
            double v = mc->effectiveSoundVolume();
            for (auto& s : mc->_sounds)
                if (s && s->isPlaying()) s->setVolume(v, mc->_soundTransform.pan);
        }
        if (d->isContainer())
            for (auto& c : static_cast<DisplayObjectContainer*>(d)->children()) todo.push_back(c.get());
    }
}

// --- stop all ----------------------------------------------------------------

void MovieClip::stopAll() { stopAllIn(*this); }

void MovieClip::stopAllIn(DisplayObject& root) {
    auto keep = root.weak_from_this().lock();
    // Holds owning pointers, so a child dropped from its parent during the walk stays alive until
    // it is visited.
    std::vector<DisplayObjectPtr> todo;
    auto visit = [&todo](DisplayObject& d) {
        if (auto* mc = dynamic_cast<MovieClip*>(&d)) {
            mc->stop();
            mc->stopTimelineSounds();
        }
        if (d.isContainer())
            for (auto& c : static_cast<DisplayObjectContainer&>(d).children()) todo.push_back(c);
    };
    visit(root);
    while (!todo.empty()) {
        auto d = std::move(todo.back());
        todo.pop_back();
        visit(*d);
    }
    auto hooks = stopAllHooks().hooks;  // a hook may add or remove hooks
    for (auto& entry : hooks) {
        auto& hook = entry.second;  // not a structured binding: clang before 16 cannot capture one
        Application::guarded("stopAll hook", [&] { hook(root); });
    }
}

std::uint64_t MovieClip::addStopAllHook(StopAllHook hook) {
    auto& h = stopAllHooks();
    std::uint64_t id = h.next++;
    h.hooks.emplace_back(id, std::move(hook));
    return id;
}

// An id that is unknown or already removed changes nothing.
void MovieClip::removeStopAllHook(std::uint64_t id) {
    std::erase_if(stopAllHooks().hooks, [id](const auto& e) { return e.first == id; });
}

}  // namespace runtime
