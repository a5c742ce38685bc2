/*
 * Drives the tween engine frame by frame on a manual clock and compares property values, callbacks
 * and the number of live tweens with figures worked out by hand. The fixture builds an
 * application, takes the engine from it as a service and puts one sprite on the stage. Time moves
 * only when a test steps the application, so a tween made now starts counting at the current clock
 * reading. The easing curves are tested by themselves first, without an application.
 */
#include <gtest/gtest.h>

#include <optional>

#include "runtime/core/Application.h"
#include "runtime/core/LifeToken.h"
#include "runtime/display/MovieClip.h"
#include "runtime/display/Stage.h"
#include "runtime/tween/TweenEngine.h"

using namespace runtime;

namespace {

// The engine belongs to app, so app has to be declared before the reference to it. The times given
// to until are absolute clock readings, not durations: until(0.5) followed by until(0.75) runs a
// further quarter second, and a time already reached runs no frame.
struct TweenTest : ::testing::Test {
    Application app{{}, std::make_unique<ManualClock>()};
    TweenEngine& tweens = app.service<TweenEngine>();
    std::shared_ptr<Sprite> box = Sprite::create();
    std::vector<std::string> log;

    TweenTest() {
        box->graphics().beginFill(0xff0000);
        box->graphics().drawRect(0, 0, 100, 50);
        app.stage()->addChild(box);
    }
    // Runs frames of `ms` until the clock reads `seconds` (from 0).
    void until(double seconds, double ms = 50) {
        while (app.clock().nowMs() + 1e-9 < seconds * 1000) app.step(ms);
    }
};

}  // namespace

TEST(Ease, CurvesHitTheirEndsAndKnownMidpoints) {
    struct Case {
        const char* name;
        double half;
    };
    // An Out curve is its In curve mirrored, so their midpoints add up to 1: backIn gives
    // -0.0876975 and backOut 1.0876975. The InOut curves pass through 0.5. Back and elastic leave
    // the range 0 to 1 on the way, which rules out clamping the result.
    const Case cases[] = {
        {"linear", 0.5},       {"quadIn", 0.25},      {"quadOut", 0.75},        {"quadInOut", 0.5},
        {"cubicIn", 0.125},    {"cubicOut", 0.875},   {"cubicInOut", 0.5},      {"sineIn", 1 - std::sqrt(0.5)},
        {"sineOut", std::sqrt(0.5)}, {"sineInOut", 0.5}, {"backIn", -0.0876975}, {"backOut", 1.0876975},
        {"backInOut", 0.5},    {"elasticIn", -0.015625}, {"elasticOut", 1.015625}, {"elasticInOut", 0.5},
        {"bounceIn", 0.234375}, {"bounceOut", 0.765625}, {"bounceInOut", 0.5},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        EaseFunction f = Ease::byName(c.name);
        ASSERT_NE(f, nullptr);
        // The ends are compared exactly, so that a finished tween lands on its target without
        // rounding residue. Input outside 0 to 1 is clamped: -3 counts as 0 and 7 as 1.
        EXPECT_EQ(f(0), 0);
        EXPECT_EQ(f(1), 1);
        EXPECT_EQ(f(-3), 0);
        EXPECT_EQ(f(7), 1);
        EXPECT_NEAR(f(0.5), c.half, 1e-6);
    }
    EXPECT_EQ(Ease::byName("wobble"), nullptr);
}

TEST_F(TweenTest, ValuesAtGivenTimesFollowTheEase) {
    struct Case {
        EaseFunction ease;
        double at;  // seconds
        double x;
    };
    const Case cases[] = {
        {Ease::linear, 0.25, 25}, {Ease::linear, 0.5, 50}, {Ease::linear, 1, 100}, {Ease::linear, 2, 100},
        {Ease::quadOut, 0.5, 75}, {Ease::quadIn, 0.5, 25}, {Ease::cubicOut, 0.5, 87.5},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.at);
        // The cases share one clock and one box. Without setting the clock back, until would find
        // the time of a later case already reached and run too few frames or none.
        app.manualClock()->set(0);
        box->setX(0);
        tweens.to(box, 1, TweenVars().x(100).ease(c.ease));
        // Steps of 250 ms land on each checked time. For cubicOut at 0.5 the ease is 1 - 0.5 cubed
        // = 0.875, so x is 87.5; at 2 s the tween is over and x stays at 100.
        until(c.at, 250);
        EXPECT_NEAR(box->x(), c.x, 1e-9);
        // Ends a tween that is only partly through, which would otherwise go on writing x during
        // the next case.
        tweens.killAll();
    }
}

