// A steady frame must not allocate: every C++ allocation of this test
// program is counted while the counter is on.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "runtime/render/Canvas.h"

// Plain malloc and free behind new and delete; GCC cannot see they match.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace {
// Both atomics are constant-initialised, so operator new may be called during static
// initialisation, before main.
std::atomic<bool> g_counting{false};
std::atomic<long> g_allocations{0};
}  // namespace

// The library's default new[] comes through here as well, so arrays are counted. Memory that C
// libraries take with malloc directly is not.
void* operator new(std::size_t n) {
    if (g_counting.load(std::memory_order_relaxed)) g_allocations.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, which would look like a failure, so an empty request asks for one
    // byte.
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

using namespace runtime;

// The scene mixes rotated bitmaps, colour transforms, a filter and a mask, so that a steady frame
// passes through each of these drawing paths.
TEST(SteadyFrame, AllocatesNothing) {
    rtest::Canvas canvas(48, 32);
    auto root = Sprite::create();
    auto shared = rtest::solid(6, 6, 0x3366AA);
    for (int i = 0; i < 5; ++i) {
        auto b = Bitmap::create(shared, PixelSnapping::Auto, true);
        b->setX(i * 8);
        b->setRotation(i * 20);
        root->addChild(b);
    }
    auto tinted = Shape::create();
    tinted->graphics().beginFill(0xFF0000);
    tinted->graphics().drawCircle(10, 20, 6);
    ColorTransform tint;
    tint.setColor(0x00FF00);
    tinted->setColorTransform(tint);
    root->addChild(tinted);
    auto darker = Bitmap::create(shared);
    darker->setColorTransform(ColorTransform{1, 1, 1, 1, -40, -40, -40, 0});
    root->addChild(darker);
    auto cached = Sprite::create();
    cached->graphics().beginFill(0x00FF00);
    cached->graphics().drawRect(30, 20, 8, 8);
    cached->setFilters({GlowFilter{}});
    root->addChild(cached);
    auto masked = Bitmap::create(rtest::solid(20, 20, 0xFF00FF));
    auto mask = Shape::create();
    mask->graphics().beginFill(0);
    mask->graphics().drawCircle(10, 10, 8);
    root->addChild(mask);
    root->addChild(masked);
    masked->setMask(mask);

    // The first renders may build rasters and grow buffers; only the third, with the scene
    // unchanged, is counted.
    canvas.render(*root);
    canvas.render(*root);
    g_allocations = 0;
    g_counting = true;
    canvas.render(*root);
    // Counting stops before the check, as the test framework may allocate itself.
    g_counting = false;
    EXPECT_EQ(g_allocations.load(), 0);
}
