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

// --- the idle loop ----------------------------------------------------------------
// These run the real loop on the real clock: when nothing moves it must sleep
// until input, posted work or a due timer, and allocate nothing meanwhile.

#include <chrono>
#include <thread>

#include "runtime/display/Bitmap.h"
#include "runtime/display/BitmapData.h"
#include "runtime/render/Window.h"

namespace {

AppOptions headlessOptions() {
    AppOptions o;
    o.headless = true;
    o.windowWidth = 320;
    o.windowHeight = 200;
    return o;
}

// A still page: a picture and a shape, drawn once.
void stillPage(Stage& stage) {
    auto page = Sprite::create();
    page->addChild(Bitmap::create(BitmapData::create(320, 200, false, 0xFF336699)));
    auto s = Shape::create();
    s->graphics().beginFill(0xFFCC00);
    s->graphics().drawCircle(50, 50, 30);
    page->addChild(s);
    stage.addChild(page);
}

double msSince(std::chrono::steady_clock::time_point t) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t).count();
}

}  // namespace

TEST(IdleLoop, AStillPageSleepsAndAllocatesNothing) {
    Application app(headlessOptions());
    Window window(app);
    stillPage(*app.stage());
    // Counting starts once the page is drawn and ends before the quit is posted.
    std::uint64_t framesAtStart = 0, framesAtEnd = 0;
    app.scheduler().delayedCall(0.3, [&] {
        framesAtStart = app.frameCount();
        g_allocations = 0;
        g_counting = true;
    });
    std::thread quitter([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(2300));
        g_counting = false;
        app.post([&] {
            framesAtEnd = app.frameCount();
            app.quit();
        });
    });
    app.run();
    quitter.join();
    EXPECT_EQ(g_allocations.load(), 0);
    // Two seconds with nothing due: the loop sleeps until the quit is
    // posted, and that is handled between frames.
    EXPECT_LE(framesAtEnd - framesAtStart, 1u) << "frames in two idle seconds";
    EXPECT_GT(app.idleWaits(), 0u);
}

TEST(IdleLoop, SixHundredIdleFramesAllocateNothing) {
    Application app(headlessOptions(), std::make_unique<ManualClock>());
    Window window(app);
    stillPage(*app.stage());
    int ticks = 0;
    app.scheduler().every(1000, 0, [&](int) { ++ticks; });
    for (int i = 0; i < 10; ++i) app.step();
    g_allocations = 0;
    g_counting = true;
    for (int i = 0; i < 600; ++i) app.step();
    g_counting = false;
    EXPECT_EQ(g_allocations.load(), 0);
    EXPECT_GE(ticks, 24);
}

TEST(IdleLoop, WorkEndsTheWaitOnTime) {
    struct Case {
        const char* what;
        double atMs;         // when the work comes
        bool fromThread;     // posted by another thread, else a timer of the loop
    };
    for (const Case& c : {Case{"a due timer", 700, false}, Case{"posted work", 700, true}}) {
        SCOPED_TRACE(c.what);
        Application app(headlessOptions());
        Window window(app);
        stillPage(*app.stage());
        const auto start = std::chrono::steady_clock::now();
        double ranAt = -1;
        auto work = [&] {
            ranAt = msSince(start);
            app.quit();
        };
        std::thread poster;
        if (c.fromThread) {
            poster = std::thread([&] {
                std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(c.atMs));
                app.post(work);
            });
        } else {
            app.scheduler().delayedCall(c.atMs / 1000, work);
        }
        app.run();
        if (poster.joinable()) poster.join();
        EXPECT_GE(ranAt, c.atMs - 1);
        EXPECT_LT(ranAt, c.atMs + 150) << "ran " << ranAt - c.atMs << " ms late";
        EXPECT_LE(app.frameCount(), 6u) << "the loop slept while it waited";
    }
}

TEST(IdleLoop, SomethingThatMovesKeepsTheFrameRate) {
    Application app(headlessOptions());
    Window window(app);
    stillPage(*app.stage());
    auto mover = std::make_shared<Mover>();
    mover->graphics().beginFill(0x336699);
    mover->graphics().drawRect(0, 0, 10, 10);
    mover->addEventListener(Event::ENTER_FRAME, Listener::member(mover.get(), &Mover::onEnterFrame));
    app.stage()->addChild(mover);
    app.scheduler().delayedCall(1.0, [&] { app.quit(); });
    app.run();
    // 24 frames a second for a second.
    EXPECT_GE(mover->frames, 18);
    EXPECT_LE(mover->frames, 27);
    EXPECT_EQ(app.idleWaits(), 0u);
}

// --- watched clips at rest --------------------------------------------------------
// The book's category icons rest on their idle frame, still watched by the
// animation player, which steps them on every frame something else draws.

#include "runtime/display/MovieClip.h"
#include "story/events/CentralEventDispatcher.h"
#include "story/utils/AnimationPlayer.h"
#include "support/AttachedSince.h"

TEST(FrameAllocation, IconsRestingOnALabelStepWithoutAllocating) {
    Application app({}, std::make_unique<ManualClock>());
    // The animation player and the story bus go before the loop does.
    testsupport::AttachedSince made;
    std::vector<std::shared_ptr<MovieClip>> icons;
    for (int i = 0; i < 6; ++i) {
        Timeline t;
        t.totalFrames = 12;
        // A label longer than a short string's inline room.
        t.labels = {{"idle-with-a-longer-name", 1}, {"popup-right", 2}, {"loop:idle-with-a-longer-name", 6}};
        t.finalize();
        auto icon = MovieClip::create(std::make_shared<const Timeline>(std::move(t)));
        icon->setName("icon" + std::to_string(i));
        icon->stop();
        app.stage()->addChild(icon);
        story::AnimationPlayer::getInstance().play(icon, "popup-right", "loop:idle-with-a-longer-name");
        icons.push_back(icon);
    }
    for (int i = 0; i < 20; ++i) app.step();
    ASSERT_EQ(icons[0]->currentFrameLabel(), "idle-with-a-longer-name") << "the icons came to rest";

    g_allocations = 0;
    g_counting = true;
    for (int i = 0; i < 100; ++i) app.step();
    g_counting = false;
    EXPECT_EQ(g_allocations.load(), 0);
}
