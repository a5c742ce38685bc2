#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <thread>

#include "runtime/core/Application.h"

using namespace runtime;

// In the background the frame rate drops to a hundredth of a frame per
// second; timers, posted work and input must still be handled between frames
// so that coming back is noticed without waiting for the next frame.
TEST(ApplicationLoop, LowFrameRateStillRunsTimersAndPostsBetweenFrames) {
    AppOptions options;
    options.frames = 3;
    Application app(options, std::make_unique<ManualClock>());
    app.setFrameRate(0.01);
    int inputPolls = 0;
    app.addFrameHook(FramePhase::Input, [&] { ++inputPolls; });
    double restoredAt = -1;
    app.scheduler().delayedCall(0.2, [&] {
        restoredAt = app.clock().nowMs();
        app.setFrameRate(24);
    });
    bool posted = false;
    app.post([&] { posted = true; });
    app.run();
    EXPECT_TRUE(posted);
    EXPECT_GE(restoredAt, 200);
    EXPECT_LE(restoredAt, 260);
    // Three frames: the first at 0, then the rate is back to 24 within a slice.
    EXPECT_LT(app.clock().nowMs(), 400);
    EXPECT_GT(inputPolls, 3);
}

namespace {
// A clock whose waits end late, as a busy machine's do; a frame may also
// take time of its own.
class LateClock final : public Clock {
public:
    double nowMs() const override { return now; }
    double wallMs() const override { return now; }
    void sleepUntil(double ms) override { now = std::max(now, ms) + lateMs; }
    void skipAhead(double ms) override { now += ms; }
    double now = 0;
    double lateMs = 0;
};
}  // namespace

// Late wake-ups and slow frames must not lower the frame rate: frames keep
// to the rate's grid (a film shown at the frame rate would otherwise fall
// behind its sound and lose pictures), and a frame more than one interval
// late starts the grid afresh rather than running a burst of frames.
TEST(ApplicationLoop, FramesKeepToTheRatesGridWhenWakeUpsAreLate) {
    struct Case {
        const char* name;
        double lateMs, frameMs;
        double fewestFrames, mostFrames;  // in one second of the clock
    };
    const Case cases[] = {
        {"on time", 0, 0, 24, 24},
        {"waits end 5 ms late", 5, 0, 24, 24},
        {"frames take 30 ms", 5, 30, 24, 24},
        {"frames take two intervals", 0, 90, 11, 12},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto clock = std::make_unique<LateClock>();
        LateClock* raw = clock.get();
        raw->lateMs = c.lateMs;
        AppOptions options;
        options.frames = 200;
        Application app(options, std::move(clock));
        app.setFrameRate(24);
        int inFirstSecond = 0;
        app.addFrameHook(FramePhase::Render, [&] {
            if (raw->now < 999) ++inFirstSecond;  // the 25th frame falls at 1000 on time
            raw->now += c.frameMs;
            if (raw->now >= 1000) app.quit();
        });
        app.run();
        EXPECT_GE(inFirstSecond, c.fewestFrames);
        EXPECT_LE(inFirstSecond, c.mostFrames);
    }
}

// While something moves, posted work waits for the next frame unless the
// poster hurries the loop: then it runs between frames, at once, so a chain
// of transfers (a story's files) never waits for the frame rate.
TEST(ApplicationLoop, HurriedWorkRunsBetweenFramesOfAMovingLoop) {
    struct Case {
        const char* name;
        bool hurry;
        bool betweenFrames;
    };
    const Case cases[] = {{"posted alone", false, false}, {"posted and hurried", true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Application app;
        // One wait between frames (not the slices of a low rate), long
        // enough that the frame cannot be mistaken for the hurry.
        app.setFrameRate(20);
        bool inFrame = false;
        app.addFrameHook(FramePhase::Input, [&] { inFrame = true; });
        std::thread poster;
        std::optional<bool> ranInFrame;
        app.addFrameHook(FramePhase::ExitFrame, [&] {
            inFrame = false;
            if (app.frameCount() == 2 && !poster.joinable())
                poster = std::thread([&, handle = app.postHandle()] {
                    handle.post([&] {
                        ranInFrame = inFrame;
                        app.quit();
                    });
                    if (c.hurry) handle.hurry();
                });
        });
        app.scheduler().delayedCall(5, [&] { app.quit(); });
        app.run();
        poster.join();
        ASSERT_TRUE(ranInFrame.has_value());
        EXPECT_EQ(*ranInFrame, !c.betweenFrames);
    }
}

// A transfer that ends while a long frame's work runs (a page turn's
// set-up) starts what follows it before that frame's drawing; work posted
// without a hurry keeps to the next frame.
TEST(ApplicationLoop, HurriedWorkRunsBeforeTheDrawingOfTheFrameItCameIn) {
    struct Case {
        const char* name;
        bool hurry;
        bool beforeDrawing;
    };
    const Case cases[] = {{"posted alone", false, false}, {"posted and hurried", true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Application app;
        app.setFrameRate(20);
        std::uint64_t postedIn = 0;
        std::optional<bool> ranBeforeDrawing;
        bool drawn = false;
        app.addFrameHook(FramePhase::Input, [&] { drawn = false; });
        app.addFrameHook(FramePhase::Tweens, [&] {
            if (app.frameCount() != 1) return;
            postedIn = app.frameCount();
            // From another thread, as the network thread does, while the frame still works.
            std::thread([&, handle = app.postHandle()] {
                handle.post([&] {
                    ranBeforeDrawing = app.frameCount() == postedIn && !drawn;
                    app.quit();
                });
                if (c.hurry) handle.hurry();
            }).join();
        });
        app.addFrameHook(FramePhase::Render, [&] { drawn = true; });
        app.scheduler().delayedCall(5, [&] { app.quit(); });
        app.run();
        ASSERT_TRUE(ranBeforeDrawing.has_value());
        EXPECT_EQ(*ranBeforeDrawing, c.beforeDrawing);
    }
}

// What is kept only to keep moving fast goes when the loop settles: once
// after each stretch of frames, when the sleep ahead is a long one, never
// while frames follow closely or for a wake-up that drew nothing.
TEST(ApplicationLoop, SettlesOnceAfterEachStretchOfFramesBeforeALongSleep) {
    AppOptions options;
    options.frames = -1;
    Application app(options, std::make_unique<ManualClock>());
    app.setFrameRate(24);
    int framesToGo = 3;
    app.addFrameHook(FramePhase::Render, [&] { if (framesToGo > 0) --framesToGo; }, [&] { return framesToGo > 0; });
    std::vector<double> settledAt;
    app.addSettleHook([&] { settledAt.push_back(app.clock().nowMs()); });
    app.scheduler().delayedCall(3.0, [&] { framesToGo = 2; });  // frames again, then a short wait only
    app.scheduler().delayedCall(3.5, [] {});                    // a wake-up that draws nothing
    app.scheduler().delayedCall(6.0, [] {});                    // nothing drawn since the last settling
    app.scheduler().delayedCall(8.0, [&] { app.quit(); });
    app.run();
    ASSERT_EQ(settledAt.size(), 2u);
    EXPECT_LT(settledAt[0], 1000);                            // after the first three frames
    EXPECT_GE(settledAt[1], 3500);                            // not before the short wait ended
    EXPECT_LT(settledAt[1], 3600);
}
