#include <gtest/gtest.h>

#include <cairo.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "runtime/render/Pixels.h"
#include "runtime/render/RasterPool.h"

using namespace runtime;
using pixels::RasterPool;
using namespace std::chrono_literals;

namespace {

constexpr std::size_t kBig = 2u << 20;

// A buffer from the pool, written all over as a raster would be.
void* dirtied(RasterPool& pool, std::size_t bytes, RasterPool::Clock::time_point at) {
    void* b = pool.acquire(bytes, at);
    std::memset(b, 0xAB, bytes);
    return b;
}

}  // namespace

// A kept buffer serves the next raster of its size only. (The surface made
// on it clears it: see SurfacesReturnTheirPixelsAndStartClear.)
TEST(RasterPool, ReusesAFreedBufferOfTheSameSizeOnly) {
    RasterPool pool;
    const auto t = RasterPool::Clock::time_point{} + 100s;
    void* first = dirtied(pool, kBig, t);
    pool.release(first, kBig, t);
    EXPECT_EQ(pool.keptCount(), 1u);

    void* other = pool.acquire(kBig + 4096, t);  // another size: a fresh one
    EXPECT_NE(other, first);
    EXPECT_EQ(pool.keptCount(), 1u);

    void* again = pool.acquire(kBig, t + 10ms);
    EXPECT_EQ(again, first);
    EXPECT_EQ(pool.keptCount(), 0u);
    pool.release(other, kBig + 4096, t);
    pool.release(again, kBig, t);
}

// Only a few large buffers, each for a short while: what a page turn drops
// is kept for the next, not for the rest of the book.
TEST(RasterPool, KeepsFewLargeBuffersAndNotForLong) {
    RasterPool pool;
    const RasterPool::Limits& lim = pool.limits();
    const auto t = RasterPool::Clock::time_point{} + 100s;

    void* small = pool.acquire(lim.minBytes - 4, t);
    pool.release(small, lim.minBytes - 4, t);
    EXPECT_EQ(pool.keptCount(), 0u) << "small buffers are freed at once";

    for (std::size_t i = 0; i < lim.maxBuffers + 2; ++i) pool.release(pool.acquire(kBig + i * 4096, t), kBig + i * 4096, t);
    EXPECT_EQ(pool.keptCount(), lim.maxBuffers);
    std::size_t newest = 0;  // all but the first two
    for (std::size_t i = 2; i < lim.maxBuffers + 2; ++i) newest += kBig + i * 4096;
    EXPECT_EQ(pool.keptBytes(), newest) << "the oldest went first";

    pool.expire(t + lim.maxAge - 1ms);
    EXPECT_EQ(pool.keptCount(), lim.maxBuffers) << "not before their time";
    pool.release(pool.acquire(kBig, t), kBig, t + 1s);  // a later one outlives the rest
    pool.expire(t + lim.maxAge);
    EXPECT_EQ(pool.keptCount(), 1u);
    EXPECT_EQ(pool.keptBytes(), kBig);
    pool.clear();
    EXPECT_EQ(pool.keptCount(), 0u);
}

// Surfaces made for rasters hand their pixels to the shared pool when cairo
// lets go of them, and a surface made from a kept buffer starts transparent.
TEST(RasterPool, SurfacesReturnTheirPixelsAndStartClear) {
    RasterPool& pool = RasterPool::shared();
    pool.clear();
    const int w = 1024, h = 600;  // 2.4 MB
    cairo_surface_t* s = pixels::createSurface(w, h);
    ASSERT_NE(s, nullptr);
    const unsigned char* data = cairo_image_surface_get_data(s);
    cairo_t* cr = cairo_create(s);
    cairo_set_source_rgba(cr, 0.2, 0.4, 0.6, 1);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_reference(s);
    cairo_surface_destroy(s);
    EXPECT_EQ(pool.keptCount(), 0u) << "still held";
    cairo_surface_destroy(s);
    EXPECT_EQ(pool.keptCount(), 1u);

    cairo_surface_t* again = pixels::createSurface(w, h);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(cairo_image_surface_get_data(again), data);
    EXPECT_TRUE(pixels::uniformColor(pixels::viewOf(again)) == 0u);
    cairo_surface_destroy(again);

    cairo_surface_t* tiny = pixels::createSurface(16, 16);  // below the size kept
    cairo_surface_destroy(tiny);
    EXPECT_EQ(pool.keptCount(), 1u);
    pool.clear();
}

// Shapes drawn on a surface from the pool come out exactly as on one cairo
// made itself, the first time and on a kept buffer that held other pixels.
TEST(RasterPool, ShapesOnPooledSurfacesMatchCairosOwn) {
    RasterPool& pool = RasterPool::shared();
    pool.clear();
    const int w = 1024, h = 600;
    auto drawn = [&](cairo_surface_t* s) {
        cairo_t* cr = cairo_create(s);
        cairo_set_source_rgba(cr, 0.9, 0.5, 0.2, 0.7);
        cairo_arc(cr, 300.3, 200.7, 150.2, 0, 6.2832);
        cairo_fill(cr);
        cairo_set_source_rgba(cr, 0.1, 0.3, 0.8, 0.45);
        cairo_move_to(cr, 10.5, 580.2);
        cairo_curve_to(cr, 400.1, 20.3, 700.7, 590.9, 1010.4, 33.3);
        cairo_set_line_width(cr, 7.3);
        cairo_stroke(cr);
        cairo_destroy(cr);
        cairo_surface_flush(s);
        const auto* p = cairo_image_surface_get_data(s);
        std::vector<unsigned char> px(p, p + static_cast<std::size_t>(cairo_image_surface_get_stride(s)) * h);
        cairo_surface_destroy(s);
        return px;
    };
    const auto want = drawn(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h));
    EXPECT_TRUE(drawn(pixels::createSurface(w, h)) == want) << "a fresh buffer";
    ASSERT_EQ(pool.keptCount(), 1u);
    EXPECT_TRUE(drawn(pixels::createSurface(w, h)) == want) << "a kept one";
    pool.clear();
}
