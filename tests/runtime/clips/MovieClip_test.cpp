/*
 * Checks how a MovieClip plays its timeline: frame stepping, labels, scripts, placed children,
 * tweens, nested clips and sounds. Each test fills in a Timeline, finalises it into a shared
 * constant one and builds clips on it, then moves them by direct calls or by app.step(), which
 * ticks the clips that play on the stage. Frame scripts and fake sound channels write to one log
 * in the fixture, and joined() turns that log into a string to compare and empties it. A goto made
 * from outside a script runs the target frame's script at once, while the next tick only holds
 * that frame, and many expected sequences rest on this.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "runtime/core/Application.h"
#include "runtime/display/MovieClip.h"
#include "runtime/display/Stage.h"
#include "runtime/display/TimelineDriver.h"

using namespace runtime;

namespace {

// A goto action names its target by label or, when the label is empty, by frame number. Fields
// that a kind does not use keep these defaults.
FrameAction act(FrameActionKind kind, int frame = 0, std::string label = "", std::string sound = "") {
    FrameAction a;
    a.kind = kind;
    a.frame = frame;
    a.label = std::move(label);
    a.sound = std::move(sound);
    return a;
}

struct ClipsTest : ::testing::Test {
    // On the manual clock a test counts frames instead of waiting for time: each step() moves a
    // playing clip by at most one tick.
    Application app{{}, std::make_unique<ManualClock>()};
    std::vector<std::string> log;

    // Both ends of the span count: a child placed from 3 to 6 is still there on frame 6 and gone
    // on frame 7.
    static Placement place(std::string name, int depth, int from, int to, std::function<DisplayObjectPtr()> make = nullptr) {
        Placement p;
        // The symbol is copied before the name is moved from. The other way round it could come
        // out empty.
        p.symbol = name;
        p.name = std::move(name);
        p.depth = depth;
        p.from = from;
        p.to = to;
        p.create = make ? std::move(make) : [] { return Sprite::create(); };
        return p;
    }
    // Takes the timeline by value, so a test can finish the same one twice and get independent
    // copies. finalize() has to run while it can still be changed.
    static TimelinePtr finish(Timeline t) {
        t.finalize();
        return std::make_shared<const Timeline>(std::move(t));
    }
    // Ten frames; "walk" is on frames 4 and 8, so it means frame 8.
    static TimelinePtr tenFrames() {
        Timeline t;
        t.name = "Walker";
        t.totalFrames = 10;
        // The labels are deliberately out of frame order, so a test can see that clips report them
        // sorted.
        t.labels = {{"intro", 1}, {"walk", 4}, {"walk", 8}, {"end", 10}, {"mid", 6}};
        return finish(std::move(t));
    }
    // A clip on the stage whose every frame script logs "fN".
    std::shared_ptr<MovieClip> loggingClip(TimelinePtr t) {
        // The scripts are added before the clip joins the stage, so frame 1's script is in place
        // for the first tick. They hold a pointer to the fixture, whose log they write to.
        auto c = MovieClip::create(std::move(t));
        for (int f = 1; f <= c->totalFrames(); ++f)
            c->addFrameScript(f, [this, f] { log.push_back("f" + std::to_string(f)); });
        app.stage()->addChild(c);
        return c;
    }
    // Emptying the log means that each call reports only what ran since the one before.
    std::string joined() {
        std::string s;
        for (auto& l : log) s += (s.empty() ? "" : " ") + l;
        log.clear();
        return s;
    }
};

// One step of a timeline case: an operation on the clip; "step" runs a frame.
void apply(MovieClip& c, Application& app, const std::string& op) {
    std::istringstream in(op);
    std::string verb, arg;
    in >> verb >> arg;
    // An argument that starts with a digit is taken as a frame number and anything else as a
    // label, so these cases cannot use a label such as "2nd".
    bool isNumber = !arg.empty() && std::isdigit(static_cast<unsigned char>(arg[0]));
    if (verb == "step") app.step();
    else if (verb == "stop") c.stop();
    else if (verb == "play") c.play();
    else if (verb == "next") c.nextFrame();
    else if (verb == "prev") c.prevFrame();
    else if (verb == "gotoAndStop") isNumber ? c.gotoAndStop(std::stoi(arg)) : c.gotoAndStop(arg);
    else if (verb == "gotoAndPlay") isNumber ? c.gotoAndPlay(std::stoi(arg)) : c.gotoAndPlay(arg);
    else FAIL() << "unknown op " << op;
}

struct TimelineCase {
    const char* name;
    std::vector<std::string> ops;
    const char* scripts;  // frame scripts run, in order
    int frame;            // current frame at the end
    const char* label;    // currentLabel at the end
    bool playing;
};

}  // namespace

TEST_F(ClipsTest, TimelineCases) {
    // For "gotoAndPlay 9" and three steps, the goto runs f9, the first step holds frame 9, the
    // second moves to 10 and the third wraps to 1, which gives "f9 f10 f1". A new clip's frame 1
    // script waits for a tick: "next" straight away skips it, while "prev" then "step" still runs
    // it, although the clip is stopped.
    const TimelineCase cases[] = {
        {"a new clip runs frame 1 at the first tick, then moves a frame per tick", {"step", "step", "step"}, "f1 f2 f3", 3,
         "intro", true},
        {"the last frame loops to the first", {"gotoAndPlay 9", "step", "step", "step"}, "f9 f10 f1", 1, "intro", true},
        {"a stopped clip stays", {"step", "stop", "step", "step"}, "f1", 1, "intro", false},
        {"gotoAndStop runs the frame's script at once", {"gotoAndStop 5"}, "f5", 5, "walk", false},
        {"a duplicated label means its later frame", {"gotoAndStop walk"}, "f8", 8, "walk", false},
        {"currentLabel is the nearest label before", {"gotoAndStop 7"}, "f7", 7, "mid", false},
        {"frame numbers are clamped", {"gotoAndStop 99", "gotoAndStop 0"}, "f10 f1", 1, "intro", false},
        {"a goto to the current frame runs nothing", {"gotoAndStop 3", "gotoAndStop 3", "gotoAndPlay 3"}, "f3", 3, "intro",
         true},
        {"the goto's frame is shown once before playing on", {"gotoAndPlay 5", "step", "step"}, "f5 f6", 6, "mid", true},
        {"nextFrame and prevFrame stop", {"next", "next", "prev"}, "f2 f3 f2", 2, "intro", false},
        {"nextFrame at the end just stops", {"gotoAndPlay 10", "next"}, "f10", 10, "end", false},
        {"prevFrame at the start just stops", {"prev", "step"}, "f1", 1, "intro", false},
        {"play resumes after the next tick", {"gotoAndStop 2", "step", "play", "step"}, "f2 f3", 3, "intro", true},
    };
    for (auto& tc : cases) {
        SCOPED_TRACE(tc.name);
        auto c = loggingClip(tenFrames());
        for (auto& op : tc.ops) apply(*c, app, op);
        EXPECT_EQ(joined(), tc.scripts);
        EXPECT_EQ(c->currentFrame(), tc.frame);
        EXPECT_EQ(c->currentLabel(), tc.label);
        EXPECT_EQ(c->isPlaying(), tc.playing);
        // A clip left on the stage would go on being ticked in the later cases and write into
        // their logs.
        app.stage()->removeChild(c.get());
    }
}

TEST_F(ClipsTest, LabelsInFrameOrderAndUnknownLabelsThrow) {
    auto c = MovieClip::create(tenFrames());
    std::vector<std::string> names;
    for (auto& l : c->currentLabels()) names.push_back(l.name + "@" + std::to_string(l.frame));
    EXPECT_EQ(names, (std::vector<std::string>{"intro@1", "walk@4", "mid@6", "walk@8", "end@10"}));
    EXPECT_EQ(c->frameOfLabel("walk"), 8);
    // Zero can stand for "no such label" because frames are numbered from 1.
    EXPECT_EQ(c->frameOfLabel("nope"), 0);
    EXPECT_EQ(c->currentFrameLabel(), "intro");
    c->gotoAndStop(2);
    // currentFrameLabel() answers only for a label on this very frame, while currentLabel() looks
    // back to the nearest one.
    EXPECT_EQ(c->currentFrameLabel(), "");
    EXPECT_EQ(c->currentLabel(), "intro");
    try {
        c->gotoAndPlay("jump");
        FAIL() << "no throw";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "Frame label jump not found in clip Walker");
    }
    // The failed goto throws without moving the clip.
    EXPECT_EQ(c->currentFrame(), 2);
    EXPECT_THROW(c->addFrameScript(11, [] {}), std::invalid_argument);
}

TEST_F(ClipsTest, FrameScriptsChainGotosAndRunAfterEveryClipMoved) {
    Timeline t;
    t.totalFrames = 6;
    t.labels = {{"loop", 2}};
    auto c = loggingClip(finish(t));
    // Frame 4 sends the clip back; the script of frame 2 runs after frame 4's.
    c->addFrameScript(4, [&] {
        log.push_back("f4");
        c->gotoAndPlay("loop");
        // The goto has already moved the clip to frame 2, but that frame's script waits until this
        // one returns, so "f2" comes last in the log.
        log.push_back("after goto f" + std::to_string(c->currentFrame()));
    });
    auto other = MovieClip::create(finish(t));
    // Would see a stale frame if each clip ran its scripts before the next clip had moved.
    other->addFrameScript(1, [&] { log.push_back("other f1 sees " + std::to_string(c->currentFrame())); });
    app.stage()->addChild(other);
    app.step();
    EXPECT_EQ(joined(), "f1 other f1 sees 1");
    c->gotoAndPlay(3);
    EXPECT_EQ(joined(), "f3");
    app.step();  // frame 3 is shown once
    // One tick does it all: the clip moves to frame 4, whose script sends it to frame 2, and then
    // frame 2's script runs.
    app.step();
    EXPECT_EQ(joined(), "f4 after goto f2 f2");
    EXPECT_EQ(c->currentFrame(), 2);
}

TEST_F(ClipsTest, ScriptsAddedAndRemovedAtRunTimeReplaceFrameActions) {
    Timeline t;
    t.totalFrames = 4;
    t.actions[3] = {act(FrameActionKind::Stop)};
    auto c = MovieClip::create(finish(t));
    app.stage()->addChild(c);
    // The clip goes 1, 2, 3 and the stop action on frame 3 keeps it there for the last two steps.
    for (int i = 0; i < 5; ++i) app.step();
    EXPECT_EQ(c->currentFrame(), 3);
    EXPECT_FALSE(c->isPlaying());

    c->addFrameScript(3, [&] { log.push_back("mine"); });
    c->gotoAndPlay(1);
    for (int i = 0; i < 3; ++i) app.step();  // frame 1 is shown once, then 2 and 3
    EXPECT_EQ(joined(), "mine");
    EXPECT_TRUE(c->isPlaying());  // the script replaced the frame's stop
    // Removing the script brings the frame's own stop action back into force, though
    // hasFrameScript() does not count that action as a script.
    c->removeFrameScript(3);
    EXPECT_FALSE(c->hasFrameScript(3));
    // Still playing from frame 3, the clip goes 4, 1, 2, 3 and is stopped there.
    for (int i = 0; i < 4; ++i) app.step();
    EXPECT_EQ(c->currentFrame(), 3);
    EXPECT_FALSE(c->isPlaying());
}

TEST_F(ClipsTest, DataActionsGoToLabelsAndStopChains) {
    Timeline t;
    t.totalFrames = 8;
    t.labels = {{"idle", 5}};
    t.actions[3] = {act(FrameActionKind::GotoAndPlay, 0, "idle")};
    t.actions[7] = {act(FrameActionKind::GotoAndStop, 2, "")};
    auto c = MovieClip::create(finish(t));
    app.stage()->addChild(c);
    std::vector<int> frames;
    // Frames 3 and 7 never show up in the list, because their actions move the clip within the
    // same tick: 3 becomes 5, and 7 becomes 2, where it stops.
    for (int i = 0; i < 6; ++i) {
        app.step();
        frames.push_back(c->currentFrame());
    }
    EXPECT_EQ(frames, (std::vector<int>{1, 2, 5, 6, 2, 2}));
    EXPECT_FALSE(c->isPlaying());
}

TEST_F(ClipsTest, PlacementsAppearDisappearAndPersistWhileTheyContinue) {
    Timeline t;
    t.totalFrames = 10;
    // Listed before the sky but at a higher depth: the order of children follows depth, not the
    // order of this list.
    t.placements.push_back(place("bird", 2, 3, 6));
    t.placements.push_back(place("sky", 1, 1, 10));
    auto c = MovieClip::create(finish(t));
    auto names = [&] {
        std::string s;
        for (auto& ch : c->children()) s += (s.empty() ? "" : ",") + ch->name();
        return s;
    };
    // Frame 1's children exist as soon as the clip is created, without a stage or a tick.
    EXPECT_EQ(names(), "sky");
    auto sky = c->getChildByName("sky");
    c->gotoAndStop(3);
    EXPECT_EQ(names(), "sky,bird");
    auto bird = c->getChildByName("bird");
    c->gotoAndStop(6);
    EXPECT_EQ(c->getChildByName("bird"), bird);
    c->gotoAndStop(4);  // backwards within the same placement
    EXPECT_EQ(c->getChildByName("bird"), bird);
    c->gotoAndStop(7);
    EXPECT_EQ(names(), "sky");
    c->gotoAndStop(5);
    // The old bird is still held here, so a new instance cannot happen to share its address and
    // the comparison is reliable.
    EXPECT_NE(c->getChildByName("bird"), bird);  // a new placement run, a new instance
    EXPECT_EQ(c->getChildByName("sky"), sky);

    // A child that code removes stays away while its placement continues.
    c->removeChild(c->getChildByName("bird").get());
    c->gotoAndStop(6);
    EXPECT_EQ(names(), "sky");
    c->gotoAndStop(8);
    // Frame 8 lies outside the bird's span, so coming back to frame 3 starts a new run and the
    // earlier removal no longer counts.
    c->gotoAndStop(3);
    EXPECT_EQ(names(), "sky,bird");

    // Playing through frames does the same, one frame at a time.
    app.stage()->addChild(c);
    c->gotoAndPlay(1);
    std::string seen;
    for (int i = 0; i < 8; ++i) {
        app.step();
        seen += std::to_string(c->numChildren());
    }
    EXPECT_EQ(seen, "11222211");  // frame 1 held, then 2..8
}

TEST_F(ClipsTest, TimelineChildrenStackByDepthBelowCodeChildren) {
    Timeline t;
    t.totalFrames = 3;
    t.placements.push_back(place("top", 9, 1, 3));
    t.placements.push_back(place("middle", 5, 2, 3));
    t.placements.push_back(place("bottom", 1, 3, 3));
    auto c = MovieClip::create(finish(t));
    auto mine = Sprite::create();
    mine->setName("mine");
    c->addChild(mine);
    // "top" was there before the code's own child, while "middle" and "bottom" arrive now and must
    // be slotted in below it by depth.
    c->gotoAndStop(3);
    std::string order;
    for (auto& ch : c->children()) order += ch->name() + " ";
    EXPECT_EQ(order, "bottom middle top mine ");
}

TEST_F(ClipsTest, KeyframesSetPropertiesAndTweenSegmentsInterpolate) {
    Timeline t;
    t.totalFrames = 9;
    auto p = place("ball", 1, 1, 9);
    PlacementKeyframe k1, k2, k3;
    k1.frame = 1;
    k1.matrix = Matrix::translation(0, 0);
    // The tween flag belongs to the keyframe that starts the segment. The second keyframe leaves
    // it unset, so its values hold until frame 8.
    k1.tween = true;
    k2.frame = 5;
    k2.matrix = Matrix::translation(100, 40);
    k2.alpha = 0.5;
    k3.frame = 8;
    k3.matrix = Matrix::translation(10, 10);
    k3.visible = false;
    k3.filters = {BlurFilter{}};
    p.keyframes = {k1, k2, k3};
    t.placements.push_back(p);
    auto c = MovieClip::create(finish(t));
    auto ball = c->getChildByName("ball");
    c->gotoAndStop(3);
    // Frame 3 is halfway from keyframe 1 to keyframe 5, (3 - 1) / (5 - 1) = 0.5: x is 50, y is 20,
    // and alpha falls from 1 towards 0.5, giving 0.75.
    EXPECT_DOUBLE_EQ(ball->x(), 50);
    EXPECT_DOUBLE_EQ(ball->y(), 20);
    EXPECT_DOUBLE_EQ(ball->alpha(), 0.75);
    c->gotoAndStop(6);
    EXPECT_DOUBLE_EQ(ball->x(), 100);  // keyframe 5 holds (no tween)
    // Code may move a child; the timeline sets it again at its next keyframe.
    ball->setX(7);
    c->gotoAndStop(7);
    EXPECT_DOUBLE_EQ(ball->x(), 7);
    c->gotoAndStop(8);
    EXPECT_DOUBLE_EQ(ball->x(), 10);
    EXPECT_FALSE(ball->visible());
    EXPECT_EQ(ball->filters().size(), 1u);
    // Going back past a keyframe restores what the earlier one says, including the defaults it
    // never mentions: visible, and no filters.
    c->gotoAndStop(2);
    EXPECT_TRUE(ball->visible());
    EXPECT_TRUE(ball->filters().empty());
}

TEST_F(ClipsTest, NestedClipsKeepTheirOwnTimelinesAndStopAllStopsThem) {
    Timeline inner;
    inner.totalFrames = 4;
    auto innerTl = finish(inner);
    Timeline outer;
    outer.totalFrames = 3;
    outer.actions[3] = {act(FrameActionKind::Stop)};
    outer.placements.push_back(place("wheel", 1, 1, 3, [innerTl] { return MovieClip::create(innerTl); }));
    auto c = MovieClip::create(finish(outer));
    app.stage()->addChild(c);
    auto wheel = std::dynamic_pointer_cast<MovieClip>(c->getChildByName("wheel"));
    ASSERT_TRUE(wheel);
    for (int i = 0; i < 5; ++i) app.step();
    EXPECT_EQ(c->currentFrame(), 3);
    EXPECT_FALSE(c->isPlaying());
    EXPECT_EQ(wheel->currentFrame(), 1);  // 1,2,3,4,1: the wheel loops on its own
    EXPECT_TRUE(wheel->isPlaying());
    auto& driver = app.service<TimelineDriver>();
    // Only the wheel counts, since the outer clip stopped itself on frame 3. Stopping a parent's
    // timeline leaves its nested clips running, and stopAll() is what reaches them.
    EXPECT_EQ(driver.playingCount(), 1u);
    c->stopAll();
    EXPECT_FALSE(wheel->isPlaying());
    EXPECT_EQ(driver.playingCount(), 0u);
    app.step();
    EXPECT_EQ(wheel->currentFrame(), 1);
}

TEST_F(ClipsTest, OnlyPlayingClipsOnTheStageAreDriven) {
    Timeline t;
    t.totalFrames = 5;
    auto tl = finish(t);
    auto& driver = app.service<TimelineDriver>();
    auto off = MovieClip::create(tl);
    auto on = MovieClip::create(tl);
    auto stopped = MovieClip::create(tl);
    stopped->stop();
    app.stage()->addChild(on);
    app.stage()->addChild(stopped);
    EXPECT_EQ(driver.playingCount(), 1u);
    app.step();
    app.step();
    // Off the stage this clip never moves, even though it is playing. The one on the stage spent
    // its first tick on frame 1, so two ticks bring it to frame 2.
    EXPECT_EQ(off->currentFrame(), 1);
    EXPECT_EQ(on->currentFrame(), 2);
    EXPECT_EQ(stopped->currentFrame(), 1);
    app.stage()->removeChild(on.get());
    EXPECT_EQ(driver.playingCount(), 0u);
    app.step();
    EXPECT_EQ(on->currentFrame(), 2);
}

TEST_F(ClipsTest, AFrameScriptMayRemoveAndDropItsOwnClip) {
    Timeline t;
    t.totalFrames = 3;
    auto c = MovieClip::create(finish(t));
    std::weak_ptr<MovieClip> weak = c;
    // The script captures a raw pointer because the clip owns its scripts: a shared one would keep
    // the clip alive for ever, and expired() below could not become true.
    c->addFrameScript(2, [this, raw = c.get()] {
        app.stage()->removeChild(raw);
        log.push_back("removed");
    });
    app.stage()->addChild(c);
    // From here the test holds no owning reference, so removing the clip from the stage inside its
    // own script may drop the last one outside the driver. The clip and the running script must
    // survive until that script returns.
    c.reset();
    app.step();
    app.step();
    EXPECT_EQ(joined(), "removed");
    EXPECT_TRUE(weak.expired());
    // One more tick shows that the driver copes once the clip is gone.
    app.step();
}

namespace {
struct FakeChannel : TimelineSoundChannel {
    double volume;
    bool playing = true;
    // Points at the log of the fixture, which has to outlive the channel.
    std::vector<std::string>* log;
    FakeChannel(double v, std::vector<std::string>* l) : volume(v), log(l) {}
    void setVolume(double v, double) override { volume = v; }
    void stop() override {
        playing = false;
        log->push_back("stopped");
    }
    bool isPlaying() const override { return playing; }
};
}  // namespace

TEST_F(ClipsTest, TimelineSoundsFollowTheClipVolumesAndStopAll) {
    // Borrowed pointers: the clip owns the channels, so they are read only while their sound is
    // still held. After stopAll() the test asks the clip for a count instead.
    std::vector<FakeChannel*> channels;
    Timeline inner;
    inner.totalFrames = 2;
    inner.actions[2] = {act(FrameActionKind::PlaySound, 0, "", "ding")};
    inner.playSound = [&](const std::string& name, double volume, double) {
        auto ch = std::make_unique<FakeChannel>(volume, &log);
        channels.push_back(ch.get());
        log.push_back(name);
        return ch;
    };
    auto innerTl = finish(inner);
    Timeline outer;
    outer.totalFrames = 1;
    outer.placements.push_back(place("bell", 1, 1, 1, [innerTl] { return MovieClip::create(innerTl); }));
    auto c = MovieClip::create(finish(outer));
    c->setSoundTransform({0.5, 0});
    auto bell = std::dynamic_pointer_cast<MovieClip>(c->getChildByName("bell"));
    bell->setSoundTransform({0.5, 0});
    // The action on frame 2 runs at once, although neither clip is on a stage.
    bell->gotoAndStop(2);
    ASSERT_EQ(channels.size(), 1u);
    // The volumes multiply down the tree: 0.5 on the parent times 0.5 on the bell.
    EXPECT_DOUBLE_EQ(channels[0]->volume, 0.25);
    c->setSoundTransform({0, 0});  // muting the parent reaches the child's sound
    EXPECT_DOUBLE_EQ(channels[0]->volume, 0);
    // A muted sound is still playing and still counts. Only stopAll() ends it.
    EXPECT_EQ(bell->playingSoundCount(), 1u);
    c->stopAll();
    EXPECT_EQ(bell->playingSoundCount(), 0u);
    EXPECT_EQ(joined(), "ding stopped");
}

TEST_F(ClipsTest, BadTimelinesAreRefusedWhenFinalised) {
    struct Case {
        const char* name;
        // Breaks an otherwise valid ten-frame timeline in one way, so the error can only come from
        // that change.
        std::function<void(Timeline&)> spoil;
        const char* message;
    };
    const Case cases[] = {
        {"label past the end", [](Timeline& t) { t.labels = {{"x", 12}}; }, "label \"x\" is on frame 12"},
        {"goto an unknown label",
         [](Timeline& t) { t.actions[2] = {act(FrameActionKind::GotoAndStop, 0, "nowhere")}; },
         "goes to label \"nowhere\""},
        {"overlapping depth",
         [](Timeline& t) {
             t.placements.push_back(place("a", 1, 1, 5));
             // Spans include both ends, so 1 to 5 and 5 to 6 meet on frame 5 at the same depth.
             t.placements.push_back(place("b", 1, 5, 6));
         },
         "overlap at depth 1 on frame 5"},
        {"keyframes out of order",
         [](Timeline& t) {
             auto p = place("a", 1, 2, 5);
             p.keyframes.resize(2);
             p.keyframes[0].frame = 2;
             // Two keyframes on the same frame are refused as well: their frames must strictly
             // increase.
             p.keyframes[1].frame = 2;
             t.placements.push_back(p);
         },
         "out of order"},
        {"placement past the end", [](Timeline& t) { t.placements.push_back(place("a", 1, 2, 11)); }, "spans frames 2..11"},
    };
    for (auto& tc : cases) {
        SCOPED_TRACE(tc.name);
        Timeline t;
        t.name = "T";
        t.totalFrames = 10;
        tc.spoil(t);
        try {
            t.finalize();
            ADD_FAILURE() << "accepted";
        } catch (const std::invalid_argument& e) {
            // Compares only the telling part of the message, so the wording around it may change.
            EXPECT_NE(std::string(e.what()).find(tc.message), std::string::npos) << e.what();
        }
    }
}

TEST_F(ClipsTest, SubclassesMadeOnAPendingTimelineSeeTheirChildrenInTheirConstructor) {
    struct Button : MovieClip {
        // This initialiser runs after the MovieClip constructor and before the rest of Button, so
        // it sees a child only if the base constructor has already placed frame 1.
        int childrenAtConstruction = numChildren();
    };
    Timeline t;
    t.totalFrames = 2;
    t.placements.push_back(place("label", 1, 1, 2));
    auto tl = finish(t);
    std::shared_ptr<Button> b;
    {
        // make_shared passes no timeline to the constructor. The pending object hands it to the
        // next clip built while it is in scope, and taken() tells whether one picked it up.
        MovieClip::PendingTimeline pending(tl);
        b = std::make_shared<Button>();
        EXPECT_TRUE(pending.taken());
    }
    EXPECT_EQ(b->childrenAtConstruction, 1);
    EXPECT_EQ(b->totalFrames(), 2);
    EXPECT_EQ(MovieClip::create()->totalFrames(), 1);  // the pending timeline is used once
}
