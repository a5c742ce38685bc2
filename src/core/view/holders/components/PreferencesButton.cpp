/*
 * Turns pointer events on the hit area into two gestures, tap and hold, with three delayed calls
 * that follow the hold, the blink and the automatic closing. Each timer is cancelled before it is
 * set again, so at most one of a kind is pending. The gear's state lives in _open, while the
 * clip's current frame decides where an animation starts, so a tap in mid-turn reverses it
 * smoothly.
 */
#include "core/view/holders/components/PreferencesButton.h"

#include "core/events/AppEvents.h"
#include "core/events/CoreEventDispatcher.h"
#include "runtime/core/Application.h"
#include "runtime/display/Sprite.h"
#include "runtime/tween/TweenEngine.h"

namespace core {

using runtime::MouseEvent;

namespace {

constexpr const char* POINTER_EVENTS[] = {MouseEvent::MOUSE_DOWN, MouseEvent::MOUSE_UP, MouseEvent::RELEASE_OUTSIDE,
                                          MouseEvent::CLICK};

}  // namespace

void PreferencesButton::dohInit() {
    AnxEventSender::dohInit();
    _hitArea = doc ? doc->getChildByName("hitAreaMC") : nullptr;
    // A drawn shape never receives pointer events itself: it becomes the
    // button's hit area and the button takes the presses over it.
    if (_hitArea && !_hitArea->isInteractive()) {
        if (auto sprite = std::dynamic_pointer_cast<runtime::Sprite>(view)) {
            sprite->setHitArea(_hitArea);
            sprite->setMouseChildren(false);
        }
        // Listeners then go on the button itself, which receives the presses that fall on the
        // shape.
        _hitArea = view;
    }
    if (!_hitArea) _hitArea = view;
    if (mc) mc->gotoAndStop(CLOSED_FRAME);
    // The button is cached as a bitmap while at rest; the gear methods switch this off before
    // playing, since a changing clip would have its cache redrawn for each frame.
    if (view) view->setCacheAsBitmap(true);
    listen(true);
}

void PreferencesButton::listen(bool on) {
    if (!_hitArea) return;
    auto listener = runtime::Listener::member(this, &PreferencesButton::onPointer);
    for (const char* type : POINTER_EVENTS) {
        if (on) _hitArea->addEventListener(type, listener);
        else _hitArea->removeEventListener(type, listener);
    }
}

void PreferencesButton::destroy() {
    // Must run before _hitArea is released, as that is where the listeners sit.
    listen(false);
    _hitArea.reset();
    cancel(_holdTimer);
    cancel(_blinkTimer);
    cancel(_closeTimer);
    AnxEventSender::destroy();
}

void PreferencesButton::cancel(runtime::TweenPtr& timer) {
    if (timer) timer->kill();
    timer.reset();
}

// Returns null without a running application, and fn is then not called. The guard holds the
// button weakly, so a pending call does not keep it alive.
runtime::TweenPtr PreferencesButton::later(double seconds, void (PreferencesButton::*fn)()) {
    auto* app = runtime::Application::current();
    if (!app) return nullptr;
    auto call = app->service<runtime::TweenEngine>().delayedCall(seconds, [this, fn] { (this->*fn)(); }, this);
    call->guardedBy(runtime::LifeToken::Watch(weak_from_this()));
    return call;
}

void PreferencesButton::onPointer(MouseEvent& event) {
    // Every pointer event starts the hold check afresh; a release ends it.
    cancel(_holdTimer);
    _holdTimer = later(HOLD_TIME, &PreferencesButton::onHoldCheck);
    const std::string& type = event.type();
    if (type == MouseEvent::MOUSE_UP || type == MouseEvent::RELEASE_OUTSIDE) {
        cancel(_holdTimer);
        _isDown = false;
    } else if (type == MouseEvent::MOUSE_DOWN) {
        _isDown = true;
    } else if (type == MouseEvent::CLICK) {
        sendAnxData("tap", "settings");
        if (_open) {
            closeGear();
            cancel(_closeTimer);
        } else {
            openGear();
            cancel(_closeTimer);
            _closeTimer = later(AUTO_CLOSE_TIME, &PreferencesButton::onAutoClose);
        }
    }
}

void PreferencesButton::openGear() {
    _open = true;
    if (!mc) return;
    const int f = mc->currentFrame();
    if (view) view->setCacheAsBitmap(false);
    // From the closing half it jumps to the matching opening frame: 60 becomes 75 - 60 = 15. From
    // frame 1 it just goes on to 2.
    mc->gotoAndPlay(f > CLOSE_FROM_FRAME ? MIRROR - f : f + 1);
}

void PreferencesButton::closeGear() {
    _open = false;
    if (!mc) return;
    if (view) view->setCacheAsBitmap(false);
    // The same mirror the other way: a fully open gear at 25 closes from 50, one caught at 10
    // closes from 65.
    mc->gotoAndPlay(MIRROR - mc->currentFrame());
}

void PreferencesButton::onAutoClose() {
    _closeTimer.reset();
    if (_open) closeGear();
}

void PreferencesButton::onHoldCheck() {
    _holdTimer.reset();
    // A click follows the release and starts the hold timer again, so the timer can fire with the
    // button up.
    if (!_isDown) return;
    if (auto bg = std::dynamic_pointer_cast<runtime::MovieClip>(doc ? doc->getChildByName("bg") : nullptr)) bg->gotoAndPlay(1);
    cancel(_blinkTimer);
    _blinkTimer = later(BLINK_TIME, &PreferencesButton::onBlinkDone);
}

// A release during the blink no longer cancels the request.
void PreferencesButton::onBlinkDone() {
    _blinkTimer.reset();
    if (mc) mc->gotoAndStop(CLOSED_FRAME);
    if (view) view->setCacheAsBitmap(true);
    _open = false;
    // The gear has been snapped shut above, so a pending automatic close has nothing left to do.
    cancel(_closeTimer);
    CoreEventDispatcher::dispatch(AppEvents::PREFS_BUTTON_CLICK);
}

}  // namespace core
