// Event dispatch, broadcasts and pointer hit testing on a 1,000-object tree.
#include <benchmark/benchmark.h>

#include <random>

#include "runtime/core/Application.h"
#include "runtime/display/Sprite.h"
#include "runtime/display/Stage.h"
#include "runtime/input/InputEvent.h"

using namespace runtime;

namespace {

// Stage > 10 groups > 10 rows > 10 cells: 1,000 drawn cells (plus 110
// containers) tiling the 1600 x 900 stage, 40 by 25.
struct Scene {
    // Declared first and so destroyed last, after the pointers to its cells are gone.
    Application app{{}, std::make_unique<ManualClock>()};
    std::vector<SpritePtr> cells;
    std::vector<Point> probes;
    // The listeners count here through a captured this, so a Scene must not be copied or moved
    // once built.
    int listened = 0;

    // With listeners, a tap on a cell meets four of them: the cell's own, its row's and its
    // group's two, one of those for the capture phase.
    explicit Scene(bool listeners) {
        for (int g = 0; g < 10; ++g) {
            auto group = Sprite::create();
            app.stage()->addChild(group);
            for (int r = 0; r < 10; ++r) {
                auto row = Sprite::create();
                group->addChild(row);
                for (int c = 0; c < 10; ++c) {
                    int n = g * 100 + r * 10 + c;
                    auto cell = Sprite::create();
                    cell->setX(n % 40 * 40);
                    cell->setY(n / 40 * 36);
                    cell->graphics().beginFill(0x808080);
                    // Inset by 2 in a tile of 40 x 36, which leaves gaps of 4 between cells where
                    // a probe can miss them.
                    cell->graphics().drawRoundRect(2, 2, 36, 32, 8);
                    row->addChild(cell);
                    cells.push_back(cell);
                }
                if (listeners) row->addEventListener("tap", Listener::lambda([this](Event&) { ++listened; }));
            }
            if (listeners) {
                group->addEventListener("tap", Listener::lambda([this](Event&) { ++listened; }), true);
                group->addEventListener("tap", Listener::lambda([this](Event&) { ++listened; }));
            }
        }
        if (listeners)
            for (auto& c : cells) c->addEventListener("tap", Listener::lambda([this](Event&) { ++listened; }));
        // A fixed seed gives each scene the same 256 points, so the benchmarks' times can be
        // compared between runs.
        std::mt19937 rng(42);
        std::uniform_real_distribution<double> x(0, 1600), y(0, 900);
        for (int i = 0; i < 256; ++i) probes.push_back({x(rng), y(rng)});
    }
};

void BM_DispatchBubblingThroughListeners(benchmark::State& state) {
    Scene s(true);
    std::size_t i = 0;
    Event tap("tap", true);
    for (auto _ : state) {
        // 7919 has no factor in common with 1000, so the walk goes 0, 919, 838 and so on through
        // all the cells before one repeats.
        s.cells[(i++ * 7919) % s.cells.size()]->dispatchEvent(tap);
    }
    benchmark::DoNotOptimize(s.listened);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DispatchBubblingThroughListeners);

void BM_DispatchWithoutListeners(benchmark::State& state) {
    Scene s(false);
    std::size_t i = 0;
    Event tap("tap", true);
    // The same walk over the cells as with listeners, so the difference in time is what the
    // listeners cost.
    for (auto _ : state) s.cells[(i++ * 7919) % s.cells.size()]->dispatchEvent(tap);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DispatchWithoutListeners);

void BM_EnterFrameBroadcastTo1000(benchmark::State& state) {
    Scene s(false);
    int frames = 0;
    for (auto& c : s.cells) c->addEventListener(Event::ENTER_FRAME, Listener::lambda([&](Event&) { ++frames; }));
    Event enterFrame(Event::ENTER_FRAME);
    for (auto _ : state) EventDispatcher::broadcast(enterFrame);
    benchmark::DoNotOptimize(frames);
    // One broadcast calls a thousand listeners, so the rate is per listener rather than per
    // broadcast.
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_EnterFrameBroadcastTo1000);

void BM_HitTargetIn1000(benchmark::State& state) {
    Scene s(false);
    std::size_t i = 0;
    for (auto _ : state) {
        auto& p = s.probes[i++ % s.probes.size()];
        benchmark::DoNotOptimize(s.app.stage()->hitTarget(p.x, p.y));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_HitTargetIn1000);

void BM_HitTestPointShape(benchmark::State& state) {
    Scene s(false);
    std::size_t i = 0;
    for (auto _ : state) {
        auto& p = s.probes[i % s.probes.size()];
        // Point and cell are picked independently, and a cell covers less than a thousandth of the
        // stage, so a hit is rare.
        benchmark::DoNotOptimize(s.cells[(i * 7919) % s.cells.size()]->hitTestPoint(p.x, p.y, true));
        ++i;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_HitTestPointShape);

void BM_PointerMoveWithOverOut(benchmark::State& state) {
    Scene s(false);
    for (auto& c : s.cells)
        for (const char* t : {"mouseOver", "mouseOut", "rollOver", "rollOut", "mouseMove"})
            c->addEventListener(t, Listener::lambda([&s](Event&) { ++s.listened; }));
    std::size_t i = 0;
    for (auto _ : state) {
        auto& p = s.probes[i++ % s.probes.size()];
        // Successive probes are unrelated points, so a move usually leaves one cell and enters
        // another.
        s.app.stage()->handleInput(input::PointerMove{0, p.x, p.y, input::PointerKind::Mouse});
    }
    benchmark::DoNotOptimize(s.listened);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PointerMoveWithOverOut);

void BM_IdleFrameWith1000EnterFrameListeners(benchmark::State& state) {
    Scene s(false);
    int frames = 0;
    for (auto& c : s.cells) c->addEventListener(Event::ENTER_FRAME, Listener::lambda([&](Event&) { ++frames; }));
    for (auto _ : state) s.app.step();
    benchmark::DoNotOptimize(frames);
    // Counted per whole frame here, not per listener, unlike the plain broadcast.
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_IdleFrameWith1000EnterFrameListeners);

}  // namespace

BENCHMARK_MAIN();
