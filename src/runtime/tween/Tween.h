#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "runtime/core/LifeToken.h"
#include "runtime/display/DisplayObject.h"
#include "runtime/tween/ColorEffects.h"
#include "runtime/tween/Ease.h"

namespace runtime {

class TweenEngine;

// A tint towards a colour: 0 leaves the colours, 1 is the flat colour.
struct Tint {
    std::uint32_t color = 0;
    double amount = 1;
};
// A colour-matrix colourise towards a colour by an amount (0..1).
struct Colorize {
    std::uint32_t color = 0;
    double amount = 1;
};

// What a new tween does to the tweens already on its target.
enum class Overwrite {
    None,  // leaves them
    All,   // kills every tween of the target at once
    Auto,  // when it starts, takes its properties over from running tweens
};

// The values and settings of one tween, set by chained calls:
// TweenVars().x(100).alpha(0).ease(Ease::backOut).onComplete(done).
// Display properties are the end values of to(), the start values of
// from(); value() is the number of a FloatProperty target.
class TweenVars {
public:
    TweenVars& x(double v) { _x = v; return *this; }
    TweenVars& y(double v) { _y = v; return *this; }
    TweenVars& scaleX(double v) { _scaleX = v; return *this; }
    TweenVars& scaleY(double v) { _scaleY = v; return *this; }
    TweenVars& scale(double v) { _scaleX = _scaleY = v; return *this; }
    TweenVars& rotation(double v) { _rotation = v; return *this; }
    TweenVars& alpha(double v) { _alpha = v; return *this; }
    // Alpha that also hides the object while it is 0.
    TweenVars& autoAlpha(double v) { _alpha = v; _autoAlpha = true; return *this; }
    TweenVars& width(double v) { _width = v; return *this; }
    TweenVars& height(double v) { _height = v; return *this; }
    TweenVars& tint(std::uint32_t color, double amount = 1) { _tint = Tint{color, amount}; return *this; }
    TweenVars& colorize(std::uint32_t color, double amount = 1) { _colorize = Colorize{color, amount}; return *this; }
    TweenVars& value(double v) { _value = v; return *this; }

    TweenVars& ease(EaseFunction f) { _ease = f ? f : Ease::quadOut; return *this; }
    TweenVars& delay(double seconds) { _delay = seconds; return *this; }
    // Extra runs; -1 repeats until killed.
    TweenVars& repeat(int times) { _repeat = times; return *this; }
    // Every other run goes backwards.
    TweenVars& yoyo(bool on = true) { _yoyo = on; return *this; }
    TweenVars& repeatDelay(double seconds) { _repeatDelay = seconds; return *this; }
    TweenVars& overwrite(Overwrite mode) { _overwrite = mode; return *this; }
    // Set the start values at once, before the delay (by default from() and
    // fromTo() do, to() does not).
    TweenVars& immediateRender(bool on) { _immediateRender = on; return *this; }
    TweenVars& onStart(std::function<void()> fn) { _onStart = std::move(fn); return *this; }
    TweenVars& onUpdate(std::function<void()> fn) { _onUpdate = std::move(fn); return *this; }
    TweenVars& onComplete(std::function<void()> fn) { _onComplete = std::move(fn); return *this; }

private:
    friend class Tween;
    friend class TweenEngine;
    std::optional<double> _x, _y, _scaleX, _scaleY, _rotation, _alpha, _width, _height, _value;
    bool _autoAlpha = false;
    std::optional<Tint> _tint;
    std::optional<Colorize> _colorize;
    EaseFunction _ease = Ease::quadOut;
    double _delay = 0;
    int _repeat = 0;
    bool _yoyo = false;
    double _repeatDelay = 0;
    Overwrite _overwrite = Overwrite::Auto;
    std::optional<bool> _immediateRender;
    std::function<void()> _onStart, _onUpdate, _onComplete;
};

// A number that is not a display property: a pointer, or a getter and a
// setter. `id` identifies it for overwrite and kill; an owner, when given,
// ends the tween once it is gone.
class FloatProperty {
public:
    static FloatProperty of(double* p);
    static FloatProperty of(float* p);
    static FloatProperty of(const void* id, std::function<double()> get, std::function<void(double)> set);
    FloatProperty& ownedBy(LifeToken::Watch owner);

