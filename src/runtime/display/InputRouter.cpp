/*
 * Turns raw pointer, wheel, key, text and window input into events on display objects. handle()
 * branches on the input's type; pointer input stores the new stage position and moves a dragged
 * object, then searches the tree for the object under the point, then sends roll and mouse events.
 * The state of one press is shared by down, move and up, so a second pointer is ignored while the
 * first is held. Listeners may change the tree or feed input back in, so targets are held by weak
 * references and read again before use.
 */
#include "runtime/display/InputRouter.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <string>
#include <type_traits>

#include "runtime/core/Application.h"
#include "runtime/core/Log.h"
#include "runtime/display/DisplayObjectContainer.h"
#include "runtime/display/Stage.h"
#include "runtime/events/KeyboardEvent.h"
#include "runtime/events/MouseEvent.h"
#include "runtime/events/TextEvent.h"
#include "runtime/events/TransformGestureEvent.h"

namespace runtime {

namespace {

// Runs a step that dispatches events; a listener's exception is logged and the
// input state machine goes on in a consistent state.
template <class F>
void guardedStep(const char* what, F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        logLine(std::string("[ Stage ] uncaught error in \"") + what + "\" listener: " + e.what());
    } catch (...) {
        logLine(std::string("[ Stage ] uncaught non-standard error in \"") + what + "\" listener");
    }
}

// Outcome of the pointer search in one subtree: the target found, or, for a
// non-interactive object, that the point lies on it and so on its parent.
struct Pick {
    DisplayObject* target = nullptr;
    bool claim = false;
};

// Carries the point down the tree: parentPt is in the parent's coordinates, while global stays in
// stage coordinates for the tests that need it. An object shifted to (100, 50) and given parentPt
// (120, 60) tests its own (20, 10). An empty Pick means the point goes on to whatever lies
// beneath.
Pick pickIn(DisplayObject& o, const Point& parentPt, const Point& global) {
    if (!o.visible() || o.isMask() || o.isHitArea()) return {};
    Matrix m = o.localToParentMatrix();
    // An object scaled to zero has no inverse matrix to map the point with, and covers no area
    // anyway.
    if (!m.invertible()) return {};
    Point p = m.inverted().transformPoint(parentPt);
    if (o.isContainer()) {
        // A null box only means that this quick rejection of the whole subtree is skipped.
        const Rectangle* box = o.pointerBounds();
        if (box && !box->contains(p.x, p.y)) return {};
    }
    if (!o.passesClip(p, global)) return {};

    const bool interactive = o.isInteractive();
    const bool enabled = interactive && o.mouseEnabled();
    const DisplayObject* area = o.hitAreaObject();
    // A hit area replaces the object's own shape and is tested in stage coordinates, not in p.
    auto ownArea = [&] { return area ? area->hitTestPoint(global.x, global.y, true) : o.hitTestContent(p); };

    bool hit = false;
    if (!o.isContainer()) {
        hit = ownArea();
    } else if (static_cast<DisplayObjectContainer&>(o).mouseChildren()) {
        // Topmost first; a non-interactive child covers what lies below it.
        // With a hit area, only interactive children keep their own input.
        const auto& kids = static_cast<DisplayObjectContainer&>(o).children();
        // The index is tested before it is decremented, so three children are visited as 2, 1, 0
        // and an empty list ends at once without the unsigned index wrapping.
        for (std::size_t i = kids.size(); i-- > 0;) {
            Pick r = pickIn(*kids[i], p, global);
            // A child's target wins before this object's own enabled state is looked at, so
            // children of a disabled container can still receive input.
            if (r.target) return r;
            if (r.claim && !area) {
                hit = true;
                break;
            }
        }
        // A disabled interactive container skips its own test, since a hit would end in an empty
        // Pick anyway.
        if (!hit && (enabled || !interactive)) hit = ownArea();
    } else if (enabled || !interactive) {
        // With mouseChildren off the container is tested as one piece and its children cannot
        // become targets.
        hit = area ? ownArea() : o.hitTestLocal(p, global);
    }
    if (!hit) return {};
    // The claim climbs until an interactive ancestor turns it into a target: a plain shape inside
    // a button yields the button.
    if (!interactive) return {nullptr, true};
    // A disabled object lets the point fall through to what lies beneath.
    return enabled ? Pick{&o, false} : Pick{};
}

// An object counts as inside itself; a null inner is inside nothing.
bool isInside(const DisplayObject* outer, const DisplayObject* inner) {
    for (const DisplayObject* d = inner; d; d = d->parent())
        if (d == outer) return true;
    return false;
}

}  // namespace

