// A story-like page drawn headless: a full 1600 x 900 background, 60
// transformed bitmaps, 20 vector shapes and 5 text-sized textures. Our frame
// (the window's whole render: clear, compositor, present) runs against a bare
// loop of SDL_RenderGeometry calls over the same textures and vertices, in
// the same run and on the same renderer. "uploads" counts texture uploads
// per frame; a frame where nothing changed must upload nothing.
#include <benchmark/benchmark.h>

#include <cmath>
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

struct Page {
    Application app;
    std::unique_ptr<Window> window;
    std::vector<BitmapPtr> sprites;
    std::vector<Compositor::DrawRecord> records;

    static AppOptions options() {
        AppOptions o;
        o.headless = true;
        o.windowWidth = 1600;
        o.windowHeight = 900;
        return o;
    }

    Page() : app(options(), std::make_unique<ManualClock>()) {
        window = std::make_unique<Window>(app);
        Stage& stage = *app.stage();
        auto page = Sprite::create();
        stage.addChild(page);
        page->addChild(Bitmap::create(picture(1600, 900, false, 1)));
        std::vector<BitmapDataPtr> art;
        for (int i = 0; i < 12; ++i) art.push_back(picture(60 + i * 14, 50 + i * 11, true, i + 2));
        for (int i = 0; i < 60; ++i) {
            auto b = Bitmap::create(art[i % art.size()], PixelSnapping::Auto, true);
            b->setX(40 + (i % 10) * 150);
            b->setY(60 + (i / 10) * 130);
            b->setRotation((i % 4) * 12.0 - 18);
            b->setScale(0.7 + (i % 5) * 0.15);
            if (i % 6 == 0) b->setAlpha(0.7);
            page->addChild(b);
            sprites.push_back(b);
        }
        for (int i = 0; i < 20; ++i) {
            auto s = Shape::create();
            s->graphics().beginFill(0x3060A0 + i * 0x0A0503, 0.85);
            if (i % 2) s->graphics().drawRoundRect(0, 0, 120, 50, 16);
            else s->graphics().drawCircle(30, 30, 30);
            s->setX(60 + i * 75);
            s->setY(i % 2 ? 820 : 20);
            page->addChild(s);
        }
        for (int i = 0; i < 5; ++i) {
            auto t = Bitmap::create(picture(420, 44, true, 20 + i), PixelSnapping::Auto, false);
            t->setX(200 + i * 250);
            t->setY(760);
            page->addChild(t);
        }
        // First frame uploads everything; record the quads of a steady one.
        window->renderFrame(true);
        window->compositor().setRecorder(&records);
        window->renderFrame(true);
        window->compositor().setRecorder(nullptr);
    }
};

Page& page() {
    static Page p;
    return p;
}

void BM_PageFrame(benchmark::State& state) {
    Page& p = page();
    Compositor& c = p.window->compositor();
    c.resetStats();
    for (auto _ : state) p.window->renderFrame(true);
    state.counters["uploads"] = benchmark::Counter(double(c.stats().uploads), benchmark::Counter::kAvgIterations);
    state.counters["quads"] = benchmark::Counter(double(c.stats().quads), benchmark::Counter::kAvgIterations);
}

// The same page with every bitmap moving each frame: new transforms, no new pixels.
void BM_PageFrameMoving(benchmark::State& state) {
    Page& p = page();
    Compositor& c = p.window->compositor();
    c.resetStats();
    int frame = 0;
    for (auto _ : state) {
        ++frame;
        for (std::size_t i = 0; i < p.sprites.size(); ++i) p.sprites[i]->setX(40 + (i % 10) * 150 + (frame % 20));
        p.window->renderFrame();
    }
    state.counters["uploads"] = benchmark::Counter(double(c.stats().uploads), benchmark::Counter::kAvgIterations);
}

void BM_BareGeometry(benchmark::State& state) {
    Page& p = page();
    SDL_Renderer* r = p.window->renderer();
    static const int indices[6] = {0, 1, 2, 0, 2, 3};
    for (auto _ : state) {
        SDL_SetRenderDrawColor(r, 255, 255, 255, 255);
        SDL_RenderClear(r);
        for (auto& rec : p.records) SDL_RenderGeometry(r, rec.texture, rec.vertices, 4, indices, 6);
        SDL_RenderPresent(r);
    }
    state.counters["quads"] = double(p.records.size());
}

}  // namespace

BENCHMARK(BM_PageFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_BareGeometry)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_PageFrameMoving)->Unit(benchmark::kMillisecond)->MinTime(2.0);

BENCHMARK_MAIN();
