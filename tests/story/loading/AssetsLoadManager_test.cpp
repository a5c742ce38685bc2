/*
 * Drives the loading of a story's page libraries and the download of its cover, against files in a
 * temporary root, a local HTTP server and a manually stepped clock. The page tests pack a small
 * library, describe a story in the shared StoryModel, hand its sections to the manager and step
 * the clock, since pages start on ticks. A library is then reached through its page, while
 * completion is counted from the manager's event and failures are read from the story bus. The
 * cover tests use AssetLoader directly: construct it, run frames until a callback comes, then ask
 * it to save.
 */
#include "story/loading/AssetsLoadManager.h"

#include <memory>

#include "LoadingFixture.h"
#include "runtime/display/MovieClip.h"
#include "runtime/loader/LibraryPacker.h"
#include "story/loading/AssetLoader.h"
#include "story/loading/ExternalAssetsExplorer.h"
#include "story/model/StoryModel.h"
#include "support/RunLoop.h"

using namespace story;
using namespace loadingtest;
using Json = nlohmann::ordered_json;

namespace {

// A page library whose main clip holds the clips "owl" and "moon" and a
// shape "ground" that is no timeline clip.
const char* const LIBRARY = R"({
  "format": "clip-library", "version": 1, "frameRate": 24, "main": "Page",
  "symbols": {
    "Page": {"type": "clip", "frames": 1, "children": [
      {"symbol": "Ground", "name": "ground", "depth": 1},
      {"symbol": "Bird", "name": "owl", "depth": 2},
      {"symbol": "Bird", "name": "moon", "depth": 3}]},
    "Bird": {"type": "clip", "frames": 4},
    "Ground": {"type": "shape", "graphics": []}
  }
})";

class PageLibraryTest : public LoadingTest {
protected:
    void SetUp() override {
        LoadingTest::SetUp();
        writeFile(tmp / "lib/library.json", LIBRARY);
    }
    // The manager goes first so that it starts no further page while the libraries are destroyed.
    // StoryModel is a singleton that outlives the fixture, so its pages are cleaned here rather
    // than by a destructor.
    void TearDown() override {
        manager.destroy();
        for (const auto& page : StoryModel::getInstance().sections())
            if (page->library()) page->library()->destroy();
        LoadingTest::TearDown();
    }
    void packInto(const fsys::path& file) {
        fsys::create_directories(file.parent_path());
        runtime::LibraryPacker::pack((tmp / "lib").string(), file.string());
    }
    // Story "owl" with a library per page, each listing these graphics.
    void describe(int pages, const std::vector<std::string>& graphics) {
        // Ids and file names count from 1, so two pages give page1.swf and page2.swf. The story
        // name "owl" must match the folder the tests pack into; the clip called "owl" is unrelated
        // to it.
        Json book = Json::array();
        for (int i = 1; i <= pages; ++i)
            book.push_back({{"id", std::to_string(i)}, {"assets", "page" + std::to_string(i) + ".swf"}, {"graphics", graphics}});
        StoryModel::getInstance().init(Json{{"response", {{"status", "ok"}, {"name", "owl"}, {"book", book}}}});
    }
    // A page has a library from the moment its load starts, so this counts loads begun, not loads
    // finished.
    int started() const {
        int n = 0;
        for (const auto& page : StoryModel::getInstance().sections()) n += page->library() ? 1 : 0;
        return n;
    }
    // ASSETS_LOADED is heard on the manager itself. BusRecorder does not subscribe to it, so the
    // two can be checked separately.
    void listen() {
        manager.addEventListener(PlaybackEngineApplicationEvent::ASSETS_LOADED,
                                 runtime::Listener::lambda([this](runtime::Event&) { ++assetsLoaded; }));
    }

    AssetsLoadManager manager;
    int assetsLoaded = 0;
};

TEST_F(PageLibraryTest, PagesStartOnePerTickAndAllReadyIsReportedOnce) {
    for (int i = 1; i <= 3; ++i) packInto(stories / "owl" / ("page" + std::to_string(i) + ".swf"));
    describe(3, {"owl"});
    listen();
    manager.loadAssets(StoryModel::getInstance().sections(), 50);
    // Page k starts (k + 1) x 50 ms after the request.
    const std::pair<double, int> steps[] = {{49, 0}, {1, 1}, {49, 1}, {1, 2}, {50, 3}, {50, 3}};
    // The pairs are milliseconds to advance and libraries expected by then. The running times are
    // 49, 50, 99, 100, 150 and 200 ms, so both sides of the first two ticks are checked, and the
    // last step shows that a fourth tick starts nothing.
    for (const auto& [ms, count] : steps) {
        app.step(ms);
        EXPECT_EQ(started(), count);
    }
    ASSERT_TRUE(testsupport::runUntil(app, [&] { return assetsLoaded > 0; }));
    // Extra frames give a second completion event the chance to arrive before the count is
    // compared with 1.
    settle(50);
    EXPECT_EQ(assetsLoaded, 1);
    EXPECT_EQ(manager.assetsLoaded(), 3);
    for (const auto& page : StoryModel::getInstance().sections()) {
        ASSERT_TRUE(page->library());
        EXPECT_TRUE(page->library()->getMovieClip("owl"));
    }
}

