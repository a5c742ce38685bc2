/*
 * Runs a single tween: it turns the requested values into channels with a start and an end, then
 * writes interpolated values to a display object or a number as time passes. setUp() fills the
 * channels, readStarts() supplies the starts still missing, and render() maps the engine's time to
 * a position in the current run, which apply() writes out. Tint and colourise sit beside the
 * channels with their own start and end. Once _ended is set, nothing more is rendered, and the
 * engine drops the tween at its next update.
 */
#include "runtime/tween/Tween.h"

#include <cmath>
#include <limits>
#include <stdexcept>

#include "runtime/core/Application.h"
#include "runtime/tween/TweenEngine.h"

namespace runtime {

// --- FloatProperty -------------------------------------------------------------

FloatProperty FloatProperty::of(double* p) {
    if (!p) throw std::invalid_argument("FloatProperty: null pointer");
    // The pointer doubles as the id, so two tweens of the same number are recognised as sharing a
    // target. The number must outlive the tween unless ownedBy() or guardedBy() ends the tween
    // first.
    return of(p, [p] { return *p; }, [p](double v) { *p = v; });
}

FloatProperty FloatProperty::of(float* p) {
    if (!p) throw std::invalid_argument("FloatProperty: null pointer");
    return of(p, [p] { return double(*p); }, [p](double v) { *p = static_cast<float>(v); });
}

// The id is only compared, never dereferenced. Tweens with equal ids count as having one target,
// even if that id is null.
FloatProperty FloatProperty::of(const void* id, std::function<double()> get, std::function<void(double)> set) {
    if (!get || !set) throw std::invalid_argument("FloatProperty: needs a getter and a setter");
    FloatProperty f;
    f._id = id;
    f._get = std::move(get);
    f._set = std::move(set);
    return f;
}

FloatProperty& FloatProperty::ownedBy(LifeToken::Watch owner) {
    _owner = std::move(owner);
    // Kept apart from the watch so that having no owner is not mistaken for an owner that is gone.
    _hasOwner = true;
    return *this;
}

// --- set-up ------------------------------------------------------------------

void Tween::collect(const TweenVars& v, std::vector<Channel>& out, std::uint32_t& props) {
    auto add = [&](const std::optional<double>& value, Prop p) {
        if (!value) return;
        // NaN or an infinity would spread through every interpolated value, so it becomes 0.
        double end = std::isfinite(*value) ? *value : 0;
        for (auto& c : out)
            if (c.prop == p) { c.end = end; return; }
        out.push_back({p, 0, end, false});
        props |= p;
    };
    add(v._x, X);
    add(v._y, Y);
    add(v._scaleX, ScaleX);
    add(v._scaleY, ScaleY);
    add(v._rotation, Rotation);
    add(v._alpha, Alpha);
    if (v._alpha && v._autoAlpha) _autoAlpha = true;
    add(v._width, Width);
    add(v._height, Height);
    add(v._value, Value);
    // Colours get only a bit here, because their ends are not single numbers; apply() tests these
    // bits.
    if (v._tint) props |= TintProp;
    if (v._colorize) props |= ColorizeProp;
}

double Tween::read(Prop p, const DisplayObject* d) const {
    if (p == Value) return _float ? _float->get() : 0;
    if (!d) return 0;
    switch (p) {
        case X: return d->x();
        case Y: return d->y();
        case ScaleX: return d->scaleX();
        case ScaleY: return d->scaleY();
        case Rotation: return d->rotation();
        case Alpha: return d->alpha();
        case Width: return d->width();
        case Height: return d->height();
        default: return 0;
    }
}

void Tween::setUp(Mode mode, const TweenVars& vars, const TweenVars* toVars) {
    _mode = mode;
    // In fromTo() the ease, repeats, callbacks and other settings come from the second set; those
    // in the first are ignored.
    const TweenVars& settings = toVars ? *toVars : vars;
    _ease = settings._ease ? settings._ease : Ease::quadOut;
    // Anything below -1 also means endless repetition.
    _repeat = std::max(-1, settings._repeat);
    _yoyo = settings._yoyo;
    _repeatDelay = std::isfinite(settings._repeatDelay) ? std::max(0.0, settings._repeatDelay) : 0;
    _overwrite = settings._overwrite;
    _onStart = settings._onStart;
    _onUpdate = settings._onUpdate;
    _onComplete = settings._onComplete;

    bool number = _float.has_value();
    auto check = [&](const TweenVars& v) {
        bool display = v._x || v._y || v._scaleX || v._scaleY || v._rotation || v._alpha || v._width || v._height ||
                       v._tint || v._colorize;
        if (number && display) throw std::invalid_argument("Tween: a number target takes only value()");
        if (!number && v._value) throw std::invalid_argument("Tween: value() is for number targets");
    };
    // A throw here leaves the engine as it was, since make() lists the tween and overwrites others
    // only afterwards.
    check(vars);
    if (toVars) check(*toVars);

    const DisplayObject* d = display();
    if (mode == Mode::To) {
        collect(vars, _channels, _props);
        _tintTo = vars._tint;
        if (vars._colorize) _cmEnd = ColorEffects::colorize(vars._colorize->color, vars._colorize->amount);
    } else if (mode == Mode::From) {
        // The given values are where it starts; it ends where the target is now.
        collect(vars, _channels, _props);
        // collect() stored the given values as ends, so they are moved over: with x at 100, from()
        // with x(0) runs from 0 to 100. The end is read now, before an immediate render changes
        // the target.
        for (auto& c : _channels) {
            c.start = c.end;
            c.end = read(c.prop, d);
            c.startKnown = true;
        }
        if (vars._tint && d) {
            _ctEnd = d->colorTransform();
            _ctStart = ColorEffects::tint(vars._tint->color, vars._tint->amount, _ctEnd);
            _ctStartKnown = true;
        }
        if (vars._colorize && d) {
            _cmEnd = ColorEffects::colorMatrixOf(d->filters());
            _cmStart = ColorEffects::colorize(vars._colorize->color, vars._colorize->amount);
            _cmStartKnown = true;
        }
    } else {
        // The end values alone decide which properties move. A start without a matching end is
        // dropped, and an end without a start takes the target's value in readStarts().
        collect(*toVars, _channels, _props);
        std::vector<Channel> starts;
        std::uint32_t ignored = 0;
        collect(vars, starts, ignored);
        for (auto& c : _channels)
            for (auto& s : starts)
                if (s.prop == c.prop) {
                    c.start = s.end;
                    c.startKnown = true;
                }
        _tintTo = toVars->_tint;
        if (vars._tint && d) {
            _ctStart = ColorEffects::tint(vars._tint->color, vars._tint->amount, d->colorTransform());
            _ctStartKnown = true;
        }
        if (toVars->_colorize) _cmEnd = ColorEffects::colorize(toVars->_colorize->color, toVars->_colorize->amount);
        if (vars._colorize) {
            _cmStart = ColorEffects::colorize(vars._colorize->color, vars._colorize->amount);
            _cmStartKnown = true;
        }
    }
}

// --- running -----------------------------------------------------------------

DisplayObject* Tween::display() const {
    if (_float || !_hasTarget) return nullptr;
    return _display.lock().get();  // the engine holds a strong reference while it renders
}

Tween& Tween::guardedBy(LifeToken::Watch guard) {
    _guard = std::move(guard);
    _hasGuard = true;
    return *this;
}

// A delayed call has no target, so only a guard can end it this way; the owner address it carries
// is not watched.
bool Tween::targetGone() const {
    if (_hasGuard && _guard.expired()) return true;
    if (!_hasTarget) return false;
    if (_float) return _float->expired();
    return _display.expired();
}

// Runs at an immediate render, at the first render or in complete(), whichever comes first.
// Reading this late lets a delayed to() begin from wherever earlier tweens left the target. The
// known flags keep a later call from replacing a start with a value the tween has itself written.
void Tween::readStarts(DisplayObject* d) {
    for (auto& c : _channels)
        if (!c.startKnown) {
            c.start = read(c.prop, d);
            c.startKnown = true;
        }
    if (d && (_props & TintProp)) {
        if (!_ctStartKnown) {
            _ctStart = d->colorTransform();
            _ctStartKnown = true;
        }
        // Built from the start just settled, so this must come after it. In from() no _tintTo is
        // set and the end made by setUp() stands.
        if (_tintTo) _ctEnd = ColorEffects::tint(_tintTo->color, _tintTo->amount, _ctStart);
    }
    if (d && (_props & ColorizeProp) && !_cmStartKnown) {
        _cmStart = ColorEffects::colorMatrixOf(d->filters());
        _cmStartKnown = true;
    }
}

void Tween::apply(double ratio, DisplayObject* d) {
    for (auto& c : _channels) {
        // The ratio may lie outside 0..1: from 100 to 200, a ratio of 1.1 gives 210.
        double v = c.start + (c.end - c.start) * ratio;
        // Handled before the null test below, because a number target has no display object.
        if (c.prop == Value) {
            if (_float) _float->set(v);
            continue;
        }
        if (!d) continue;
        switch (c.prop) {
            case X: d->setX(v); break;
            case Y: d->setY(v); break;
            case ScaleX: d->setScaleX(v); break;
            case ScaleY: d->setScaleY(v); break;
            case Rotation: d->setRotation(v); break;
            case Alpha:
                d->setAlpha(v);
                if (_autoAlpha) d->setVisible(d->alpha() > 0);
                break;
            case Width: d->setWidth(v); break;
            case Height: d->setHeight(v); break;
            default: break;
        }
    }
    if (!d) return;
    if ((_props & TintProp) && _ctStartKnown) d->setColorTransform(ColorEffects::interpolate(_ctStart, _ctEnd, ratio));
    if ((_props & ColorizeProp) && _cmStartKnown) {
        // This is a local copy, so the change takes effect only through setFilters().
        auto filters = d->filters();
        ColorEffects::setColorMatrix(filters, ColorEffects::interpolate(_cmStart, _cmEnd, ratio));
        d->setFilters(std::move(filters));
    }
}

double Tween::totalDuration() const {
    if (_repeat < 0) return std::numeric_limits<double>::infinity();
    // The delay falls between runs, not after the last: 2 seconds with repeat 2 and a delay of 0.5
    // make 2 * 3 + 0.5 * 2 = 7.
    return _duration * (_repeat + 1) + _repeatDelay * _repeat;
}

void Tween::render(double now) {
    if (_ended || _paused) return;
    double local = now - _startTime;
    if (local < 0) return;
    // A vanished target ends the tween without any callback.
    if (targetGone()) {
        _ended = true;
        return;
    }
    // Keeps the object alive to the end of this call, even if a callback drops the last other
    // reference.
    std::shared_ptr<DisplayObject> keep = _float ? nullptr : _display.lock();
    DisplayObject* d = keep.get();
    if (!_started) {
        // Set before the callback, so that complete() called from onStart does not read the starts
        // again.
        _started = true;
        if (!_delayedCall) {
            readStarts(d);
            if (_overwrite == Overwrite::Auto && _engine) _engine->overwriteAuto(*this);
        }
        if (_onStart) Application::guarded("tween onStart", _onStart);
        // onStart may have killed or completed the tween; going on would write values after its
        // end.
        if (_ended) return;
    }

    double total = totalDuration();
    bool done = local >= total;
    double t = 1;
    int cycle = 0;
    if (done) {
        cycle = _repeat < 0 ? 0 : _repeat;
    } else if (_duration > 0) {
        // With duration 1 and repeat delay 0.5, local 1.7 is run 1 at 0.2, or 0.8 when yoyo turns
        // it round. Local 1.3 is still run 0, capped at 1, so the end value holds through the
        // delay. A zero duration skips this division and keeps t at 1.
        double cycleLength = _duration + _repeatDelay;
        cycle = static_cast<int>(std::floor(local / cycleLength));
        double within = local - cycle * cycleLength;
        t = std::min(within / _duration, 1.0);
    }
    if (_yoyo && (cycle % 2) == 1) t = 1 - t;
    _progress = t;
    if (!_delayedCall) apply(_ease(t), d);
    if (_onUpdate) Application::guarded("tween onUpdate", _onUpdate);
    // onUpdate may have ended the tween already; the test keeps onComplete from running a second
    // time.
    if (done && !_ended) finish(true);
}

void Tween::finish(bool callComplete) {
    // Set first, so that kill() or complete() called from onComplete finds the tween ended.
    _ended = true;
    if (callComplete && _onComplete) Application::guarded("tween onComplete", _onComplete);
}

// --- control -------------------------------------------------------------------

void Tween::kill() { _ended = true; }

// Works on waiting and paused tweens too, and skips onStart and onUpdate.
void Tween::complete() {
    if (_ended) return;
    if (targetGone()) {
        _ended = true;
        return;
    }
    std::shared_ptr<DisplayObject> keep = _float ? nullptr : _display.lock();
    if (!_started) {
        _started = true;
        if (!_delayedCall) readStarts(keep.get());
    }
    // An odd number of yoyo repeats finishes on a backward run, so the last position is the start.
    // Endless tweens go to 1.
    double t = (_yoyo && _repeat > 0 && (_repeat % 2) == 1) ? 0 : 1;
    _progress = t;
    if (!_delayedCall) apply(_ease(t), keep.get());
    finish(true);
}

void Tween::pause() {
    if (_paused || _ended || !_engine) return;
    _paused = true;
    _pausedAt = _engine->now();
}

void Tween::resume() {
    if (!_paused || !_engine) return;
    _paused = false;
    // Moves the start by the length of the pause: started at 10, paused at 12 and resumed at 15,
    // it becomes 13, so 2 seconds have still elapsed. A pause during the delay lengthens the wait
    // likewise.
    _startTime += _engine->now() - _pausedAt;
}

}  // namespace runtime
