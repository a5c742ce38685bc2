/*
 * Sends runtime input events straight into Stage::handleInput, without SDL, and checks what
 * display objects hear and in what order. The fixture builds a small scene with known positions,
 * and its listeners append to a shared log that tests clear between steps. The stage remembers the
 * pointer position, hovered and pressed objects, drag, focus and active state from one call to the
 * next, so the order of move, down and up within a test matters. Time comes from a manual clock,
 * which the swipe test advances by hand.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "support/LogCapture.h"
#include "runtime/core/Application.h"
#include "runtime/display/Sprite.h"
#include "runtime/display/Stage.h"
#include "runtime/events/Keyboard.h"
#include "runtime/events/KeyboardEvent.h"
#include "runtime/events/MouseEvent.h"
#include "runtime/events/TextEvent.h"
#include "runtime/events/TransformGestureEvent.h"

using namespace runtime;
using namespace runtime::input;

namespace {

using Log = std::vector<std::string>;

// The rectangle starts at the object's own origin, so a local point is the distance from its top
// left corner. A box of size 0 by 0, like the group, offers no area itself and is hit through its
// children.
SpritePtr box(const std::string& name, double x, double y, double w, double h) {
    auto s = Sprite::create();
    s->setName(name);
    s->setX(x);
    s->setY(y);
    s->graphics().beginFill(0);
    s->graphics().drawRect(0, 0, w, h);
    return s;
}

const char* const kPointerTypes[] = {MouseEvent::MOUSE_DOWN, MouseEvent::MOUSE_UP,   MouseEvent::CLICK,
                                     MouseEvent::MOUSE_OVER, MouseEvent::MOUSE_OUT,  MouseEvent::ROLL_OVER,
                                     MouseEvent::ROLL_OUT,   MouseEvent::RELEASE_OUTSIDE, MouseEvent::MOUSE_MOVE};

// A stage with two buttons in a group and one loose box; every pointer event
// that reaches an object's own listeners is logged as "type@object".
class StageInput : public ::testing::Test {
protected:
    // In stage pixels a covers x 100 to 150, b 160 to 210 and loose 400 to 500. The pointer
    // positions in the tests depend on these numbers, including the 10 pixel gap between a and b.
    void SetUp() override {
        stage().setName("stage");
        group = box("group", 100, 100, 0, 0);
        a = box("a", 0, 0, 50, 50);
        b = box("b", 60, 0, 50, 50);
        group->addChild(a);
        group->addChild(b);
        loose = box("loose", 400, 100, 100, 100);
        stage().addChild(group);
        stage().addChild(loose);
    }

    Stage& stage() { return *app.stage(); }

    void record(DisplayObject& d, bool includeMoves = false) {
        for (const char* type : kPointerTypes) {
            if (!includeMoves && std::string(type) == MouseEvent::MOUSE_MOVE) continue;
            // A bubbling event also runs the listeners of its ancestors. Without the phase check
            // one click on a would be logged again for the group and the stage.
            d.addEventListener(type, Listener::lambda([this, &d](Event& e) {
                if (e.eventPhase() == EventPhase::AtTarget) log.push_back(e.type() + "@" + d.name());
            }));
        }
    }
    void recordAll() {
        for (auto* d : {static_cast<DisplayObject*>(&stage()), static_cast<DisplayObject*>(group.get()),
                        static_cast<DisplayObject*>(a.get()), static_cast<DisplayObject*>(b.get()),
                        static_cast<DisplayObject*>(loose.get())})
            record(*d);
    }

    // The coordinates are stage pixels, already scaled. Id 0 with kind Mouse is the default
    // pointer; touch tests pass their own finger id.
    void move(double x, double y, PointerKind k = PointerKind::Mouse, int id = 0) { stage().handleInput(PointerMove{id, x, y, k}); }
    void down(double x, double y, PointerKind k = PointerKind::Mouse, int id = 0) { stage().handleInput(PointerDown{id, x, y, k}); }
    void up(double x, double y, PointerKind k = PointerKind::Mouse, int id = 0) { stage().handleInput(PointerUp{id, x, y, k}); }

    // Members are destroyed in reverse order, so the sprite pointers below are dropped before the
    // application and its stage.
    Application app{{}, std::make_unique<ManualClock>()};
    SpritePtr group, a, b, loose;
    Log log;
};

}  // namespace

TEST_F(StageInput, APressAndReleaseOnTheSameObjectClicksWithStageAndLocalPoints) {
    recordAll();
    // The event is copied because the listener's reference is good only during the dispatch, while
    // the fields are checked afterwards.
    MouseEvent seen("");
    a->addEventListener(MouseEvent::CLICK, Listener::lambda([&](Event& e) { seen = *e.as<MouseEvent>(); }));
    bool groupHeardClick = false;
    group->addEventListener(MouseEvent::CLICK, Listener::lambda([&](Event& e) {
        groupHeardClick = e.eventPhase() == EventPhase::Bubbling && e.target() == a.get();
    }));
    move(110, 120);
    down(110, 120);
    up(110, 120);
    // Rolling over goes from the outer object to the inner one, then mouseOver goes to the
    // innermost. The local point follows from the layout: 110 - 100 = 10 and 120 - 100 = 20.
    EXPECT_EQ(log, (Log{"rollOver@group", "rollOver@a", "mouseOver@a", "mouseDown@a", "mouseUp@a", "click@a"}));
    EXPECT_EQ(seen.stageX, 110);
    EXPECT_EQ(seen.stageY, 120);
    EXPECT_EQ(seen.localX, 10);
    EXPECT_EQ(seen.localY, 20);
    // By the time of the click the button is already up.
    EXPECT_FALSE(seen.buttonDown);
    EXPECT_TRUE(groupHeardClick) << "pointer events bubble";
    EXPECT_EQ(stage().mouseX(), 110);
    EXPECT_DOUBLE_EQ(a->mouseX(), 10);
    // An object measures the pointer from its own origin even when the pointer is elsewhere: 120 -
    // 100 = 20 for loose.
    EXPECT_DOUBLE_EQ(loose->mouseY(), 20);
}

TEST_F(StageInput, ReleasingElsewhereSendsReleaseOutsideInsteadOfClick) {
    recordAll();
    down(410, 110);
    log.clear();
    move(120, 110);
    up(120, 110);
    // What was left hears its events before what was entered. The release then goes to the object
    // under the pointer, and last the pressed one learns that it was released outside.
    EXPECT_EQ(log, (Log{"mouseOut@loose", "rollOut@loose", "rollOver@group", "rollOver@a", "mouseOver@a",
                        "mouseUp@a", "releaseOutside@loose"}));

    // Pressing the bare stage and releasing on an object is no release outside:
    // everything is inside the stage.
    log.clear();
    // No move comes first, so the press itself has to update the hover: a and the group are left
    // before mouseDown reaches the stage.
    down(1000, 800);
    up(420, 120);
    EXPECT_EQ(log, (Log{"mouseOut@a", "rollOut@a", "rollOut@group", "mouseDown@stage", "rollOver@loose",
                        "mouseOver@loose", "mouseUp@loose"}));
}

TEST_F(StageInput, RollEventsOnlyForObjectsEnteredOrLeft) {
    recordAll();
    move(110, 110);  // a
    log.clear();
    move(170, 110);  // b, same group
    // The group holds both a and b, so the pointer never left it and it gets neither rollOut nor
    // rollOver.
    EXPECT_EQ(log, (Log{"mouseOut@a", "rollOut@a", "rollOver@b", "mouseOver@b"}));
    log.clear();
    move(165, 110);  // still b: nothing
    move(1000, 800);  // bare stage
    EXPECT_EQ(log, (Log{"mouseOut@b", "rollOut@b", "rollOut@group"}));

    // MouseOut bubbles, so a container hears its parts being left.
    int outsHeard = 0;
    group->addEventListener(MouseEvent::MOUSE_OUT, Listener::lambda([&](Event&) { ++outsHeard; }));
    move(110, 110);
    move(170, 110);
    move(1000, 800);
    // Entering a from the bare stage leaves nothing. Going from a to b and from b to the stage
    // each send one mouseOut that bubbles to the group, which makes 2.
    EXPECT_EQ(outsHeard, 2);
}

TEST_F(StageInput, TouchHasNoHoverAndOneFingerAtATime) {
    recordAll();
    move(110, 110, PointerKind::Touch, 7);  // a finger that is not down
    EXPECT_TRUE(log.empty());
    down(110, 110, PointerKind::Touch, 7);
    down(420, 120, PointerKind::Touch, 8);  // second finger: ignored
    up(420, 120, PointerKind::Touch, 8);
    up(110, 110, PointerKind::Mouse, 0);  // nor does the mouse end the touch
    up(110, 110, PointerKind::Touch, 7);
    // Finger 7 owns the gesture until it lifts, so loose hears nothing from finger 8. A lifted
    // finger no longer points anywhere, hence the out events after the click, which a mouse does
    // not cause.
    EXPECT_EQ(log, (Log{"rollOver@group", "rollOver@a", "mouseOver@a", "mouseDown@a", "mouseUp@a", "click@a",
                        "mouseOut@a", "rollOut@a", "rollOut@group"}));
}

TEST_F(StageInput, ListenersMayFailOrDestroyWhatWasPressed) {
    // The exception must stay inside the dispatch: it becomes one log line, and the stage still
    // remembers the press so the later release can click.
    a->addEventListener(MouseEvent::MOUSE_DOWN, Listener::lambda([](Event&) { throw std::runtime_error("down broke"); }));
    int clicks = 0;
    a->addEventListener(MouseEvent::CLICK, Listener::lambda([&](Event&) { ++clicks; }));
    testsupport::LogCapture logs;
    down(110, 110);
    up(110, 110);
    EXPECT_EQ(clicks, 1) << "the press still counts";
    ASSERT_EQ(logs.lines().size(), 1u);
    EXPECT_NE(logs.lines()[0].find("down broke"), std::string::npos);

    std::weak_ptr<Sprite> weakB = b;
    // The listener drops both owning references, the group's and the fixture's, while b's own
    // event is being sent. The expired weak pointer afterwards shows that the stage does not own
    // what it remembers as pressed or hovered, so the next up and move must cope with its absence.
    b->addEventListener(MouseEvent::MOUSE_DOWN, Listener::lambda([&](Event&) { group->removeChild(b.get()); b.reset(); }));
    down(170, 110);
    EXPECT_TRUE(weakB.expired());
    up(170, 110);
    move(500, 500);
    SUCCEED() << "no event reaches the destroyed object";
}

TEST_F(StageInput, DragKeepsTheGrabOffsetWithinBoundsInTheParentsSpace) {
    group->setScale(2);  // a covers stage 100..200
    down(120, 140);
    a->startDrag();
    EXPECT_TRUE(a->isDragging());
    move(160, 140);
    EXPECT_DOUBLE_EQ(a->x(), 20) << "40 stage pixels are 20 units of the parent";
    EXPECT_DOUBLE_EQ(a->y(), 0);
    a->stopDrag();
    move(300, 300);
    EXPECT_DOUBLE_EQ(a->x(), 20);

    // A rectangle of height 0 pins y to -10. The drag starts with the pointer at 300 and a at x
    // 20, so moving to 400 would give 20 + 100 / 2 = 70, which is clamped to 30.
    a->startDrag(false, Rectangle{0, -10, 30, 0});  // a horizontal rail from x 0 to 30
    move(400, 100);
    EXPECT_DOUBLE_EQ(a->x(), 30);
    EXPECT_DOUBLE_EQ(a->y(), -10);
    move(0, 500);
    EXPECT_DOUBLE_EQ(a->x(), 0);
    EXPECT_DOUBLE_EQ(a->y(), -10);

    // There is one drag per stage, so starting b's ends a's. The position changes at once, without
    // a move: the pointer at (0, 500) is ((0 - 100) / 2, (500 - 100) / 2) = (-50, 200) in the
    // group.
    b->startDrag(true);  // lockCenter: the origin jumps under the pointer; a stops
    EXPECT_FALSE(a->isDragging());
    EXPECT_DOUBLE_EQ(b->x(), -50);
    EXPECT_DOUBLE_EQ(b->y(), 200);
    a->stopDrag();  // not a's drag: b goes on
    move(100, 100);
    EXPECT_DOUBLE_EQ(b->x(), 0);
    EXPECT_DOUBLE_EQ(b->y(), 0);
    b->stopDrag();
    EXPECT_EQ(stage().draggedObject(), nullptr);
}

TEST_F(StageInput, QuickHorizontalStrokesAreSwipes) {
    // At 160 dpi a swipe needs 0.3 in = 48 px within 500 ms, mostly sideways.
    struct Case {
        const char* what;
        double dx, dy, ms;
        int offset;  // 0: no swipe
    };
    // Both limits are inclusive: 48 px in exactly 500 ms still counts, while 47 px or 501 ms does
    // not. A sideways 60 px tolerates 5 px of height but not 31.
    const Case cases[] = {
        {"to the right", 60, 5, 200, 1},
        {"to the left", -48, 0, 500, -1},
        {"too short", 47, 0, 100, 0},
        {"too slow", 100, 0, 501, 0},
        {"too steep", 60, 31, 100, 0},
    };
    for (auto& c : cases) {
        std::vector<TransformGestureEvent> got;
        // The listener writes to this round's vector, so the same Listener is removed before the
        // checks. Otherwise it would outlive the vector and run again in later rounds.
        Listener l = Listener::lambda([&](Event& e) { got.push_back(*e.as<TransformGestureEvent>()); });
        group->addEventListener(TransformGestureEvent::GESTURE_SWIPE, l);
        down(110, 110);
        // The clock advances between press and release, so the whole time of the stroke is exactly
        // c.ms.
        app.manualClock()->advance(c.ms);
        move(110 + c.dx, 110 + c.dy);
        up(110 + c.dx, 110 + c.dy);
        group->removeEventListener(TransformGestureEvent::GESTURE_SWIPE, l);
        if (c.offset == 0) {
            EXPECT_TRUE(got.empty()) << c.what;
            continue;
        }
        ASSERT_EQ(got.size(), 1u) << c.what;
        EXPECT_EQ(got[0].offsetX, c.offset) << c.what;
        EXPECT_EQ(got[0].target(), a.get()) << c.what << ": sent to what was pressed, bubbling";
        EXPECT_EQ(got[0].stageX, 110) << c.what << ": where the swipe began";
        EXPECT_EQ(got[0].localX, 10) << c.what;
    }
}

TEST_F(StageInput, KeysAndTextGoToTheFocusOrTheStage) {
    Log keys;
    auto listen = [&](DisplayObject& d) {
        for (const char* t : {KeyboardEvent::KEY_DOWN, KeyboardEvent::KEY_UP})
            d.addEventListener(t, Listener::lambda([&keys](Event& e) {
                auto& k = *e.as<KeyboardEvent>();
                // The name comes from the event's target, not from the object that listens. Only
                // the stage has listeners here, so the key-up sent to a is heard while bubbling
                // and still logged as "@a".
                keys.push_back(e.type() + ":" + std::to_string(k.keyCode) + "@" + dynamic_cast<DisplayObject*>(e.target())->name() +
                               (k.shiftKey ? "+shift" : ""));
            }));
    };
    listen(stage());
    stage().handleInput(KeyDown{Keyboard::ENTER, 40, false, false, false, false, 13});
    stage().setFocus(a.get());
    stage().handleInput(KeyUp{Keyboard::A, 4, true});
    group->removeChild(a.get());  // focus off the stage: keys go to the stage again
    stage().handleInput(KeyUp{Keyboard::ESCAPE, 41});
    EXPECT_EQ(keys, (Log{"keyDown:13@stage", "keyUp:65@a+shift", "keyUp:27@stage"}));

    stage().addEventListener(KeyboardEvent::KEY_DOWN, Listener::lambda([](Event& e) { e.preventDefault(); }));
    KeyboardEvent probe(KeyboardEvent::KEY_DOWN, true, true);
    // dispatchEvent returns false once a listener has prevented the default.
    EXPECT_FALSE(stage().dispatchEvent(probe)) << "key-down can be prevented";

    std::string typed;
    stage().addEventListener(TextEvent::TEXT_INPUT, Listener::lambda([&](Event& e) { typed += e.as<TextEvent>()->text; }));
    stage().handleInput(TextInput{"h\xC3\xA9"});
    EXPECT_EQ(typed, "h\xC3\xA9");
}

TEST_F(StageInput, WindowAndApplicationStateEvents) {
    // This log hides the fixture's member of the same name; recordAll is not used here.
    Log log;
    auto off = Sprite::create();  // activation reaches objects off the stage too
    off->addEventListener(Event::ACTIVATE, Listener::lambda([&](Event&) { log.push_back("activate"); }));
    off->addEventListener(Event::DEACTIVATE, Listener::lambda([&](Event&) { log.push_back("deactivate"); }));
    stage().addEventListener(Event::RESIZE, Listener::lambda([&](Event&) {
        log.push_back("resize " + std::to_string(stage().stageWidth()) + "x" + std::to_string(stage().stageHeight()));
    }));
    // Only changes are announced. Activating an active application, repeating a deactivation or a
    // size, and a size with a zero side all send nothing, which leaves three entries from seven
    // inputs.
    stage().handleInput(Activated{});  // already active
    stage().handleInput(Deactivated{});
    stage().handleInput(Deactivated{});
    stage().handleInput(Activated{});
    stage().handleInput(WindowResized{1280, 720});
    stage().handleInput(WindowResized{1280, 720});
    stage().handleInput(WindowResized{0, 720});
    EXPECT_EQ(log, (Log{"deactivate", "activate", "resize 1280x720"}));

    Listener keep = Listener::lambda([](Event& e) { e.preventDefault(); });
    // A quit request first sends EXITING and ends the application only if no listener prevents it.
    // With the listener removed, the same request goes through.
    stage().addEventListener(Event::EXITING, keep);
    stage().handleInput(QuitRequested{});
    EXPECT_FALSE(app.quitting());
    stage().removeEventListener(Event::EXITING, keep);
    stage().handleInput(QuitRequested{});
    EXPECT_TRUE(app.quitting());
}

TEST_F(StageInput, TheWheelGoesToWhatIsUnderThePointer) {
    int delta = 0;
    loose->addEventListener(MouseEvent::MOUSE_WHEEL, Listener::lambda([&](Event& e) { delta = e.as<MouseEvent>()->delta; }));
    // A wheel event carries no position, so the stage uses the last pointer position, here inside
    // loose.
    move(450, 150);
    stage().handleInput(Wheel{0, -2});
    EXPECT_EQ(delta, -2);
}