DisplayObject* InputRouter::pick(Stage& stage, double stageX, double stageY) {
    Point g{stageX, stageY};
    Pick r = pickIn(stage, g, g);
    return r.target ? r.target : &stage;
}

// Without an application the time stays 0, so a press measures as 0 ms long.
double InputRouter::nowMs() const {
    auto* app = _stage.application();
    return app ? app->clock().nowMs() : 0;
}

void InputRouter::send(DisplayObject& target, Event& e) {
    guardedStep(e.type().c_str(), [&] { target.dispatchEvent(e); });
}

// Position, button and modifiers are read at the moment of sending, so callers must update _down
// and the stage's pointer position first. The modifiers are those of the last key event.
void InputRouter::sendMouse(DisplayObject& target, const char* type, DisplayObject* related, bool bubbles, int delta) {
    MouseEvent e(type, bubbles);
    e.stageX = _stage.mouseX();
    e.stageY = _stage.mouseY();
    Point local = target.globalToLocal({e.stageX, e.stageY});
    e.localX = local.x;
    e.localY = local.y;
    e.relatedObject = related;
    e.buttonDown = _down;
    e.shiftKey = _shift;
    e.ctrlKey = _ctrl;
    e.altKey = _alt;
    e.delta = delta;
    send(target, e);
}

void InputRouter::handle(const input::InputEvent& ev) {
    std::visit(
        [this](const auto& r) {
            using T = std::decay_t<decltype(r)>;
            if constexpr (std::is_same_v<T, input::PointerDown>) {
                pointerDown(r.x, r.y, r.id, r.kind);
            } else if constexpr (std::is_same_v<T, input::PointerMove>) {
                pointerMove(r.x, r.y, r.id, r.kind);
            } else if constexpr (std::is_same_v<T, input::PointerUp>) {
                pointerUp(r.x, r.y, r.id, r.kind);
            } else if constexpr (std::is_same_v<T, input::Wheel>) {
                WeakRef<DisplayObject> t = pick(_stage, _stage.mouseX(), _stage.mouseY());
                // Rounds to the nearest whole step, halves away from zero: 0.4 gives 0 and sends
                // nothing, -1.5 gives -2.
                int delta = static_cast<int>(std::lround(r.dy));
                if (auto* d = t.get(); d && delta != 0) sendMouse(*d, MouseEvent::MOUSE_WHEEL, nullptr, true, delta);
            } else if constexpr (std::is_same_v<T, input::KeyDown> || std::is_same_v<T, input::KeyUp>) {
                _shift = r.shift;
                _ctrl = r.ctrl;
                _alt = r.alt;
                constexpr bool down = std::is_same_v<T, input::KeyDown>;
                KeyboardEvent e(down ? KeyboardEvent::KEY_DOWN : KeyboardEvent::KEY_UP, true, down);
                e.keyCode = r.keyCode;
                e.charCode = r.charCode;
                e.shiftKey = r.shift;
                e.ctrlKey = r.ctrl;
                e.altKey = r.alt;
                send(keyTarget(), e);
            } else if constexpr (std::is_same_v<T, input::TextInput>) {
                TextEvent e(TextEvent::TEXT_INPUT, r.utf8, true, true);
                send(keyTarget(), e);
            } else if constexpr (std::is_same_v<T, input::TextEditing>) {
                TextEvent e(TextEvent::TEXT_EDITING, r.utf8);
                e.start = r.start;
                e.length = r.length;
                send(keyTarget(), e);
            } else if constexpr (std::is_same_v<T, input::WindowResized>) {
                if (r.width > 0 && r.height > 0)
                    guardedStep(Event::RESIZE, [&] { _stage.setStageSize(r.width, r.height); });
            } else if constexpr (std::is_same_v<T, input::Activated> || std::is_same_v<T, input::Deactivated>) {
                constexpr bool activate = std::is_same_v<T, input::Activated>;
                // Repeated notices of the same state are dropped, so listeners hear only changes.
                if (_active == activate) return;
                _active = activate;
                if (!activate) {
                    // The release of a press in progress may never come.
                    _down = false;
                    _pressed.reset();
                }
                Event e(activate ? Event::ACTIVATE : Event::DEACTIVATE);
                EventDispatcher::broadcast(e);
            } else if constexpr (std::is_same_v<T, input::QuitRequested>) {
                Event e(Event::EXITING, false, true);
                // Stays true if a listener throws, so an exception does not hold back the quit;
                // only a false result from dispatchEvent() does.
                bool proceed = true;
                guardedStep(Event::EXITING, [&] { proceed = _stage.dispatchEvent(e); });
                if (proceed)
                    if (auto* app = _stage.application()) app->quit(0);
            }
        },
        ev);
}

