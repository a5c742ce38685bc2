#pragma once
#include <optional>
#include <vector>

#include "runtime/events/WeakRef.h"
#include "runtime/geom/Geom.h"
#include "runtime/input/InputEvent.h"

namespace runtime {

class DisplayObject;
class Event;
class Stage;

// Turns device input records into display-list events for one stage: the
// pointer's down, up, click, move, over/out, roll over/out, release-outside
// and wheel events hit-tested through the tree, the drag of one object, the
// horizontal swipe gesture, keys and text to the focus object, activation,
// window resizes and quit requests.
//
// One pointer at a time: the first finger or mouse press drives the pointer
// events until it is released; other fingers are ignored meanwhile. A touch
// has no hover: lifting the finger sends the out events of what it was over.
// Over/out is worked out on pointer input only, not when the tree moves under
// a resting pointer.
class InputRouter {
public:
    // Swipe recognition: a press and release at most SWIPE_MAX_MS apart whose
    // horizontal travel is at least SWIPE_MIN_INCHES (at the stage's DPI, and
    // never under SWIPE_MIN_PIXELS) and at least SWIPE_MIN_RATIO times its
    // vertical travel. The press and the drag it may start still happen.
    static constexpr double SWIPE_MAX_MS = 500;
    static constexpr double SWIPE_MIN_INCHES = 0.3;
    static constexpr double SWIPE_MIN_PIXELS = 24;
    static constexpr double SWIPE_MIN_RATIO = 2;

    explicit InputRouter(Stage& stage) : _stage(stage) {}
    InputRouter(const InputRouter&) = delete;
    InputRouter& operator=(const InputRouter&) = delete;

    void handle(const input::InputEvent& ev);

    // The object that pointer input at a stage point reaches: the deepest
    // visible, mouse-enabled interactive object under it, honouring
    // mouseChildren, hit areas, masks and scroll windows; the stage itself
    // when nothing else takes the point.
    static DisplayObject* pick(Stage& stage, double stageX, double stageY);

    void beginDrag(DisplayObject& obj, bool lockCenter, std::optional<Rectangle> bounds);
    void endDrag(const DisplayObject& obj);
    DisplayObject* draggedObject() const { return _drag.get(); }

    DisplayObject* focus() const { return _focus.get(); }
    void setFocus(DisplayObject* obj) { _focus.reset(obj); }

private:
    void pointerDown(double x, double y, int id, input::PointerKind kind);
    void pointerMove(double x, double y, int id, input::PointerKind kind);
    void pointerUp(double x, double y, int id, input::PointerKind kind);
    void moveTo(double x, double y);
    void updateOver(DisplayObject* target);
    void applyDrag();
    void checkSwipe(double x, double y, const WeakRef<DisplayObject>& pressed);
    DisplayObject& keyTarget();
    void send(DisplayObject& target, Event& e);
    void sendMouse(DisplayObject& target, const char* type, DisplayObject* related = nullptr, bool bubbles = true,
                   int delta = 0);
    double nowMs() const;

    Stage& _stage;
    bool _down = false;
    int _pointerId = 0;
    input::PointerKind _kind = input::PointerKind::Mouse;
    WeakRef<DisplayObject> _pressed;
    WeakRef<DisplayObject> _over;
    double _pressX = 0, _pressY = 0, _pressMs = 0;

    WeakRef<DisplayObject> _drag;
    Point _dragOffset;
    std::optional<Rectangle> _dragBounds;

    WeakRef<DisplayObject> _focus;
    bool _shift = false, _ctrl = false, _alt = false;
    bool _active = true;

    // Reused for the roll over/out chains, so pointer moves do not allocate.
    std::vector<WeakRef<DisplayObject>> _oldChain, _newChain;
    bool _inOver = false;
};

}  // namespace runtime
