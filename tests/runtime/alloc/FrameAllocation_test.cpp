// Counts every heap allocation made while a steady idle frame runs. This test
// executable replaces the global operator new and delete, so it lives in a
// folder of its own.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "runtime/core/Application.h"
#include "runtime/core/Timer.h"
#include "runtime/display/Sprite.h"
#include "runtime/display/Stage.h"
#include "runtime/events/TimerEvent.h"

namespace {
std::atomic<bool> g_counting{false};
std::atomic<long> g_allocations{0};

void* countedAlloc(std::size_t n, std::size_t align = 0) {
    if (g_counting.load(std::memory_order_relaxed)) g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (n == 0) n = 1;
    void* p = align > alignof(std::max_align_t) ? std::aligned_alloc(align, (n + align - 1) / align * align) : std::malloc(n);
    if (!p) throw std::bad_alloc();
    return p;
}
}  // namespace

void* operator new(std::size_t n) { return countedAlloc(n); }
void* operator new[](std::size_t n) { return countedAlloc(n); }
void* operator new(std::size_t n, std::align_val_t a) { return countedAlloc(n, static_cast<std::size_t>(a)); }
void* operator new[](std::size_t n, std::align_val_t a) { return countedAlloc(n, static_cast<std::size_t>(a)); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    try { return countedAlloc(n); } catch (...) { return nullptr; }
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
    try { return countedAlloc(n); } catch (...) { return nullptr; }
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }

using namespace runtime;

namespace {

// A little animated view: it moves on every frame, like a page that plays.
struct Mover : Sprite {
    int frames = 0;
    void onEnterFrame(Event&) {
        ++frames;
        setX(frames % 100);
    }
};

}  // namespace

TEST(FrameAllocation, ASteadyIdleFrameAllocatesNothing) {
    Application app({}, std::make_unique<ManualClock>());
    auto& stage = *app.stage();
    auto page = Sprite::create();
    stage.addChild(page);
    std::vector<std::shared_ptr<Mover>> movers;
    for (int i = 0; i < 20; ++i) {
        auto m = std::make_shared<Mover>();
        m->graphics().beginFill(0x336699);
        m->graphics().drawRect(0, 0, 10, 10);
        m->addEventListener(Event::ENTER_FRAME, Listener::member(m.get(), &Mover::onEnterFrame));
        page->addChild(m);
        movers.push_back(m);
    }
    auto offStage = std::make_shared<Mover>();  // listens without being shown
    offStage->addEventListener(Event::ENTER_FRAME, Listener::member(offStage.get(), &Mover::onEnterFrame));
    int exits = 0, ticks = 0, scheduled = 0, hooks = 0;
    page->addEventListener(Event::EXIT_FRAME, Listener::lambda([&](Event&) { ++exits; }));
    Timer timer(50);
    timer.addEventListener(TimerEvent::TIMER, Listener::lambda([&](Event&) { ++ticks; }));
    timer.start();
    app.scheduler().every(100, 0, [&](int) { ++scheduled; });
    app.addFrameHook(FramePhase::Render, [&] { ++hooks; });

    for (int i = 0; i < 10; ++i) app.step();  // scratch buffers grow to their working size

    const int frames = 200;
    g_allocations = 0;
    g_counting = true;
    for (int i = 0; i < frames; ++i) app.step();
    g_counting = false;

    EXPECT_EQ(g_allocations.load(), 0);
    EXPECT_EQ(movers[0]->frames, 10 + frames);
    EXPECT_EQ(offStage->frames, 10 + frames);
    EXPECT_EQ(exits, 10 + frames);
    EXPECT_EQ(hooks, 10 + frames);
    EXPECT_GT(ticks, frames / 2) << "the timer ticked on the counted frames";
    EXPECT_GT(scheduled, frames / 4);
}