TEST_F(TweenTest, DelayStartsFromTheValueAtTheStartAndCallbacksRun) {
    int updates = 0, completes = 0, starts = 0;
    tweens.to(box, 0.5,
              TweenVars()
                  .x(100)
                  .ease(Ease::linear)
                  .delay(0.5)
                  .onStart([&] { ++starts; })
                  .onUpdate([&] { ++updates; })
                  .onComplete([&] { ++completes; }));
    until(0.25);
    EXPECT_EQ(box->x(), 0);
    box->setX(50);  // moved during the delay: the tween starts from here
    until(0.5);
    // The delay ends exactly now, so progress is 0 and x still has its starting value. A start
    // value read when the tween was made would give 0 here.
    EXPECT_EQ(box->x(), 50);
    until(0.75);
    // Halfway from 50 to 100.
    EXPECT_NEAR(box->x(), 75, 1e-9);
    until(2);
    EXPECT_EQ(box->x(), 100);
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(completes, 1);
    // Both the frame at the start and the one at the end count, which makes 11 updates for ten
    // intervals of 50 ms.
    EXPECT_EQ(updates, 11);  // 0.5, 0.55, ..., 1.0
    EXPECT_EQ(tweens.activeCount(), 0u);
}

TEST_F(TweenTest, FromAndFromToSetTheirStartAtOnce) {
    box->setAlpha(0.8);
    // The given values are the start and the box's current ones, y 0 and alpha 0.8, become the
    // end. The start is applied at the call although the tween waits a second. At 1.5 s it is
    // halfway: y 100 and alpha 0.4.
    tweens.from(box, 1, TweenVars().y(200).alpha(0).ease(Ease::linear).delay(1));
    EXPECT_EQ(box->y(), 200);
    EXPECT_EQ(box->alpha(), 0);
    until(1.5);
    EXPECT_NEAR(box->y(), 100, 1e-9);
    EXPECT_NEAR(box->alpha(), 0.4, 1e-9);
    until(3);
    EXPECT_EQ(box->y(), 0);
    EXPECT_DOUBLE_EQ(box->alpha(), 0.8);

    // scale stands for both axes, so scaleX and scaleY are each checked once.
    tweens.fromTo(box, 1, TweenVars().x(10).scale(2), TweenVars().x(20).scale(4).ease(Ease::linear));
    EXPECT_EQ(box->x(), 10);
    EXPECT_EQ(box->scaleY(), 2);
    until(3.5);
    EXPECT_NEAR(box->x(), 15, 1e-9);
    EXPECT_NEAR(box->scaleX(), 3, 1e-9);
}

TEST_F(TweenTest, OverwriteModes) {
    // Auto: the new tween takes x over once it starts; y goes on.
    tweens.to(box, 1, TweenVars().x(100).y(100).ease(Ease::linear));
    // Made at the same moment as the first tween, but its claim on x waits for the end of its
    // delay. Up to 0.5 s the first tween moves x to 50, and that becomes the new start value.
    tweens.to(box, 1, TweenVars().x(-100).ease(Ease::linear).delay(0.5));
    until(0.5);
    EXPECT_NEAR(box->x(), 50, 1e-9);
    until(1);
    EXPECT_NEAR(box->x(), -25, 1e-9);  // halfway from 50 to -100
    EXPECT_NEAR(box->y(), 100, 1e-9);
    until(2);
    EXPECT_EQ(box->x(), -100);
    // All: every tween of the target ends when the new one is made.
    tweens.to(box, 1, TweenVars().y(0));
    tweens.to(box, 1, TweenVars().alpha(0.5).overwrite(Overwrite::All));
    // The tweens of y and alpha share no property, so only the All mode explains that one is left,
    // and it shows before a frame has run.
    EXPECT_EQ(tweens.getTweensOf(box.get()).size(), 1u);
    // A tween whose every property was taken ends without completing.
    bool completed = false;
    tweens.to(box, 1, TweenVars().scaleX(3).onComplete([&] { completed = true; }));
    // The step gets the first scaleX tween going, so that the next one takes the property from a
    // running tween.
    app.step();
    tweens.to(box, 1, TweenVars().scaleX(1));
    until(5);
    EXPECT_FALSE(completed);
    EXPECT_EQ(box->scaleX(), 1);
}

