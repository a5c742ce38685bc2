/*
 * Turns mouse-down on the view into a delayed click. onUIEvent stores the touch point and goes
 * through press to finishPress, which sets three timers: one ends the pressed look, one listens
 * again, and one runs attemptClick. simulatePress takes the same path with a null event, which
 * skips the slide check. Listeners are attached only while the button is on the stage and not in
 * its deaf time. The slide limit is shared by all buttons and worked out by the first one
 * initialised.
 */
#include "core/view/holders/components/CoreButton.h"

#include "core/Main.h"
#include "core/utils/HtmlTextUtil.h"
#include "core/view/ViewManager.h"
#include "core/AppRoot.h"
#include "runtime/core/ClassState.h"
#include "story/utils/InterfaceSounds.h"
#include "runtime/core/Application.h"
#include "runtime/display/Stage.h"
#include "runtime/tween/TweenEngine.h"

namespace core {

using runtime::MouseEvent;

double CoreButton::_maxSlideDistSquared = 0;

namespace {
// The slide limit, worked out by the first button; a test's root puts it back.
runtime::ClassState classState{"CoreButton class state", &CoreButton::resetSlideLimit};
}  // namespace

namespace {

runtime::Stage* screenStage() {
    if (Main::mainstage) return Main::mainstage;
    auto* app = runtime::Application::current();
    return app ? app->stage().get() : nullptr;
}

}  // namespace

void CoreButton::resetSlideLimit() {
    classState.cleared();
    _maxSlideDistSquared = 0;
}

CoreButton::~CoreButton() {
    if (_relisten) _relisten->kill();
}

void CoreButton::dohInit() {
    CoreDisplayObjectContainerHolder::dohInit();
    if (_maxSlideDistSquared == 0) {
        // Half an inch of finger travel.
        auto* stage = screenStage();
        // With no usable density 160 is assumed: half of it is 80 pixels, stored as 6400. The
        // square is kept so that attemptClick can compare distances without a root.
        const double dpi = stage && stage->screenDPI() > 0 ? stage->screenDPI() : 160;
        _maxSlideDistSquared = (dpi * 0.5) * (dpi * 0.5);
        classState.set();
    }
}

void CoreButton::onAddedToStage(runtime::Event* event) {
    CoreDisplayObjectContainerHolder::onAddedToStage(event);
    startListening();
}

void CoreButton::onRemovedFromStage(runtime::Event* event) {
    CoreDisplayObjectContainerHolder::onRemovedFromStage(event);
    // A pending timer would otherwise outlive the stay on the stage; onAddedToStage attaches the
    // listeners afresh.
    if (_relisten) _relisten->kill();
    _relisten.reset();
    stopListening();
}

void CoreButton::startListening() {
    if (!view) return;
    auto listener = runtime::Listener::member(this, &CoreButton::onUIEvent);
    view->addEventListener(MouseEvent::MOUSE_DOWN, listener);
    view->addEventListener(MouseEvent::MOUSE_UP, listener);
}

void CoreButton::stopListening() {
    if (!view) return;
    auto listener = runtime::Listener::member(this, &CoreButton::onUIEvent);
    view->removeEventListener(MouseEvent::MOUSE_DOWN, listener);
    view->removeEventListener(MouseEvent::MOUSE_UP, listener);
}

runtime::TweenPtr CoreButton::later(double seconds, std::function<void()> fn) {
    auto* app = runtime::Application::current();
    if (!app) return nullptr;
    auto call = app->service<runtime::TweenEngine>().delayedCall(seconds, std::move(fn), this);
    // A button that is gone never runs its pending steps.
    call->guardedBy(runtime::LifeToken::Watch(weak_from_this()));
    return call;
}

void CoreButton::onUIEvent(MouseEvent& event) {
    // Drops mouse-up as well as mouse-down while views animate. A press accepted just before still
    // loses its pressed look through the timer in finishPress.
    if (ViewManager::animating()) return;
    if (event.type() == MouseEvent::MOUSE_DOWN) {
        setDownState(true);
        _downX = event.stageX;
        _downY = event.stageY;
        press(&event, true);
    } else if (event.type() == MouseEvent::MOUSE_UP) {
        setDownState(false);
    }
}

void CoreButton::press(MouseEvent* event, bool finish) {
    if (finish) finishPress(event);
}

void CoreButton::finishPress(MouseEvent* event) {
    // Tested after onUIEvent has set the pressed look, so a disabled button still reacts visibly
    // but neither toggles, sounds nor clicks.
    if (disabled) return;
    // stopListening below removes the mouse-up listener too, so this timer is what ends the
    // pressed look.
    later(UP_DELAY, [this] { setDownState(false); });
    stopListening();
    // simulatePress can arrive during the deaf time; the old timer is dropped so that the full
    // time runs again from this press.
    if (_relisten) _relisten->kill();
    _relisten = later(DEAF_TIME, [this] {
        _relisten.reset();
        if (stage()) startListening();
    });
    if (_toggleSelected) setSelected(!selected());
    // Only this flag goes into the timer, because the event need not exist any more when the click
    // is tried.
    const bool fromPointer = event != nullptr;
    later(CLICK_DELAY, [this, fromPointer] { attemptClick(fromPointer); });
}

void CoreButton::simulatePress() { press(nullptr, true); }

void CoreButton::attemptClick(bool fromPointer) {
    // The button may have left the stage during the click delay; then there is no click.
    if (!view || !view->stage()) return;
    double clickX = 0, clickY = 0;
    if (fromPointer) {
        clickX = view->stage()->mouseX();
        clickY = view->stage()->mouseY();
        const double dx = clickX - _downX, dy = clickY - _downY;
        // With the limit at 6400, a slide of 48 by 64 pixels gives 2304 + 4096 = 6400 and is
        // already too far.
        if (dx * dx + dy * dy >= _maxSlideDistSquared) return;
    }
    ClickInfo info(shared_from_this(), clickX, clickY);
    if (auto* sounds = _playAudio ? roles().sounds : nullptr) sounds->playInterfaceSound(_buttonSoundName);
    clicked(info);
}

void CoreButton::setSelected(bool v) {
    _selected = v;
    if (mc && mc->totalFrames() > 1) mc->gotoAndStop(v ? 2 : 1);
}

std::shared_ptr<runtime::TextField> CoreButton::field() {
    if (!_fieldLooked) {
        // Set before the search, so a button without a label is searched once and not on every
        // call.
        _fieldLooked = true;
        auto holder = std::dynamic_pointer_cast<runtime::DisplayObjectContainer>(getChildByName("text"));
        _field = holder ? std::dynamic_pointer_cast<runtime::TextField>(holder->getChildByName("label")) : nullptr;
        if (_field) _field->setMouseEnabled(false);
    }
    return _field;
}

std::string CoreButton::text() const { return _fieldLooked && _field ? _field->text() : ""; }

// Labels come from the copy: placeholders are filled and the button style applied.
void CoreButton::setText(const std::string& text) {
    if (auto f = field()) HtmlTextUtil::setFieldText(f, text, HtmlTextUtil::CSS_INDEX_BUTTON);
}

const HolderOperations& CoreButton::operations() const {
    // Built once, on top of the base class's table. The casts rely on the table being used with
    // CoreButton holders only.
    static const HolderOperations table{
        CoreDisplayObjectContainerHolder::operations(),
        {{"simulatePress", {0, [](CoreDisplayObjectHolder& h, const HolderOperations::Args&) {
              static_cast<CoreButton&>(h).simulatePress();
          }}},
         {"setSelected", {1, [](CoreDisplayObjectHolder& h, const HolderOperations::Args& a) {
              static_cast<CoreButton&>(h).setSelected(HolderOperations::flag(a, 0, true));
          }}}}};
    return table;
}

}  // namespace core
