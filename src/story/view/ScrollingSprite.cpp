/*
 * Scrolls content that is taller than a fixed window by moving a scroll rectangle over a
 * container, not by moving the content. setContents measures the content, derives the scroll range
 * and bar length from it, and listens for presses only when there is something to scroll. A press
 * starts a timer that samples the pointer; each sample moves the rectangle, the bar and the edge
 * mask, and the release turns the recent samples into a tweened throw. Range, bar and mask rest on
 * _contHeight and _maxScrollV, so they mean nothing until setContents has run.
 */
#include "story/view/ScrollingSprite.h"

#include <algorithm>
#include <cmath>

#include "runtime/core/Application.h"
#include "runtime/core/Timer.h"
#include "runtime/display/Bitmap.h"
#include "runtime/display/BitmapData.h"
#include "runtime/display/Stage.h"
#include "runtime/events/MouseEvent.h"
#include "runtime/events/TimerEvent.h"
#include "runtime/text/TextField.h"
#include "runtime/tween/Ease.h"
#include "runtime/tween/TweenEngine.h"

namespace story {

using runtime::Event;
using runtime::Listener;

namespace {
// Null when no application is running; callers then skip the bar's fade and jump to the fling
// target.
runtime::TweenEngine* tweens() {
    auto* app = runtime::Application::current();
    return app ? &app->service<runtime::TweenEngine>() : nullptr;
}

// Vertical alpha stops of each edge mask, top to bottom, as fill ratios.
struct MaskFill {
    std::vector<double> alphas;
    std::vector<double> ratios;
};
// The order must match maskIndexFor: plain, top, bottom, both. Ratios run from 0 to 255, so a fade
// covers 40/255 of the height, about 63 pixels of a 400 pixel window.
const std::array<MaskFill, 4> MASK_FILLS{{
    {{1, 1}, {0, 255}},
    {{0, 1}, {0, 40}},
    {{1, 0}, {215, 255}},
    {{0, 1, 1, 0}, {0, 40, 215, 255}},
}};
}  // namespace

ScrollingSprite::ScrollingSprite(double viewWidth, double viewHeight, bool fadingEdges)
    : _viewWidth(viewWidth), _viewHeight(viewHeight), _fadingEdges(fadingEdges) {
    _panelMask = runtime::Sprite::create();
    _container = runtime::Sprite::create();
    _scrollBar = runtime::Sprite::create();
    // Cached, so the mask's transparency and not only its shape applies.
    _panelMask->setCacheAsBitmap(true);
    _container->setCacheAsBitmap(true);
    addChild(_panelMask);
    addChild(_container);
    addChild(_scrollBar);
    _scrollBar->setX(_viewWidth - SB_WIDTH - 1);
    _scrollBar->setY(0);
    _scrollBar->setAlpha(0);
    _scrollRect = {0, 0, _viewWidth, _viewHeight};
    _dragTimer = std::make_unique<runtime::Timer>(SCROLL_CHECK_INTERVAL);
    // The name "drag" lets destroy() remove this listener without having the same lambda at hand.
    _dragTimer->addEventListener(runtime::TimerEvent::TIMER, Listener::function(this, "drag", [this](Event&) { sample(); }));
}

ScrollingSprite::~ScrollingSprite() { destroy(); }

// Null content keeps the child already held and only measures it again, which is how a changed
// text is taken up. A null callback likewise leaves the earlier one in place.
void ScrollingSprite::setContents(const runtime::DisplayObjectPtr& content, double height, ScrollCallback callback) {
    // No real mask has index -1, so the chooseMask call at the end attaches a mask even when the
    // choice is the same as before.
    _curPanelMaskIndex = -1;
    if (callback) _scrollCallback = std::move(callback);
    runtime::DisplayObjectPtr held = _container->numChildren() > 0 ? _container->getChildAt(0) : nullptr;
    if (content && content != held) {
        _container->removeChildren();
        _container->addChild(content);
        held = content;
    }
    if (held) {
        double measured;
        auto* field = dynamic_cast<runtime::TextField*>(held.get());
        if (height > 0) {
            // A given height is in the content's own units: 300 at a vertical scale of 0.5
            // measures 150.
            measured = height * held->scaleY();
        } else if (field) {
            // The width is divided by the scale so that the scaled field spans the window, and is
            // set before textHeight is read so that the text is measured at its final width.
            field->setWidth(_viewWidth / field->scaleX());
            measured = (CONTENT_HEIGHT_FUDGE_FACTOR + field->textHeight()) * field->scaleY();
            field->setHeight(measured);
        } else {
            measured = held->height() + CONTENT_HEIGHT_FUDGE_FACTOR;
        }
        _contHeight = measured;
        // Negative when the content is shorter than the window; applyResistance and barPlacement
        // both allow for that.
        _maxScrollV = _contHeight - _viewHeight;
        auto* holder = parent();
        // Under this parent the range comes from the bare text height, without the extra 20 or the
        // scale, unless the caller gave a height.
        if (field && height <= 0 && holder && holder->name() == "log_field") _maxScrollV = field->textHeight() - _viewHeight;

        _scrollVPixels = 0;
        // The bar takes the same share of the window as the window does of the content: 400 over
        // 1000 gives a bar of 160.
        _calcdSbHeight = _contHeight < _viewHeight ? _viewHeight : _viewHeight * _viewHeight / _contHeight;
        _calcdSbHeight = std::max(_calcdSbHeight, MIN_SB_HEIGHT);
        drawBar(_calcdSbHeight);

        // Presses are switched off first, so content that fits the window does not keep the
        // listener of taller content before it.
        listenForPresses(false);
        if (_contHeight > _viewHeight) {
            // Made once and reused. It covers the whole window, so a press in a gap of the content
            // still starts a drag.
            if (!_hitArea) {
                _hitArea = runtime::Sprite::create();
                _hitArea->graphics().beginFill(0, 0);
                _hitArea->graphics().drawRect(0, 0, _viewWidth, _viewHeight);
                _hitArea->graphics().endFill();
                _hitArea->setVisible(false);
                addChild(_hitArea);
            }
            _container->setHitArea(_hitArea);
            listenForPresses(true);
        }
        // Starting one above makes the first position always apply.
        _scrollRect = {0, -1, _viewWidth, _viewHeight};
        setContSrY(0);
    }
    chooseMask(0);
}

// Rounds halves upward (2.5 to 3, -2.5 to -2) and does nothing when the whole pixel is unchanged,
// so the callback hears only real moves. The value is not clamped here; a drag past an end relies
// on that.
void ScrollingSprite::setContSrY(double value) {
    const double rounded = std::floor(value + 0.5);
    if (rounded == _scrollRect.y) return;
    _scrollRect.y = rounded;
    _container->setScrollRect(_scrollRect);
    if (_scrollCallback) _scrollCallback(rounded, rounded + _viewHeight);
}

// With a range of 600 and resistance 3, 660 becomes 620 and -30 becomes -10. The inner max keeps
// the clamp's bounds in order when the range is negative, which std::clamp requires.
double ScrollingSprite::applyResistance(double value, double resistance) const {
    if (resistance == 0) return std::clamp(value, 0.0, std::max(0.0, _maxScrollV));
    if (value > _maxScrollV) return _maxScrollV + (value - _maxScrollV) / resistance;
    if (value < 0) return value / resistance;
    return value;
}

// With a window of 400, a bar of 160 and a range of 600 the track is 240, so position 300 puts the
// bar at 120. Position 630 gives 252, 12 past the track, and the bar shrinks to 148 with its foot
// still at 400. The two limits leave at least 3 pixels showing however far the drag goes.
ScrollingSprite::BarPlacement ScrollingSprite::barPlacement(double position) const {
    const double length = _calcdSbHeight;
    const double track = _viewHeight - length;
    double y = _maxScrollV > 0 ? position / _maxScrollV * track : 0;
    y = std::min(y, _viewHeight - MIN_SB_VIEW);
    y = std::max(y, MIN_SB_VIEW - length);
    if (y > track) return {y, length - (y - track)};
    if (y < 0) return {0, length + y};
    return {y, length};
}

void ScrollingSprite::placeBar(double position) {
    const auto placed = barPlacement(position);
    _scrollBar->setY(placed.y);
    drawBar(placed.length);
}

void ScrollingSprite::drawBar(double length) {
    if (length == _curSbHeight) return;
    _curSbHeight = length;
    auto& g = _scrollBar->graphics();
    g.clear();
    if (length <= 0) return;
    g.beginFill(SB_COLOR, SB_ALPHA);
    g.drawRoundRect(0, 0, SB_WIDTH, length, SB_ROUNDED, SB_ROUNDED);
    g.endFill();
}

// Within 6 pixels of an end counts as being at it. For a range of 600, position 0 gives 2, 300
// gives 3 and 594 gives 1.
int ScrollingSprite::maskIndexFor(double position) const {
    if (!_fadingEdges || _contHeight <= _viewHeight) return 0;
    int index = 0;
    if (position > MAX_SCROLL_FROM_END) index += 1;
    if (position < _maxScrollV - MAX_SCROLL_FROM_END) index += 2;
    return index;
}

void ScrollingSprite::chooseMask(double position) {
    const int index = maskIndexFor(position);
    if (index == _curPanelMaskIndex) return;
    // Masks are drawn on first use and kept, since the window's size does not change afterwards.
    if (_panelMasks.empty()) makeMasks();
    _curPanelMaskIndex = index;
    _panelMask->removeChildren();
    _container->setMask(_panelMask);
    _panelMask->addChild(_panelMasks[static_cast<std::size_t>(index)]);
}

void ScrollingSprite::makeMasks() {
    // At least one pixel each way, so that a window below one pixel does not ask for an empty
    // bitmap.
    const int w = std::max(1, static_cast<int>(_viewWidth));
    const int h = std::max(1, static_cast<int>(_viewHeight));
    // Without fading edges maskIndexFor returns only 0, so the plain mask is enough.
    const std::size_t count = _fadingEdges ? MASK_FILLS.size() : 1;
    for (std::size_t i = 0; i < count; ++i) {
        runtime::Sprite shape;
        const auto& fill = MASK_FILLS[i];
        shape.graphics().beginGradientFill(runtime::GradientType::Linear,
                                           std::vector<std::uint32_t>(fill.alphas.size(), 0x000000), fill.alphas,
                                           fill.ratios, runtime::Matrix::createGradientBox(w, h, M_PI / 2));
        shape.graphics().drawRoundRect(0, 0, w, h, 30, 30);
        shape.graphics().endFill();
        auto data = runtime::BitmapData::create(w, h, true, 0x00000000);
        data->draw(shape);
        _panelMasks.push_back(runtime::Bitmap::create(data));
    }
}

// The flag makes repeated calls harmless and must change only here, or it would stop matching the
// listener actually registered.
void ScrollingSprite::listenForPresses(bool on) {
    if (on == _listening) return;
    _listening = on;
    auto press = Listener::member(this, &ScrollingSprite::onPress);
    if (on) _container->addEventListener(runtime::MouseEvent::MOUSE_DOWN, press);
    else _container->removeEventListener(runtime::MouseEvent::MOUSE_DOWN, press);
}

double ScrollingSprite::pointerY() const {
    if (_pointer) return _pointer();
    auto* s = stage();
    return s ? s->mouseY() : 0;
}

double ScrollingSprite::nowMs() const {
    auto* app = runtime::Application::current();
    return app ? app->clock().nowMs() : 0;
}

void ScrollingSprite::onPress(Event&) {
    // Zero marks an empty slot for flingTarget, so samples of an earlier drag must not survive
    // into this one.
    _dragPositionQueue.fill(0);
    _dragPositionIndex = 0;
    listenForPresses(false);
    _dragging = true;
    _dragTimer->reset();
    _dragTimer->start();
    _scrollVPixels = contSrY();
    _dragStartY = static_cast<int>(pointerY());
    sample();
    if (auto* engine = tweens()) engine->to(_scrollBar, SB_FADE_DURATION, runtime::TweenVars().alpha(1));
    _container->addEventListener(runtime::MouseEvent::MOUSE_UP, Listener::member(this, &ScrollingSprite::onRelease));
    // Both release events are needed: a finger lifted outside the container must end the drag as
    // well.
    _container->addEventListener(runtime::MouseEvent::RELEASE_OUTSIDE, Listener::member(this, &ScrollingSprite::onRelease));
}

void ScrollingSprite::sample() {
    const double y = pointerY();
    _dragPositionQueue[static_cast<std::size_t>(_dragPositionIndex)] = y;
    _dragPositionIndex = (_dragPositionIndex + 1) % DRAG_POS_COUNT;
    // The unresisted travel is summed separately, so resistance applies once to the total and does
    // not compound with each sample. A pointer moving up from 300 to 280 adds 20.
    _scrollVPixels += _dragStartY - y;
    setContSrY(applyResistance(_scrollVPixels, DRAG_RESISTANCE));
    _dragStartTime = nowMs();
    _dragStartY = static_cast<int>(y);
    placeBar(contSrY());
    chooseMask(contSrY());
}

void ScrollingSprite::onRelease(Event&) {
    // Stopped before the fling, so no further sample moves the content against the tween.
    _dragTimer->stop();
    _dragging = false;
    _container->removeEventListener(runtime::MouseEvent::MOUSE_UP, Listener::member(this, &ScrollingSprite::onRelease));
    _container->removeEventListener(runtime::MouseEvent::RELEASE_OUTSIDE,
                                    Listener::member(this, &ScrollingSprite::onRelease));
    listenForPresses(true);
    fling();
}

// Measures the throw from the first filled slot found after the next one to be written, so the
// distance spans several samples and not just the last short step. With no filled slot it falls
// back to the last sample's position and time.
double ScrollingSprite::flingTarget(double releaseY, double now) const {
    double time = now - _dragStartTime;
    double distance = releaseY - _dragStartY;
    for (int k = 1; k <= DRAG_POS_COUNT; ++k) {
        const double reference = _dragPositionQueue[static_cast<std::size_t>((_dragPositionIndex + k) % DRAG_POS_COUNT)];
        if (reference == 0) continue;
        time += SCROLL_CHECK_INTERVAL * (DRAG_POS_COUNT - k);
        distance = releaseY - reference;
        break;
    }
    // A release in the same millisecond as the last sample throws nothing.
    const double throwBy = time > 0 ? std::trunc(std::abs(distance) * distance / time * FLING_FACTOR) : 0;
    // An upward throw has a negative distance and so adds to the position: -60 over 250 ms gives
    // -23.04, cut to -23, and the target lies 23 further down. Resistance 0 clamps it, so letting
    // go at 620 of 600 without a throw springs back to 600.
    return std::trunc(applyResistance(contSrY() - throwBy, 0));
}

void ScrollingSprite::fling() {
    const double target = flingTarget(pointerY(), nowMs());
    // The mask is chosen for the target at once; the tween below updates only the position and the
    // bar.
    chooseMask(target);
    auto* engine = tweens();
    if (!engine) {
        setContSrY(target);
        placeBar(target);
        return;
    }
    // The engine may still hold these callbacks when the sprite is destroyed; the token keeps them
    // from touching it.
    auto alive = _alive.watch();
    auto position = runtime::FloatProperty::of(
        this, [this] { return contSrY(); }, [this](double v) { setContSrY(v); });
    engine->to(position, SB_FADE_DURATION,
               runtime::TweenVars()
                   .value(target)
                   .ease(runtime::Ease::quadOut)
                   .onUpdate([this, alive] {
                       if (alive.lock()) placeBar(contSrY());
                   })
                   .onComplete([this, alive] {
                       if (alive.lock()) placeBar(contSrY());
                   }));
    engine->to(_scrollBar, SB_FADE_DURATION, runtime::TweenVars().alpha(0));
}

// Runs once, whether called by the owner or by the destructor; the ended token turns later calls
// away.
void ScrollingSprite::destroy() {
    if (_alive.ended()) return;
    _alive.end();
    // The mask is detached before its bitmaps are disposed, so the container is not left masked by
    // freed pixels.
    if (_container) _container->setMask(nullptr);
    for (auto& mask : _panelMasks)
        if (mask && mask->bitmapData()) mask->bitmapData()->dispose();
    _panelMasks.clear();
    if (_dragTimer) {
        _dragTimer->stop();
        _dragTimer->removeEventListener(runtime::TimerEvent::TIMER, Listener::function(this, "drag", nullptr));
        _dragTimer.reset();
    }
    listenForPresses(false);
    if (_container) {
        _container->removeEventListener(runtime::MouseEvent::MOUSE_UP, Listener::member(this, &ScrollingSprite::onRelease));
        _container->removeEventListener(runtime::MouseEvent::RELEASE_OUTSIDE,
                                        Listener::member(this, &ScrollingSprite::onRelease));
    }
    if (auto* engine = tweens()) {
        // The fling's property tween captures this directly in its getter and setter, so it has to
        // be stopped here.
        engine->killTweensOf(static_cast<const void*>(this));
        if (_scrollBar) engine->killTweensOf(_scrollBar.get());
    }
    if (_scrollBar) _scrollBar->graphics().clear();
    removeChildren();
    _scrollBar.reset();
}

}  // namespace story