TEST_F(TweenTest, KillsAndDelayedCalls) {
    int owner = 0;
    // The address of owner serves purely as a key for killing calls later; the int is not read.
    // The call for "b" has no key and outlives the kill.
    tweens.delayedCall(0.3, [&] { log.push_back("a"); }, &owner);
    tweens.delayedCall(0.2, [&] { log.push_back("b"); });
    tweens.delayedCall(0.1, [&] { log.push_back("c"); }, &owner);
    tweens.to(box, 1, TweenVars().x(100));
    // At 150 ms only the call due at 0.1 s has come up, although it was added last.
    app.step(150);
    EXPECT_EQ(log, (std::vector<std::string>{"c"}));
    tweens.killDelayedCallsTo(&owner);
    until(1);
    EXPECT_EQ(log, (std::vector<std::string>{"c", "b"}));

    tweens.killTweensOf(box.get());
    EXPECT_FALSE(tweens.isTweening(box.get()));
    tweens.to(box, 1, TweenVars().x(300).onComplete([&] { log.push_back("done"); }));
    tweens.delayedCall(5, [&] { log.push_back("late"); });
    tweens.killAll(true, true, false);  // complete the tweens, keep the calls
    // Completing jumps x to its end value and runs onComplete within killAll itself, with no step
    // needed.
    EXPECT_EQ(box->x(), 300);
    EXPECT_EQ(log.back(), "done");
    // Drops the waiting call without running it. It was due 5 s after the 1 s mark, so running on
    // to 10 s would have shown it.
    tweens.killAll();
    until(10);
    EXPECT_EQ(log.back(), "done");
    EXPECT_EQ(tweens.activeCount(), 0u);
}

TEST_F(TweenTest, ADestroyedTargetEndsItsTweenQuietly) {
    auto gone = Sprite::create();
    bool completed = false;
    tweens.to(gone, 1, TweenVars().x(100).onComplete([&] { completed = true; }));
    app.step(100);
    // The sprite was not put on the stage, so this is the test's only reference to it. A tween
    // that kept its target alive would go on and complete.
    gone.reset();
    until(2);
    EXPECT_FALSE(completed);
    EXPECT_EQ(tweens.activeCount(), 0u);

    // Held in an optional so that the token can be destroyed in mid-test while value, which the
    // tween points to, still exists to be checked.
    std::optional<LifeToken> owner(std::in_place);
    double value = 0;
    tweens.to(FloatProperty::of(&value).ownedBy(owner->watch()), 1, TweenVars().value(10));
    tweens.delayedCall(0.5, [&] { log.push_back("guarded"); })->guardedBy(owner->watch());
    // No frame has run since the tween and the call were made, so value has to stay exactly 0.
    owner.reset();
    until(3);
    EXPECT_EQ(value, 0);
    EXPECT_TRUE(log.empty());

    // Renewing the owner's token cancels what was guarded by it so far only.
    LifeToken renewed;
    tweens.delayedCall(0.5, [&] { log.push_back("before"); })->guardedBy(renewed.watch());
    renewed.renew();
    tweens.delayedCall(0.5, [&] { log.push_back("after"); })->guardedBy(renewed.watch());
    until(4);
    EXPECT_EQ(log, (std::vector<std::string>{"after"}));
}

TEST_F(TweenTest, AnyFloatByPointerOrAccessors) {
    double volume = 1;
    float pan = 0;
    double stored = 5;
    tweens.to(FloatProperty::of(&volume), 1, TweenVars().value(0).ease(Ease::linear));
    tweens.to(FloatProperty::of(&pan), 1, TweenVars().value(-1).ease(Ease::linear));
    // Reads and writes go through the two lambdas here, in place of direct access through the
    // pointer.
    tweens.fromTo(FloatProperty::of(&stored, [&] { return stored; }, [&](double v) { stored = v; }), 1, TweenVars().value(10),
                  TweenVars().value(20).ease(Ease::linear));
    until(0.25, 250);
    // After a quarter of each linear run: 1 to 0 gives 0.75, 0 to -1 gives -0.25, and 10 to 20
    // gives 12.5.
    EXPECT_NEAR(volume, 0.75, 1e-9);
    EXPECT_NEAR(pan, -0.25f, 1e-6);
    EXPECT_NEAR(stored, 12.5, 1e-9);
    // A float target has no x and a display object has no plain value. The mismatch is thrown by
    // the call that makes the tween, not in a later frame.
    EXPECT_THROW(tweens.to(FloatProperty::of(&volume), 1, TweenVars().x(3)), std::invalid_argument);
    EXPECT_THROW(tweens.to(box, 1, TweenVars().value(3)), std::invalid_argument);
}