DisplayObject& InputRouter::keyTarget() {
    // A focused object that has left this stage gets no keys; they go to the stage instead.
    auto* f = _focus.get();
    return f && f->stage() == &_stage ? *f : static_cast<DisplayObject&>(_stage);
}

void InputRouter::moveTo(double x, double y) {
    _stage._mouseX = x;
    _stage._mouseY = y;
    // Must follow the two writes above, because applyDrag() reads the position back from the
    // stage.
    applyDrag();
}

void InputRouter::pointerDown(double x, double y, int id, input::PointerKind kind) {
    if (_down) return;
    moveTo(x, y);
    WeakRef<DisplayObject> target = pick(_stage, x, y);
    // Runs before _down is set, so the roll events that lead up to a press report the button as
    // up.
    updateOver(target.get());
    _down = true;
    _pointerId = id;
    _kind = kind;
    _pressed = target;
    _pressX = x;
    _pressY = y;
    _pressMs = nowMs();
    if (auto* t = target.get()) sendMouse(*t, MouseEvent::MOUSE_DOWN);
}

void InputRouter::pointerMove(double x, double y, int id, input::PointerKind kind) {
    if (_down) {
        if (id != _pointerId || kind != _kind) return;
    } else if (kind == input::PointerKind::Touch) {
        return;  // a finger that is not down has no position
    }
    // pointerUp() also comes through here, so a release in place sends no MOUSE_MOVE.
    if (x == _stage.mouseX() && y == _stage.mouseY()) return;
    moveTo(x, y);
    WeakRef<DisplayObject> target = pick(_stage, x, y);
    updateOver(target.get());
    if (auto* t = target.get()) sendMouse(*t, MouseEvent::MOUSE_MOVE);
}

void InputRouter::pointerUp(double x, double y, int id, input::PointerKind kind) {
    if (!_down || id != _pointerId || kind != _kind) return;
    pointerMove(x, y, id, kind);  // a release elsewhere moved the pointer first
    // Cleared only after the move, which needs _down to accept this pointer, and before MOUSE_UP,
    // which reports the button as up.
    _down = false;
    // Searched again because listeners of the move may have changed the tree.
    WeakRef<DisplayObject> target = pick(_stage, x, y);
    WeakRef<DisplayObject> pressed = _pressed;
    _pressed.reset();
    if (auto* t = target.get()) sendMouse(*t, MouseEvent::MOUSE_UP);
    if (auto* p = pressed.get()) {
        // Pressing a button and releasing on its own child sends neither event; releasing on a
        // sibling, or on a target that has since been destroyed, sends RELEASE_OUTSIDE.
        if (target.get() == p) sendMouse(*p, MouseEvent::CLICK);
        else if (!isInside(p, target.get())) sendMouse(*p, MouseEvent::RELEASE_OUTSIDE);
    }
    checkSwipe(x, y, pressed);
    if (kind == input::PointerKind::Touch) updateOver(nullptr);  // the finger has left the screen
}

void InputRouter::checkSwipe(double x, double y, const WeakRef<DisplayObject>& pressed) {
    double dx = x - _pressX, dy = y - _pressY;
    // The larger limit wins, so the inch limit takes over on dense screens, where a fixed pixel
    // count would be a tiny movement.
    double minTravel = std::max(SWIPE_MIN_PIXELS, SWIPE_MIN_INCHES * _stage.screenDPI());
    if (nowMs() - _pressMs > SWIPE_MAX_MS) return;
    // Only mostly horizontal travel counts; a large vertical part rules the swipe out.
    if (std::abs(dx) < minTravel || std::abs(dx) < SWIPE_MIN_RATIO * std::abs(dy)) return;
    DisplayObject* t = pressed.get();
    if (!t || t->stage() != &_stage) t = &_stage;
    TransformGestureEvent e(TransformGestureEvent::GESTURE_SWIPE);
    e.offsetX = dx > 0 ? 1 : -1;
    // Reports where the press began, not where it ended.
    e.stageX = _pressX;
    e.stageY = _pressY;
    Point local = t->globalToLocal({_pressX, _pressY});
    e.localX = local.x;
    e.localY = local.y;
    send(*t, e);
}

