#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "runtime/core/Application.h"
#include "runtime/tween/Tween.h"

namespace runtime {

class DisplayObject;

// Tweens and delayed calls of one application, run in the loop's Tweens
// phase on the loop's clock, in the order they were made. Targets are held
// weakly: a tween whose target is destroyed ends quietly.
class TweenEngine {
public:
    explicit TweenEngine(Application& app);
    ~TweenEngine();
    TweenEngine(const TweenEngine&) = delete;
    TweenEngine& operator=(const TweenEngine&) = delete;

    // The engine of the current application; throws std::logic_error without one.
    static TweenEngine& current();

    // Display properties from their values now to `vars`.
    TweenPtr to(const std::shared_ptr<DisplayObject>& target, double seconds, TweenVars vars);
    // From `vars` to the values the target has now.
    TweenPtr from(const std::shared_ptr<DisplayObject>& target, double seconds, TweenVars vars);
    // From `fromVars` to `toVars`; the settings (ease, delay, callbacks...) are toVars'.
    TweenPtr fromTo(const std::shared_ptr<DisplayObject>& target, double seconds, TweenVars fromVars, TweenVars toVars);
    // The same on any number (vars.value).
    TweenPtr to(FloatProperty target, double seconds, TweenVars vars);
    TweenPtr from(FloatProperty target, double seconds, TweenVars vars);
    TweenPtr fromTo(FloatProperty target, double seconds, TweenVars fromVars, TweenVars toVars);
    // Sets the values at once (a zero-length tween).
    TweenPtr set(const std::shared_ptr<DisplayObject>& target, TweenVars vars) { return to(target, 0, std::move(vars)); }

    // Calls fn after `seconds` (at the first Tweens phase at or after that
    // time). `owner`, when given, identifies the call for
    // killDelayedCallsTo() and killChildTweensOf(); guardedBy() on the result
    // drops the call once its guard is gone.
    TweenPtr delayedCall(double seconds, std::function<void()> fn, const void* owner = nullptr);

    // Ends every tween on the target (a display object or a FloatProperty id).
    void killTweensOf(const void* target, bool complete = false);
    void killTweensOf(const DisplayObject* target, bool complete = false) {
        killTweensOf(static_cast<const void*>(target), complete);
    }
    // Ends the tweens and delayed calls of an object and of everything below it.
    void killChildTweensOf(const DisplayObject& root, bool complete = false);
    void killDelayedCallsTo(const void* owner);
    void killDelayedCallsTo(const DisplayObject* owner) { killDelayedCallsTo(static_cast<const void*>(owner)); }
    void killAll(bool complete = false, bool tweens = true, bool delayedCalls = true);
    std::vector<TweenPtr> getTweensOf(const void* target) const;
    std::vector<TweenPtr> getTweensOf(const DisplayObject* target) const {
        return getTweensOf(static_cast<const void*>(target));
    }
    // A started tween runs on the target.
    bool isTweening(const void* target) const;
    bool isTweening(const DisplayObject* target) const { return isTweening(static_cast<const void*>(target)); }
    std::size_t activeCount() const;
    // Milliseconds until a tween or delayed call needs a frame: 0 while one
    // moves, negative when none waits.
    double msUntilBusy() const;

    // Seconds on the loop's clock.
    double now() const;
    // The Tweens phase.
    void update();

private:
    friend class Tween;
    TweenPtr make(Tween::Mode mode, const std::shared_ptr<DisplayObject>* display, FloatProperty* number, double seconds,
                  const TweenVars& vars, const TweenVars* toVars);
    void overwriteAll(const Tween& t);
    void overwriteAuto(const Tween& t);

    Application& _app;
    HookId _hook;
    std::uint64_t _stopAllHook;
    std::vector<TweenPtr> _tweens;
};

}  // namespace runtime
