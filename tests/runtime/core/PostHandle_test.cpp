/*
 * Checks that a PostHandle takes calls from another thread and holds them until the application
 * steps, and refuses them before it has an application and after that application is gone.
 */
#include <gtest/gtest.h>

#include <thread>

#include "runtime/core/Application.h"

using namespace runtime;

TEST(PostHandle, PostsRunOnTheLoopWhileTheApplicationLivesAndAreDroppedAfter) {
    PostHandle handle;
    EXPECT_FALSE(handle.post([] {}));
    int ran = 0;
    {
        Application app({}, std::make_unique<ManualClock>());
        handle = app.postHandle();
        EXPECT_EQ(handle.application(), &app);
        std::thread worker([&] { EXPECT_TRUE(handle.post([&] { ++ran; })); });
        worker.join();
        // The post has returned by now, yet its call waits for step().
        EXPECT_EQ(ran, 0);
        app.step();
        EXPECT_EQ(ran, 1);
    }
    EXPECT_EQ(handle.application(), nullptr);
    EXPECT_FALSE(handle.post([&] { ++ran; }));
    EXPECT_EQ(ran, 1);
}