void InputRouter::updateOver(DisplayObject* target) {
    if (target == &_stage) target = nullptr;  // the stage is under everything; it is never entered or left
    DisplayObject* old = _over.get();
    if (old == target) return;
    // Stored before any dispatch, so a nested call compares against the new target.
    _over.reset(target);

    // Chains from each object up to (not including) the stage; the shared
    // ancestors are neither left nor entered. A listener may feed input back
    // in, so a nested call works on its own chains.
    std::vector<WeakRef<DisplayObject>> nestedOld, nestedNew;
    bool nested = _inOver;
    auto& oldChain = nested ? nestedOld : _oldChain;
    auto& newChain = nested ? nestedNew : _newChain;
    _inOver = true;
    oldChain.clear();
    newChain.clear();
    for (DisplayObject* d = old; d && d != &_stage; d = d->parent()) oldChain.emplace_back(d);
    for (DisplayObject* d = target; d && d != &_stage; d = d->parent()) newChain.emplace_back(d);
    // Both chains end at the outermost ancestor, so shared ones come off the back. From label,
    // button, panel to icon, panel: the panel is dropped, label and button roll out, icon rolls
    // over.
    while (!oldChain.empty() && !newChain.empty() && oldChain.back().get() == newChain.back().get()) {
        oldChain.pop_back();
        newChain.pop_back();
    }
    WeakRef<DisplayObject> oldRef = old, newRef = target;

    if (auto* o = oldRef.get()) sendMouse(*o, MouseEvent::MOUSE_OUT, newRef.get());
    for (auto& w : oldChain)
        if (auto* d = w.get()) sendMouse(*d, MouseEvent::ROLL_OUT, newRef.get(), false);
    // Entered from the outermost object inwards, the reverse of leaving.
    for (std::size_t i = newChain.size(); i-- > 0;)
        if (auto* d = newChain[i].get()) sendMouse(*d, MouseEvent::ROLL_OVER, oldRef.get(), false);
    if (auto* n = newRef.get()) sendMouse(*n, MouseEvent::MOUSE_OVER, oldRef.get());
    // A nested call leaves the flag and the member chains alone, as the outer call is still
    // walking them.
    if (!nested) {
        _inOver = false;
        oldChain.clear();
        newChain.clear();
    }
}

void InputRouter::beginDrag(DisplayObject& obj, bool lockCenter, std::optional<Rectangle> bounds) {
    if (bounds) {
        // std::clamp needs its low end first: x 100 with width -40 becomes x 60 with width 40.
        if (bounds->width < 0) { bounds->x += bounds->width; bounds->width = -bounds->width; }
        if (bounds->height < 0) { bounds->y += bounds->height; bounds->height = -bounds->height; }
    }
    _drag.reset(&obj);
    _dragBounds = bounds;
    Point g{_stage.mouseX(), _stage.mouseY()};
    Point p = obj.parent() ? obj.parent()->globalToLocal(g) : g;
    // The offset keeps the grabbed point under the pointer: an object at x 50 grabbed at 62 stores
    // -12, and a pointer at 80 then puts it at 68. Zero puts the object's origin on the pointer.
    if (lockCenter || !std::isfinite(p.x) || !std::isfinite(p.y)) _dragOffset = {};
    else _dragOffset = {obj.x() - p.x, obj.y() - p.y};
    applyDrag();
}

void InputRouter::endDrag(const DisplayObject& obj) {
    // Ending the drag of an object that is not being dragged leaves the current drag running.
    if (!_drag.is(&obj)) return;
    _drag.reset();
    _dragBounds.reset();
}

void InputRouter::applyDrag() {
    DisplayObject* d = _drag.get();
    if (!d) return;
    Point g{_stage.mouseX(), _stage.mouseY()};
    Point p = d->parent() ? d->parent()->globalToLocal(g) : g;
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) return;  // a parent scaled to nothing
    double nx = p.x + _dragOffset.x, ny = p.y + _dragOffset.y;
    // The bounds are in the parent's coordinates and limit x and y, not the drawn extent: with a
    // right edge of 200, an nx of 230 becomes 200.
    if (_dragBounds) {
        nx = std::clamp(nx, _dragBounds->left(), _dragBounds->right());
        ny = std::clamp(ny, _dragBounds->top(), _dragBounds->bottom());
    }
    d->setX(nx);
    d->setY(ny);
}

}  // namespace runtime