TEST_F(PageLibraryTest, AResetRequestStartsNothingMoreAndNeverReports) {
    for (int i = 1; i <= 2; ++i) packInto(stories / "owl" / ("page" + std::to_string(i) + ".swf"));
    describe(2, {"owl"});
    listen();
    manager.loadAssets(StoryModel::getInstance().sections(), 50);
    app.step(50);
    EXPECT_EQ(started(), 1);
    // Page 1 is already loading and page 2 would be due at 100 ms. The 200 ms step passes that
    // time, and settling gives the load already begun time to end without a report.
    manager.reset();
    app.step(200);
    settle(100);
    EXPECT_EQ(started(), 1);
    EXPECT_EQ(assetsLoaded, 0);
}

TEST_F(PageLibraryTest, ClipsAreFoundByInstanceNameAndTheMainClipLetsGoOfThem) {
    packInto(stories / "owl/page1.swf");
    describe(1, {"moon", "owl#2", "missing"});
    listen();
    manager.loadAssets(StoryModel::getInstance().sections(), 50);
    app.step(50);
    ASSERT_TRUE(testsupport::runUntil(app, [&] { return assetsLoaded > 0; }));
    auto library = StoryModel::getInstance().sections()[0]->library();
    ASSERT_TRUE(library);
    // The elements follow the order of the requested graphics, not the depth in the main clip,
    // where "owl" lies below "moon". "owl#2" yields the instance named "owl", and "missing" is
    // logged and leaves no gap.
    ASSERT_EQ(library->elements().size(), 2u);
    EXPECT_EQ(library->elements()[0]->name(), "moon");
    EXPECT_EQ(library->elements()[1]->name(), "owl");
    EXPECT_EQ(library->getMovieClip("owl"), library->elements()[1]);
    EXPECT_EQ(library->getMovieClip("missing"), nullptr);
    EXPECT_EQ(library->getMovieClip("ground"), nullptr);
    for (const auto& clip : library->elements()) {
        // The "Bird" symbol has four frames, so a clip left playing could move off frame 1.
        EXPECT_EQ(clip->currentFrame(), 1);
        EXPECT_FALSE(clip->isPlaying());
    }
    EXPECT_TRUE(logged("no clip missing"));
    // A moment later only the child that is no timeline clip stays in the main clip.
    EXPECT_EQ(library->mainTimeline()->numChildren(), 3);
    // The step takes milliseconds, hence the factor of 1000; the extra one goes just past the
    // delay. A settle() before the check for three children would move the clock 20 ms per frame
    // and could use the delay up.
    app.step(ExternalAssetsExplorer::DETACH_DELAY_SECONDS * 1000 + 1);
    EXPECT_EQ(library->mainTimeline()->numChildren(), 1);
    EXPECT_EQ(library->mainTimeline()->getChildAt(0)->name(), "ground");
    library->destroy();
    // The second call checks that destroying twice is harmless, which matters because TearDown
    // destroys whatever library a page still has.
    library->destroy();
    EXPECT_EQ(library->getMovieClip("owl"), nullptr);
}

TEST_F(PageLibraryTest, AStoryOnlyInThePackageLoadsThePackageCopy) {
    // Nothing is written under the storage folder that `stories` points to, so the location found
    // must be the one below "app".
    packInto(tmp / "app/Library/Caches/stories/owl/page1.swf");
    describe(1, {"owl"});
    listen();
    manager.loadAssets(StoryModel::getInstance().sections(), 50);
    app.step(50);
    ASSERT_TRUE(testsupport::runUntil(app, [&] { return assetsLoaded > 0; }));
    EXPECT_NE(StoryModel::getInstance().sections()[0]->library()->assetsLocation().find("/app/Library/Caches/"),
              std::string::npos);
}

TEST_F(PageLibraryTest, AMissingLibraryIsAServiceErrorAndTheRequestNeverCompletes) {
    describe(1, {"owl"});
    listen();
    BusRecorder recorder;
    manager.loadAssets(StoryModel::getInstance().sections(), 50);
    app.step(50);
    // Completion never comes here, so the wait is for the first bus event other than progress. The
    // frames after it would expose a repeated error, as the list must hold exactly one.
    ASSERT_TRUE(testsupport::runUntil(app, [&] { return !recorder.others().empty(); }));
    settle(50);
    EXPECT_EQ(recorder.others(), std::vector<std::string>{StoryEvent::SERVICE_ERROR});
    EXPECT_EQ(assetsLoaded, 0);
    EXPECT_TRUE(logged("There was an error trying to load the assets file located at "));
}