    const void* id() const { return _id; }
    bool expired() const { return _hasOwner && _owner.expired(); }
    double get() const { return _get(); }
    void set(double v) const { _set(v); }

private:
    const void* _id = nullptr;
    std::function<double()> _get;
    std::function<void(double)> _set;
    LifeToken::Watch _owner;
    bool _hasOwner = false;
};

// One running tween or delayed call, held by the engine until it ends; keep
// the pointer to pause, resume or kill it.
class Tween {
public:
    void kill();
    // Jumps to the end, calling onComplete, and ends.
    void complete();
    void pause();
    void resume();
    bool paused() const { return _paused; }
    // Not yet ended (it may still wait for its delay).
    bool isActive() const { return !_ended; }
    bool started() const { return _started; }
    double duration() const { return _duration; }
    // Every run with the repeat delays; infinite for repeat -1.
    double totalDuration() const;
    // Share of the current run done, 0..1.
    double progress() const { return _progress; }
    const void* target() const { return _id; }
    bool isDelayedCall() const { return _delayedCall; }
    // Ends the tween quietly once `guard` is gone (an owner that is not the target).
    Tween& guardedBy(LifeToken::Watch guard);

    // Internal: made by TweenEngine.
    struct Token {};
    Tween(Token, TweenEngine& engine) : _engine(&engine) {}

private:
    friend class TweenEngine;
    enum Prop : std::uint32_t {
        X = 1u << 0, Y = 1u << 1, ScaleX = 1u << 2, ScaleY = 1u << 3, Rotation = 1u << 4, Alpha = 1u << 5,
        Width = 1u << 6, Height = 1u << 7, TintProp = 1u << 8, ColorizeProp = 1u << 9, Value = 1u << 10,
    };
    struct Channel {
        Prop prop;
        double start = 0, end = 0;
        bool startKnown = false;
    };
    enum class Mode { To, From, FromTo };

    void setUp(Mode mode, const TweenVars& vars, const TweenVars* toVars);
    void collect(const TweenVars& v, std::vector<Channel>& out, std::uint32_t& props);
    double read(Prop p, const DisplayObject* d) const;
    void readStarts(DisplayObject* d);
    void render(double now);
    void apply(double ratio, DisplayObject* d);
    void finish(bool callComplete);
    bool targetGone() const;
    DisplayObject* display() const;

    TweenEngine* _engine;
    std::weak_ptr<DisplayObject> _display;
    std::optional<FloatProperty> _float;
    const void* _id = nullptr;
    bool _hasTarget = false;
    bool _delayedCall = false;
    LifeToken::Watch _guard;
    bool _hasGuard = false;

    Mode _mode = Mode::To;
    std::vector<Channel> _channels;
    std::uint32_t _props = 0;
    bool _autoAlpha = false;
    // Colour ends: a tint's end keeps the alpha of the start, so it is made
    // when the start is known.
    std::optional<Tint> _tintTo;
    bool _ctStartKnown = false;
    ColorTransform _ctStart, _ctEnd;
    bool _cmStartKnown = false;
    ColorEffects::Matrix20 _cmStart{}, _cmEnd{};

    double _duration = 0;
    double _startTime = 0;  // seconds on the engine's clock, after the delay
    double _pausedAt = 0;
    int _repeat = 0;
    bool _yoyo = false;
    double _repeatDelay = 0;
    EaseFunction _ease = Ease::quadOut;
    Overwrite _overwrite = Overwrite::Auto;
    std::function<void()> _onStart, _onUpdate, _onComplete;

    bool _started = false;
    bool _ended = false;
    bool _paused = false;
    double _progress = 0;
};

using TweenPtr = std::shared_ptr<Tween>;

}  // namespace runtime
