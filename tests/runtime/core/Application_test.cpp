/*
 * Drives the frame loop on a ManualClock, so that frames, timers and waits depend on no real time,
 * and checks command-line parsing separately. Hooks, a due call, posted work and sprite listeners
 * append to one log, whose order shows how a step runs. The loop tests call step() for single
 * frames or run() for a fixed number of them. The parsing test goes through a table of argument
 * lists and compares window and screen sizes.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>

#include "support/LogCapture.h"
#include "runtime/core/Application.h"
#include "runtime/display/Sprite.h"
#include "runtime/display/Stage.h"

using namespace runtime;

namespace {
using Log = std::vector<std::string>;
}  // namespace

TEST(Application, EachFrameRunsItsPhasesInOrder) {
    Application app({}, std::make_unique<ManualClock>());
    Log log;
    // Listed out of running order on purpose: a loop that ran hooks as registered would log
    // "render" first and fail.
    const std::pair<FramePhase, const char*> phases[] = {
        {FramePhase::Render, "render"},     {FramePhase::Input, "input"},     {FramePhase::Tweens, "tweens"},
        {FramePhase::Timers, "timers"},     {FramePhase::ExitFrame, "exit"},  {FramePhase::Completions, "completions"},
        {FramePhase::Timeline, "timeline"}, {FramePhase::EnterFrame, "enter-hook"},
    };
    // The init-capture copies the pointer to the literal, because a structured binding cannot be
    // captured by name before C++20.
    for (auto& [phase, name] : phases) app.addFrameHook(phase, [&log, n = name] { log.push_back(n); });
    app.scheduler().delayedCall(0, [&] { log.push_back("due call"); });
    app.post([&] { log.push_back("posted"); });
    auto s = Sprite::create();  // not on the stage
    s->addEventListener(Event::ENTER_FRAME, Listener::lambda([&](Event&) { log.push_back("enterFrame"); }));
    s->addEventListener(Event::EXIT_FRAME, Listener::lambda([&](Event&) { log.push_back("exitFrame"); }));
    app.step();
    // Within a phase the loop's own work precedes the hook: "due call" before "timers", "posted"
    // before "completions", "enterFrame" before "enter-hook".
    EXPECT_EQ(log, (Log{"input", "due call", "timers", "posted", "completions", "enterFrame", "enter-hook", "timeline",
                        "tweens", "render", "exitFrame", "exit"}));
    EXPECT_EQ(app.frameCount(), 1u);
}

TEST(Application, FailingCallbacksAreLoggedAndTheLoopGoesOn) {
    Application app({}, std::make_unique<ManualClock>());
    int frames = 0;
    app.addFrameHook(FramePhase::Input, [] { throw std::runtime_error("hook broke"); });
    app.addFrameHook(FramePhase::Render, [&] { ++frames; });
    app.post([] { throw std::runtime_error("completion broke"); });
    testsupport::LogCapture logs;
    app.step();
    app.step();
    EXPECT_EQ(frames, 2);
    // The hook throws in both steps, but the posted call runs once, in the first: 2 + 1 = 3 lines.
    ASSERT_EQ(logs.lines().size(), 3u);
    EXPECT_NE(logs.lines()[0].find("hook broke"), std::string::npos);
    EXPECT_NE(logs.lines()[1].find("completion broke"), std::string::npos);
}

TEST(Application, FrameRateAndCompletionsFromOtherThreads) {
    AppOptions o;
    o.frames = 3;
    o.windowWidth = 800;
    o.windowHeight = 480;
    o.screenWidth = 1920;
    o.screenHeight = 1080;
    o.dpi = 320;
    Application app(o, std::make_unique<ManualClock>());
    EXPECT_EQ(app.stage()->frameRate(), 24);
    app.stage()->setFrameRate(2);
    EXPECT_EQ(app.frameRate(), 2);
    app.setFrameRate(-1);  // refused
    EXPECT_EQ(app.frameRate(), 2);
    EXPECT_EQ(app.stage()->stageWidth(), 800);
    EXPECT_EQ(app.stage()->fullScreenWidth(), 1920);
    EXPECT_EQ(app.stage()->screenDPI(), 320);

    int got = 0;
    std::thread worker([&] { app.post([&] { ++got; }); });
    // Joining first guarantees the work is queued before the loop starts.
    worker.join();
    EXPECT_EQ(app.run(), 0);
    EXPECT_EQ(got, 1);
    EXPECT_EQ(app.frameCount(), 3u);
    // Frames fall at 0, 500 and 1000 ms, with no wait after the last.
    EXPECT_EQ(app.clock().nowMs(), 1000) << "two frame intervals at 2 frames a second";
}

TEST(AppOptions, AScreenGivenAloneIsTheWindowTooAndAGivenWindowStays) {
    struct Case {
        std::vector<std::string> args;
        int windowWidth, windowHeight, screenWidth, screenHeight;
    };
    const Case cases[] = {
        {{}, 1600, 900, 0, 0},
        {{"--screen", "2400x1080"}, 2400, 1080, 2400, 1080},
        {{"--screen", "1334x750", "--dpi", "326"}, 1334, 750, 1334, 750},
        {{"--window", "800x450", "--screen", "2400x1080"}, 800, 450, 2400, 1080},
        {{"--screen", "2400x1080", "--window", "800x450"}, 800, 450, 2400, 1080},
        {{"--window", "1024x768"}, 1024, 768, 0, 0},
    };
    for (const auto& c : cases) {
        std::vector<std::string> words = {"pivvora"};
        words.insert(words.end(), c.args.begin(), c.args.end());
        std::vector<char*> argv;
        // The pointers lead into the strings of words, which must therefore not change until
        // parsing is done.
        for (auto& w : words) argv.push_back(w.data());
        const AppOptions o = parseAppOptions(static_cast<int>(argv.size()), argv.data());
        // The size test keeps the row without arguments from reading past the program name; other
        // rows need at least two words.
        const std::string label = words.size() > 1 ? words[1] + " " + words[2] : "none";
        EXPECT_EQ(o.windowWidth, c.windowWidth) << label;
        EXPECT_EQ(o.windowHeight, c.windowHeight) << label;
        EXPECT_EQ(o.screenWidth, c.screenWidth) << label;
        EXPECT_EQ(o.screenHeight, c.screenHeight) << label;
    }
}
