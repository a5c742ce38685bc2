#include <gtest/gtest.h>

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
