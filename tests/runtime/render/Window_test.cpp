/*
 * Runs an Application with a headless Window on a ManualClock and checks what the window does
 * around each frame. The tests step the application by hand to see when a screenshot is written
 * and when a frame is redrawn, or call run() to see how the loop ends and what it gives up at
 * rest. The last test works on the shared raster pool and the shared offscreen compositor, so its
 * starting state matters.
 */
#include <gtest/gtest.h>

#include <cairo.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "Canvas.h"
#include "runtime/core/Application.h"
#include "runtime/display/BitmapData.h"
#include "runtime/display/GraphicsRaster.h"
#include "runtime/display/Sprite.h"
#include "runtime/render/OffscreenRenderer.h"
#include "runtime/render/Pixels.h"
#include "runtime/render/RasterPool.h"
#include "runtime/render/Window.h"

using namespace runtime;

namespace {

AppOptions headless(int w, int h) {
    AppOptions o;
    o.headless = true;
    o.windowWidth = w;
    o.windowHeight = h;
    return o;
}

std::string tempPng(const char* name) {
    return (std::filesystem::temp_directory_path() / (std::string("pivvora-") + name + ".png")).string();
}

}  // namespace

TEST(Window, HeadlessScreenshotAfterTheLastFrame) {
    std::string path = tempPng("shot");
    // The file name is fixed, so a picture left by an earlier run would fail the check that
    // nothing is written before the last frame.
    std::filesystem::remove(path);
    AppOptions o = headless(40, 30);
    o.frames = 3;
    o.screenshot = path;
    Application app(o, std::make_unique<ManualClock>());
    app.stage()->setColor(0x0000FF);
    {
        // The window is built on app, so it sits in an inner block and goes first.
        Window window(app);
        EXPECT_TRUE(window.headless());
        EXPECT_EQ(app.stage()->stageWidth(), 40);
        auto square = Bitmap::create(rtest::solid(10, 10, 0xFF0000));
        square->setX(5);
        square->setY(5);
        app.stage()->addChild(square);
        app.step();
        app.step();
        EXPECT_FALSE(std::filesystem::exists(path)) << "not before the last frame";
        app.step();
        ASSERT_TRUE(std::filesystem::exists(path));
    }
    auto shot = BitmapData::fromFile(path);
    EXPECT_EQ(shot->width(), 40);
    EXPECT_EQ(shot->height(), 30);
    EXPECT_EQ(shot->getPixel32(0, 0), 0xFF0000FFu) << "stage colour";
    // The square covers 5 to 14 on both axes, so 9,9 is inside it and 15,15 is the first pixel
    // past its corner.
    EXPECT_EQ(shot->getPixel32(9, 9), 0xFFFF0000u);
    EXPECT_EQ(shot->getPixel32(15, 15), 0xFF0000FFu);
    std::filesystem::remove(path);
}

TEST(Window, UnchangedFramesAreNotRedrawn) {
    Application app(headless(20, 20), std::make_unique<ManualClock>());
    Window window(app);
    auto b = Bitmap::create(rtest::solid(4, 4, 0x00FF00));
    app.stage()->addChild(b);
    app.step();
    // The first step has to draw the new child, so the count is taken after it and later checks
    // are relative to it.
    auto drawn = window.framesDrawn();
    app.step();
    app.step();
    EXPECT_EQ(window.framesDrawn(), drawn);
    b->setX(3);
    app.step();
    EXPECT_EQ(window.framesDrawn(), drawn + 1);
    // Nothing on the stage has changed here; the request alone must cause one more draw.
    window.requestRedraw();
    app.step();
    EXPECT_EQ(window.framesDrawn(), drawn + 2);
}

TEST(Window, QuitEventEndsTheLoop) {
    Application app(headless(10, 10), std::make_unique<ManualClock>());
    Window window(app);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    // SDL copies the event into its queue, where it waits until run() polls.
    SDL_PushEvent(&quit);
    EXPECT_EQ(app.run(), 0);
    EXPECT_TRUE(app.quitting());
}

// What waits for the next page turn (raster buffers, the bitmap draws'
// full-page target) or for a scale tween's next step (a shape's room) is
// memory a resting book does not need: the window lets go of it when the
// loop settles.
TEST(Window, SettlingLetsGoOfWhatWaitsForTheNextPageTurn) {
    AppOptions o = headless(20, 20);
    o.frames = -1;
    Application app(o, std::make_unique<ManualClock>());
    Window window(app);
    pixels::RasterPool& pool = pixels::RasterPool::shared();
    // The pool is shared by the whole program, so buffers kept by earlier tests must go before the
    // count below can be exactly 1.
    pool.clear();
    // At 1024 * 600 * 4 = 2457600 bytes the buffer is big enough to be kept on release; a small
    // one would be freed at once and leave nothing to test.
    cairo_surface_destroy(pixels::createSurface(1024, 600));
    ASSERT_EQ(pool.keptCount(), 1u);
    auto page = Sprite::create();
    page->graphics().beginFill(0x336699);
    page->graphics().drawRect(0, 0, 1024, 600);
    auto capture = BitmapData::create(1024, 600, false, 0xFFFFFFFF);
    capture->draw(*page);
    Compositor& draws = OffscreenRenderer::getInstance().compositor();
    ASSERT_GT(draws.largeTargetCount(), 0u);
    GraphicsRaster popping;
    // Two updates at different scales stand for the steps of a scale tween, after which the raster
    // holds spare room.
    ASSERT_NE(popping.update(page->graphics(), 0.3), nullptr);
    ASSERT_NE(popping.update(page->graphics(), 0.4), nullptr);
    ASSERT_TRUE(popping.holdsRoom());
    // Quitting is put off so that the loop can settle before it ends. This call has run by the
    // time the pending count is checked.
    app.scheduler().delayedCall(3.0, [&] { app.quit(); });
    app.run();
    EXPECT_EQ(pool.keptCount(), 0u);
    EXPECT_FALSE(popping.holdsRoom());
    EXPECT_EQ(draws.largeTargetCount(), 0u);
    // Nothing is left to wake the resting loop for them later.
    EXPECT_EQ(app.scheduler().pendingCount(), 0u);
}