TEST_F(TweenTest, TintAndItsRemovalInOneFrameLeaveTheClipUntinted) {
    // The whitening of a tile followed at once by its removal.
    tweens.to(box, 0.01, TweenVars().tint(0xFFFFFF, 0.5));
    // Both tweens fall due together, so the one made last has to have the final say. A tint of
    // amount 0 is the identity transform.
    tweens.to(box, 0.01, TweenVars().tint(0xFFFFFF, 0));
    app.step();
    EXPECT_TRUE(box->colorTransform().isIdentity());

    tweens.to(box, 0.01, TweenVars().tint(0xFFFFFF, 0.5));
    app.step();
    auto& ct = box->colorTransform();
    // Half white keeps 1 - 0.5 of each colour and adds 255 x 0.5 = 127.5. Alpha is left alone.
    EXPECT_DOUBLE_EQ(ct.redMultiplier, 0.5);
    EXPECT_DOUBLE_EQ(ct.blueOffset, 127.5);
    EXPECT_DOUBLE_EQ(ct.alphaMultiplier, 1);
}

TEST_F(TweenTest, ColorizeKeepsLightAndDarkAndAutoAlphaHides) {
    // set takes effect at the call, so the filter is there without a step.
    tweens.set(box, TweenVars().colorize(0xFF0000, 1));
    ASSERT_EQ(box->filters().size(), 1u);
    // Each matrix row has four factors and an offset: 0 to 4 make red, 5 to 9 green, 10 to 14
    // blue. Red factors adding up to 1 turn white into full red.
    auto m = std::get<ColorMatrixFilter>(box->filters()[0]).matrix;
    // White turns into the colour, black stays black, and green and blue rows are empty.
    EXPECT_NEAR(m[0] + m[1] + m[2], 1, 1e-6);
    EXPECT_NEAR(m[5] + m[6] + m[7], 0, 1e-9);
    EXPECT_NEAR(m[4] + m[9] + m[14], 0, 1e-9);

    tweens.to(box, 0.5, TweenVars().autoAlpha(0));
    until(0.5);
    // autoAlpha clears visible once alpha has reached 0 and sets it again as soon as the fade back
    // is under way.
    EXPECT_FALSE(box->visible());
    tweens.to(box, 0.5, TweenVars().autoAlpha(1));
    app.step();
    EXPECT_TRUE(box->visible());
}

TEST_F(TweenTest, RepeatedYoyoShakeEndsWhereItStarted) {
    box->setX(100);
    // repeat(4) adds four runs to the first, five runs of 0.1 s in all. Every second run goes
    // backwards, so the fifth goes forwards and ends at 100, where the box stood.
    tweens.fromTo(box, 0.1, TweenVars().x(120), TweenVars().x(100).ease(Ease::linear).repeat(4).yoyo(true));
    std::vector<double> xs;
    for (int i = 0; i < 11; ++i) {
        app.step(50);
        // Rounded so that the list can be compared exactly despite floating-point residue.
        xs.push_back(std::round(box->x()));
    }
    // At 50 ms a frame each run takes two frames, so the five are over after ten. The eleventh
    // shows that x then stays put.
    EXPECT_EQ(xs, (std::vector<double>{110, 100, 110, 120, 110, 100, 110, 120, 110, 100, 100}));
    EXPECT_EQ(tweens.activeCount(), 0u);
}

TEST_F(TweenTest, PauseResumeAndStopAllOfAClip) {
    auto t = tweens.to(box, 1, TweenVars().x(100).ease(Ease::linear));
    until(0.5);
    t->pause();
    until(1.5);
    // The second spent paused does not count: x stays at 50, and 0.25 s after resuming it is 75.
    EXPECT_NEAR(box->x(), 50, 1e-9);
    t->resume();
    until(1.75);
    EXPECT_NEAR(box->x(), 75, 1e-9);

    auto clip = MovieClip::create();
    auto child = Sprite::create();
    clip->addChild(child);
    app.stage()->addChild(clip);
    tweens.to(child, 1, TweenVars().y(10));
    // Keyed to the child, not to the clip, so stopAll has to reach the calls of descendants as
    // well as their tweens.
    tweens.delayedCall(0.5, [&] { log.push_back("child call"); }, child.get());
    clip->stopAll();
    until(4);
    EXPECT_EQ(child->y(), 0);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(box->x(), 100);  // outside the clip: untouched
}