TEST_F(PageLibraryTest, DestroyingTheStoryStopsALibraryStillLoading) {
    packInto(stories / "owl/page1.swf");
    describe(1, {"owl"});
    listen();
    BusRecorder recorder;
    manager.loadAssets(StoryModel::getInstance().sections(), 50);
    app.step(50);
    // Fetched before the story is destroyed, because the checks below still need the library
    // afterwards.
    auto library = StoryModel::getInstance().sections()[0]->library();
    ASSERT_TRUE(library);
    // The library is parsed on a worker thread; a fast one may finish within
    // the same frame, and then there is nothing left to stop.
    if (!library->loading()) GTEST_SKIP() << "the library loaded within its first frame";
    StoryModel::getInstance().destroy();
    EXPECT_FALSE(library->loading());
    settle(200);
    EXPECT_EQ(assetsLoaded, 0);
    EXPECT_TRUE(library->elements().empty());
    // Stopping must be silent: neither an error nor progress may reach the bus.
    EXPECT_TRUE(recorder.events.empty());
}

class AssetLoaderTest : public LoadingTest {};

TEST_F(AssetLoaderTest, TheCoverIsSavedOnlyWhenItReallyCame) {
    struct Case {
        const char* name;
        std::string location;
        Served served;
        int completes, errors;
    };
    const Case cases[] = {
        {"downloaded", "cover.jpg", {"jpeg bytes"}, 1, 0},
        {"not found", "cover.jpg", {"error page", 404}, 0, 1},
        {"server error", "cover.jpg", {"error page", 500}, 0, 1},
    };
    const runtime::File folder(stories / "owl");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A cover saved by an earlier case would make the exists() check below meaningless.
        fsys::remove_all(stories / "owl");
        put(c.location, c.served);
        int completes = 0, errors = 0;
        std::vector<AssetLoader::Progress> reports;
        AssetLoader loader(url(c.location), [&] { ++completes; }, [&] { ++errors; },
                           [&](const AssetLoader::Progress& p) { reports.push_back(p); });
        // No frame has run yet, so there is nothing to save and the call must refuse.
        EXPECT_FALSE(loader.saveAsset(folder));
        runUntil([&] { return completes + errors > 0; });
        settle(30);
        EXPECT_EQ(completes, c.completes);
        EXPECT_EQ(errors, c.errors);
        EXPECT_EQ(loader.getAssetName(), "cover.jpg");
        // The failing cases also carry a body, "error page", so this shows that the status decides
        // and an error text is not stored as a picture.
        EXPECT_EQ(loader.saveAsset(folder), c.completes == 1);
        EXPECT_EQ(fsys::exists(stories / "owl/cover.jpg"), c.completes == 1);
        if (c.completes) {
            EXPECT_EQ(readFile(stories / "owl/cover.jpg"), c.served.body);
            ASSERT_FALSE(reports.empty());
            EXPECT_EQ(reports.back().name, "cover.jpg");
            EXPECT_EQ(reports.back().loaded, c.served.body.size());
        }
    }
}

TEST_F(AssetLoaderTest, NoLocationOrAnUnsafeNameNeverTouchesTheDisk) {
    int calls = 0;
    AssetLoader none("", [&] { ++calls; }, [&] { ++calls; });
    settle(100);
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(logged("No asset location passed."));

    // The file's name is the URL's text after its last "/", here "..".
    put("cover.jpg", {"escape"});
    int completes = 0;
    // The server matches the path alone and still serves cover.jpg, so the download succeeds and
    // only the name can make saveAsset refuse.
    AssetLoader dots(url("cover.jpg?up=/.."), [&] { ++completes; }, [&] { ++calls; });
    runUntil([&] { return completes + calls > 0; });
    ASSERT_EQ(completes, 1);
    EXPECT_EQ(dots.getAssetName(), "..");
    EXPECT_FALSE(dots.saveAsset(runtime::File(stories / "owl")));
    // contents() lists subfolders too, so even an empty "owl" folder left behind would fail this.
    EXPECT_EQ(contents(stories), (std::map<std::string, std::string>{}));
}

TEST_F(AssetLoaderTest, ALocalFileIsNeverCopiedAsACover) {
    writeFile(tmp / "private.jpg", "private");
    for (const std::string& location : {"file://" + (tmp / "private.jpg").string(), url("cover.jpg")}) {
        SCOPED_TRACE(location);
        // Plain http only where the setting allows it.
        core::Settings::clear(RemoteFilePolicy::ALLOW_HTTP_SETTING);
        // The server counts hits only for files it has been given. Without this line the final
        // check for zero hits would pass even if a request had been sent.
        put("cover.jpg", {"jpeg"});
        int completes = 0, errors = 0;
        AssetLoader loader(location, [&] { ++completes; }, [&] { ++errors; });
        ASSERT_TRUE(runUntil([&] { return completes + errors > 0; }));
        EXPECT_EQ(errors, 1);
        EXPECT_FALSE(loader.saveAsset(runtime::File(stories / "owl")));
    }
    // Zero hits show that the http address was refused before any request, not after a reply.
    EXPECT_EQ(hits("cover.jpg"), 0);
}

}  // namespace
