// A story page on the software renderer where one character, about a tenth
// of the stage, walks across it: each frame drawn in full against each frame
// drawn through damage regions (only the pixels that changed). The ratio is
// the damage frame's time over the full frame's.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "runtime/core/Application.h"
#include "runtime/display/Bitmap.h"
#include "runtime/display/BitmapData.h"
#include "runtime/display/Sprite.h"
#include "runtime/display/Stage.h"
#include "runtime/render/Window.h"

#include "PagePicture.h"

using namespace runtime;

namespace {

// Keeps one page of still pictures and a moving character in a headless window, and times the same
// walk drawn in full and drawn by damage. Both benchmarks share the page and its frame counter, so
// the second goes on from the pose where the first stopped. Each leaves its mean frame time in a
// global, which main reads after the run to print the ratio.
struct Page {
    // Declared before the window, which is built on it, so that the window is destroyed first.
    Application app;
    std::unique_ptr<Window> window;
    std::shared_ptr<Sprite> character;
    int frame = 0;

    static AppOptions options() {
        AppOptions o;
        o.headless = true;
        o.windowWidth = 1600;
        o.windowHeight = 900;
        return o;
    }

    Page() : app(options(), std::make_unique<ManualClock>()) {
        window = std::make_unique<Window>(app);
        auto page = Sprite::create();
        app.stage()->addChild(page);
        page->addChild(Bitmap::create(picture(1600, 900, false, 1)));
        // Scenery: props, a few shapes and the text strips of a narrated page.
        for (int i = 0; i < 24; ++i) {
            auto b = Bitmap::create(picture(80 + i * 6, 60 + i * 5, true, i + 2), PixelSnapping::Auto, true);
            b->setX(30 + (i % 8) * 190);
            b->setY(40 + (i / 8) * 200);
            b->setRotation((i % 3) * 8.0 - 8);
            page->addChild(b);
        }
        for (int i = 0; i < 10; ++i) {
            auto s = Shape::create();
            // Each colour byte grows on its own without a carry: i = 9 gives 0x8A8DBB.
            s->graphics().beginFill(0x3060A0 + i * 0x0A0503, 0.85);
            s->graphics().drawRoundRect(0, 0, 120, 50, 16);
            s->setX(60 + i * 150);
            s->setY(830);
            page->addChild(s);
        }
        for (int i = 0; i < 4; ++i) {
            auto t = Bitmap::create(picture(600, 44, true, 20 + i));
            t->setX(500);
            t->setY(640 + i * 46);
            page->addChild(t);
        }
        // The character: 480 x 300 pixels, a tenth of the stage, in three parts.
        character = Sprite::create();
        character->addChild(Bitmap::create(picture(300, 300, true, 30), PixelSnapping::Auto, true));
        auto arm = Bitmap::create(picture(180, 120, true, 31), PixelSnapping::Auto, true);
        arm->setX(300);
        arm->setY(90);
        character->addChild(arm);
        character->setY(300);
        page->addChild(character);
        // One full frame before any timing, so that the first damage frame has an earlier picture
        // to differ from.
        window->renderFrame(true);
    }
    void walk() {
        ++frame;
        // Goes up to 554 in steps of 6, then jumps back to 200 at every sixtieth frame.
        character->setX(200 + (frame % 60) * 6);
        // Index 1 is the arm, because it was added second.
        character->getChildAt(1)->setRotation((frame % 10) * 3.0);
    }
};

Page& page() {
    static Page p;
    return p;
}

double g_fullMs = 0, g_damageMs = 0;

void run(benchmark::State& state, bool full, double& meanMs) {
    Page& p = page();
    std::uint64_t n = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        p.walk();
        p.window->renderFrame(full);
        ++n;
    }
    // The library may call this several times with growing iteration counts; the last call's mean
    // is the one that stays.
    meanMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() / double(n);
    long long area = 0;
    for (const auto& d : p.window->compositor().damage()) area += static_cast<long long>(d.w) * d.h;
    // Read after the loop, so this is the last frame's damage; the full stage gives 1, an area of
    // 480 x 300 gives 0.1.
    state.counters["redrawn"] = double(area) / (1600.0 * 900.0);
}

void BM_FullRedraw(benchmark::State& state) { run(state, true, g_fullMs); }
void BM_DamageRedraw(benchmark::State& state) { run(state, false, g_damageMs); }

}  // namespace

BENCHMARK(BM_FullRedraw)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_DamageRedraw)->Unit(benchmark::kMillisecond)->MinTime(2.0);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // A filter on the command line can leave one benchmark out, and its zero would spoil the
    // ratio.
    if (g_fullMs > 0 && g_damageMs > 0)
        std::printf("one character moving: damage frame %.2f ms, full frame %.2f ms (%.2fx a full redraw)\n", g_damageMs,
                    g_fullMs, g_damageMs / g_fullMs);
    return 0;
}
