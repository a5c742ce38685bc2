/*
 * Creates tweens and delayed calls, keeps them in one list and renders them from a frame hook of
 * the application. make() is the common path of to(), from() and fromTo(), while delayedCall()
 * builds a tween without a target whose duration is the wait. Ending a tween only sets its flag;
 * update() alone removes entries, after its loop, so callbacks may kill or add tweens during a
 * frame. Targets and owners are matched by address.
 */
#include "runtime/tween/TweenEngine.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "runtime/display/DisplayObjectContainer.h"
#include "runtime/display/MovieClip.h"

namespace runtime {

namespace {
// NaN, infinities and negative times all become 0.
double seconds(double s) { return std::isfinite(s) && s > 0 ? s : 0; }

bool inSubtree(const DisplayObject& root, const DisplayObject* d) {
    if (d == &root) return true;
    return root.isContainer() && static_cast<const DisplayObjectContainer&>(root).contains(d);
}
}  // namespace

TweenEngine::TweenEngine(Application& app) : _app(app) {
    // Both hooks capture this, so the destructor has to remove them.
    _hook = _app.addFrameHook(FramePhase::Tweens, [this] { update(); }, Application::due,
                              [this] { return msUntilBusy(); });
    _stopAllHook = MovieClip::addStopAllHook([this](DisplayObject& root) { killChildTweensOf(root); });
}

TweenEngine::~TweenEngine() {
    _app.removeFrameHook(_hook);
    MovieClip::removeStopAllHook(_stopAllHook);
    for (auto& t : _tweens) {
        // Callers may still hold tween pointers. Ended and without an engine, such a tween ignores
        // pause(), resume() and complete().
        t->_ended = true;
        t->_engine = nullptr;
    }
}

TweenEngine& TweenEngine::current() {
    auto* app = Application::current();
    if (!app) throw std::logic_error("TweenEngine: no application is running");
    return app->service<TweenEngine>();
}

double TweenEngine::now() const { return _app.clock().nowMs() / 1000.0; }

TweenPtr TweenEngine::make(Tween::Mode mode, const std::shared_ptr<DisplayObject>* display, FloatProperty* number,
                           double duration, const TweenVars& vars, const TweenVars* toVars) {
    auto t = std::make_shared<Tween>(Tween::Token{}, *this);
    t->_hasTarget = true;
    if (display) {
        if (!*display) throw std::invalid_argument("Tween: the target is null");
        t->_display = *display;
        t->_id = static_cast<const DisplayObject*>(display->get());
    } else {
        t->_float = std::move(*number);
        t->_id = t->_float->id();
    }
    t->_duration = seconds(duration);
    const TweenVars& settings = toVars ? *toVars : vars;
    t->_startTime = now() + seconds(settings._delay);
    // Comes before overwriting and listing: if it throws, no other tween has been killed and this
    // one is not kept.
    t->setUp(mode, vars, toVars);
    if (t->_overwrite == Overwrite::All) overwriteAll(*t);
    _tweens.push_back(t);

    // from() and fromTo() show their start values at once, even during a delay; to() leaves the
    // target alone unless asked.
    bool immediate = settings._immediateRender.value_or(mode != Tween::Mode::To);
    if (t->_duration == 0 && seconds(settings._delay) == 0 && settings._immediateRender.value_or(true)) {
        // May run onStart and onComplete before the caller has received the pointer. A tween that
        // ends here stays listed until the next update.
        t->render(now());  // a zero-length tween is a plain "set now"
    } else if (immediate) {
        DisplayObject* d = display ? display->get() : nullptr;
        t->readStarts(d);
        // Shows the start without marking the tween as started, so onStart and the automatic
        // overwrite still wait for the first render.
        t->apply(t->_ease(0), d);
    }
    return t;
}

TweenPtr TweenEngine::to(const std::shared_ptr<DisplayObject>& target, double s, TweenVars vars) {
    return make(Tween::Mode::To, &target, nullptr, s, vars, nullptr);
}
TweenPtr TweenEngine::from(const std::shared_ptr<DisplayObject>& target, double s, TweenVars vars) {
    return make(Tween::Mode::From, &target, nullptr, s, vars, nullptr);
}
TweenPtr TweenEngine::fromTo(const std::shared_ptr<DisplayObject>& target, double s, TweenVars fromVars, TweenVars toVars) {
    return make(Tween::Mode::FromTo, &target, nullptr, s, fromVars, &toVars);
}
TweenPtr TweenEngine::to(FloatProperty target, double s, TweenVars vars) {
    return make(Tween::Mode::To, nullptr, &target, s, vars, nullptr);
}
TweenPtr TweenEngine::from(FloatProperty target, double s, TweenVars vars) {
    return make(Tween::Mode::From, nullptr, &target, s, vars, nullptr);
}
TweenPtr TweenEngine::fromTo(FloatProperty target, double s, TweenVars fromVars, TweenVars toVars) {
    return make(Tween::Mode::FromTo, nullptr, &target, s, fromVars, &toVars);
}

// The wait is stored as the duration, not as a delay, so onComplete fires when that time has
// elapsed. The owner only serves to find the call when killing; its disappearance does not cancel
// the call.
TweenPtr TweenEngine::delayedCall(double s, std::function<void()> fn, const void* owner) {
    auto t = std::make_shared<Tween>(Tween::Token{}, *this);
    t->_delayedCall = true;
    t->_id = owner;
    t->_duration = seconds(s);
    t->_startTime = now();
    t->_ease = Ease::linear;
    t->_overwrite = Overwrite::None;
    t->_onComplete = std::move(fn);
    _tweens.push_back(t);
    return t;
}

// Gives milliseconds until a frame is needed: 0 for now, -1 when nothing is pending. A 2 second
// call made at 10 gives 1500 at 10.5.
double TweenEngine::msUntilBusy() const {
    // A tween moves on every frame once it has begun; before that, and a
    // delayed call all along, needs only the frame where it is due.
    const double t = now();
    double soonest = -1;
    for (const auto& tween : _tweens) {
        if (tween->_ended || tween->_paused) continue;
        double at = tween->_startTime;
        if (tween->_delayedCall && tween->_started && !tween->_onUpdate) at += tween->totalDuration();
        else if (tween->_delayedCall && !tween->_onStart && !tween->_onUpdate) at += tween->totalDuration();
        const double ms = (at - t) * 1000.0;
        if (ms <= 0) return 0;
        if (soonest < 0 || ms < soonest) soonest = ms;
    }
    return soonest;
}

// Also ends tweens still waiting for their delay, without onComplete. Delayed calls are spared
// even if their owner is the same address.
void TweenEngine::overwriteAll(const Tween& t) {
    for (auto& u : _tweens)
        if (u.get() != &t && !u->_ended && !u->_delayedCall && u->_id == t._id) u->_ended = true;
}

void TweenEngine::overwriteAuto(const Tween& t) {
    for (auto& u : _tweens) {
        // Waiting tweens are left alone; they take over their own properties when they start.
        if (u.get() == &t || u->_ended || u->_delayedCall || !u->_started || u->_id != t._id) continue;
        std::uint32_t overlap = u->_props & t._props;
        if (!overlap) continue;
        // A running tween of x and alpha loses alpha to a new alpha tween and goes on with x. Tint
        // and colourise have no channel, so clearing their bits below is what stops them.
        std::erase_if(u->_channels, [overlap](const Tween::Channel& c) { return (c.prop & overlap) != 0; });
        u->_props &= ~overlap;
        if (overlap & Tween::Alpha) u->_autoAlpha = false;
        // With nothing left to move, it ends without calling onComplete.
        if (u->_props == 0) u->_ended = true;
    }
}

void TweenEngine::update() {
    double t = now();
    // Tweens added by callbacks lie beyond this count and wait for the next update. All tweens in
    // the loop get the same time.
    std::size_t n = _tweens.size();
    for (std::size_t i = 0; i < n; ++i) {
        auto tween = _tweens[i];  // callbacks may add tweens and move the vector
        tween->render(t);
    }
    std::erase_if(_tweens, [](const TweenPtr& p) { return p->_ended; });
}

void TweenEngine::killTweensOf(const void* target, bool complete) {
    // Collected first, because complete() runs callbacks that may add to the list and invalidate
    // an iteration over it.
    std::vector<TweenPtr> hit;
    for (auto& t : _tweens)
        if (!t->_ended && !t->_delayedCall && t->_id == target) hit.push_back(t);
    for (auto& t : hit) complete ? t->complete() : t->kill();
}

void TweenEngine::killChildTweensOf(const DisplayObject& root, bool complete) {
    // Delayed calls name their owner only by address: compare it with the
    // subtree's objects, gathered once.
    std::vector<const void*> subtree;
    bool gathered = false;
    // Walks the tree on first use only, so without owned delayed calls it costs nothing. Owner
    // addresses are compared and never dereferenced, as the owner may be gone or may not be a
    // display object.
    auto ownedBySubtree = [&](const void* owner) {
        if (!gathered) {
            gathered = true;
            // The walk starts with the root, so the root's own delayed calls are included, as its
            // tweens are through inSubtree().
            std::vector<const DisplayObject*> todo{&root};
            while (!todo.empty()) {
                auto* o = todo.back();
                todo.pop_back();
                subtree.push_back(o);
                if (o->isContainer())
                    for (auto& c : static_cast<const DisplayObjectContainer*>(o)->children()) todo.push_back(c.get());
            }
        }
        return std::find(subtree.begin(), subtree.end(), owner) != subtree.end();
    };
    std::vector<TweenPtr> hit;
    for (auto& t : _tweens) {
        if (t->_ended) continue;
        if (t->_delayedCall) {
            if (t->_id && ownedBySubtree(t->_id)) hit.push_back(t);
        } else if (!t->_float) {
            auto d = t->_display.lock();
            if (d && inSubtree(root, d.get())) hit.push_back(t);
        }
    }
    // Delayed calls are killed even when complete is set, so their functions do not run.
    for (auto& t : hit) complete && !t->_delayedCall ? t->complete() : t->kill();
}

void TweenEngine::killDelayedCallsTo(const void* owner) {
    // Only flags change and no callback runs, so the live list can be walked directly.
    for (auto& t : _tweens)
        if (t->_delayedCall && t->_id == owner) t->_ended = true;
}

void TweenEngine::killAll(bool complete, bool tweens, bool delayedCalls) {
    // A copy, since callbacks may add tweens; those added meanwhile are not touched. Here complete
    // also applies to delayed calls and runs their functions early.
    auto all = _tweens;
    for (auto& t : all) {
        if (t->_ended) continue;
        if (t->_delayedCall ? !delayedCalls : !tweens) continue;
        complete ? t->complete() : t->kill();
    }
}

// Includes tweens that are paused or still waiting for their delay.
std::vector<TweenPtr> TweenEngine::getTweensOf(const void* target) const {
    std::vector<TweenPtr> out;
    for (auto& t : _tweens)
        if (!t->_ended && !t->_delayedCall && t->_id == target) out.push_back(t);
    return out;
}

// Unlike getTweensOf(), counts a tween only once it has started; a paused one still counts.
bool TweenEngine::isTweening(const void* target) const {
    return std::any_of(_tweens.begin(), _tweens.end(),
                       [target](const TweenPtr& t) { return !t->_ended && !t->_delayedCall && t->_started && t->_id == target; });
}

std::size_t TweenEngine::activeCount() const {
    // Counts delayed calls and waiting tweens too, but not ended entries that the next update will
    // remove.
    return static_cast<std::size_t>(std::count_if(_tweens.begin(), _tweens.end(), [](const TweenPtr& t) { return !t->_ended; }));
}

}  // namespace runtime
