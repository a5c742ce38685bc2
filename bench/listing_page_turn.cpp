// A page turn between two spreads of a shelf of fourteen stories, on the
// headless software renderer: the whole turn, from the tap on the next-page
// button to the new spread with its story tiles in, frame by frame. The turn
// must keep every frame within the budget of 24 fps (41.7 ms), and once the
// new spread's pictures are in, frames upload no texture.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>

#include "core/events/AppEvents.h"
#include "core/events/CoreEventDispatcher.h"
#include "core/models/services/CacheDataService.h"
#include "core/models/services/PivvoraService.h"
#include "core/view/BookView.h"
#include "core/view/InterfaceLibrary.h"
#include "core/view/ViewManager.h"
#include "core/view/holders/components/PagesView.h"
#include "core/view/loaders/BGLoaderBase.h"
#include "core/view/loaders/BookPagesBgLoader.h"
#include "core/view/loaders/CacheLoader.h"
#include "runtime/core/Application.h"
#include "runtime/core/Log.h"
#include "runtime/display/BitmapData.h"
#include "runtime/display/Stage.h"
#include "runtime/fs/DeviceFolders.h"
#include "runtime/render/Window.h"
#include "story/utils/FileUtils.h"
#include "support/ListingCatalogue.h"
#include "support/TempFolder.h"

namespace {

// Builds the book view once over a test catalogue, then turns pages back and forth, stepping the
// application by hand and timing each step. Two events, flip finished and thumbnails loaded, set
// the flags that end a turn; the loop clears them before each one. The constructor sets up global
// folders, hooks and singletons that the destructor takes down again, so there is only one Book,
// reached through book(). A frame over budget or an upload after settling fails the benchmark.
void quiet(std::string_view) {}

struct Book {
    testsupport::TempFolder root{"pivvora-bench"};
    runtime::Application app{options(), std::make_unique<runtime::ManualClock>()};
    std::unique_ptr<runtime::Window> window;
    std::shared_ptr<core::ViewManager> manager;
    bool finished = false, ready = false;

    static runtime::AppOptions options() {
        runtime::AppOptions o;
        o.headless = true;
        o.windowWidth = 1600;
        o.windowHeight = 900;
        return o;
    }

    Book() {
        // Log output would otherwise count in the frame times.
        runtime::setLogSink(&quiet);
        window = std::make_unique<runtime::Window>(app);
        // Comes before the services and views are made, so what they look up lies in the temporary
        // folder.
        runtime::DeviceFolders::setRoots({root / "app", root / "storage", root / "cache", root / "docs", root / "pics"});
        story::FileUtils::init();
        core::CoreEventDispatcher::init();
        core::InterfaceLibrary::ensureLoaded(app);
        // Answers inside the call with a plain picture, so no wait for a fetched background gets
        // into a turn.
        core::BookPagesBgLoader::setImageFetch([](const std::string&, core::BookPagesBgLoader::Callback done) {
            done(runtime::BitmapData::create(1200, 700, true, 0xFFFFF1D6));
        });
        testsupport::putListingMedia(root / "storage" / "Library/Caches/content", root / "iconart");
        auto& catalogue = testsupport::assembleListingCatalogue(2, 14, "http://media.example/assets");
        manager = core::ViewManager::create();
        app.stage()->addChild(manager->view);
        manager->addChildTo(core::BookView::getInstance().view);
        core::CoreEventDispatcher::addEventListener(core::AppEvents::PAGE_FLIP_FINISHED, runtime::Listener::function(
            this, "finished", [this](runtime::Event&) { finished = true; }));
        core::CoreEventDispatcher::addEventListener(core::AppEvents::THUMBNAILS_LOADED, runtime::Listener::function(
            this, "ready", [this](runtime::Event&) { ready = true; }));
        core::ViewManager::setModeOpening();
        catalogue.setCategoryBySlug("big");
        core::ViewManager::setModeCategory();
        // 48 steps are two seconds of application time, for the first spread to settle before a
        // turn is timed.
        frames(48);
    }
    // Runs while the window and application members still exist, so the views are taken down
    // before what they are shown on. The event dispatcher goes after the views and services, and
    // the log sink is restored last to keep the teardown quiet.
    ~Book() {
        core::BookView::destroySingleton();
        manager->destroy();
        core::BookPagesBgLoader::setImageFetch(nullptr);
        core::BGLoaderBase::destroy();
        core::PivvoraService::destroySingleton();
        core::CacheDataService::destroyStatic();
        core::CoreEventDispatcher::destroy();
        runtime::DeviceFolders::reset();
        runtime::setLogSink(nullptr);
    }
    void frames(int n) {
        // A step is in milliseconds, 41.67 for one frame at 24 fps; 1000.0 keeps the division from
        // dropping the fraction.
        for (int i = 0; i < n; ++i) app.step(1000.0 / 24);
    }
};

Book& book() {
    static Book b;
    return b;
}

void BM_ListingPageTurn(benchmark::State& state) {
    Book& b = book();
    auto& compositor = b.window->compositor();
    auto pages = core::BookView::getInstance().pagesView;
    double worst = 0;
    double framesPerTurn = 0, uploadsAfter = 0;
    int direction = 1;
    for (auto _ : state) {
        // Cleared before the turn begins, so that an event sent from within turnPage is not lost.
        b.finished = b.ready = false;
        pages->turnPage(direction);
        // Forward, then back, so the eight turns stay between the same two spreads.
        direction = -direction;
        // The loop stops at 240 frames, ten seconds of application time, so a turn whose events
        // never come still ends.
        int n = 0;
        // The turn, until the new spread's tiles have all their pictures.
        while (!(b.finished && b.ready) && n < 240) {
            const auto start = std::chrono::steady_clock::now();
            b.app.step(1000.0 / 24);
            const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            worst = std::max(worst, ms);
            ++n;
        }
        framesPerTurn += n;
        // The pop-ins finish; then the spread stands still.
        b.frames(12);
        // Reset after the pop-ins, so only uploads of the six still frames are counted.
        compositor.resetStats();
        b.frames(6);
        uploadsAfter += double(compositor.stats().uploads);
    }
    state.counters["worst_frame_ms"] = worst;
    state.counters["frames_per_turn"] = benchmark::Counter(framesPerTurn, benchmark::Counter::kAvgIterations);
    state.counters["uploads_after_ready"] = benchmark::Counter(uploadsAfter, benchmark::Counter::kAvgIterations);
    if (worst > 1000.0 / 24) state.SkipWithError("a frame of the turn went over the 24 fps budget");
    // The sum over all turns is tested, so one upload in one turn is enough to fail.
    if (uploadsAfter > 0) state.SkipWithError("textures were uploaded after the new spread was in");
}

}  // namespace

// The time reported per turn includes the 18 settling frames after it.
BENCHMARK(BM_ListingPageTurn)->Unit(benchmark::kMillisecond)->Iterations(8);

BENCHMARK_MAIN();
