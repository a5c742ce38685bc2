/*
 * Runs Loader against a clip folder, the app package, a stand-alone fetcher and a local HTTP
 * server, and once without an Application. The fixture collects event names in one list, and
 * finish() steps the application until the state leaves Loading, so a test loads, finishes, then
 * checks the list and the state. Loads run beside the loop and their events are delivered by it,
 * which is why a test has to step before it can see any result. The package root and the URL
 * fetcher are static settings, so the fixture puts them back when it ends.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "runtime/core/Application.h"
#include "runtime/display/MovieClip.h"
#include "runtime/display/Stage.h"
#include "runtime/loader/ApplicationDomain.h"
#include "runtime/loader/LibraryPacker.h"
#include "runtime/loader/Loader.h"
#include "runtime/text/FontLibrary.h"
#include "runtime/tween/TweenEngine.h"
#include "support/LocalHttpServer.h"

using namespace runtime;
namespace fs = std::filesystem;

namespace {

const std::string kClips = std::string(PIVVORA_TEST_DATA) + "/clips";

struct LoaderTest : ::testing::Test {
    Application app{{}, std::make_unique<ManualClock>()};
    std::shared_ptr<Loader> loader = std::make_shared<Loader>(&app);
    // Needs no lock: the events are dispatched on the loop, and the test steps that loop itself.
    std::vector<std::string> events;

    LoaderTest() {
        for (const char* type : {"open", "progress", "init", "complete", "ioError", "unload"})
            loader->addEventListener(type, Listener::lambda([this](Event& e) {
                std::string s = e.type();
                // Only an ioError carries its text into the list, as "ioError:" plus the message,
                // so tests can search that entry for the file or address.
                if (auto* le = e.as<LoaderEvent>(); le && e.type() == LoaderEvent::IO_ERROR) s += ":" + le->text();
                // Equal neighbours are merged: three progress reports in a row leave one
                // "progress" entry, which lets a test compare the whole list whatever the number
                // of reports.
                if (events.empty() || events.back() != s) events.push_back(s);  // progress comes in bursts
            }));
    }
    ~LoaderTest() override {
        // Both settings outlive the fixture. A fetcher left in place would be called by a later
        // test after the locals its lambda captured by reference are gone.
        Loader::setUrlFetcher(nullptr);
        Loader::setPackageRoot(PIVVORA_ASSETS_DIR);
    }
    // Runs frames until the load has ended (the worker thread is real).
    void finish() {
        // The bound ends the wait if a load hangs: 20000 rounds with a 200 microsecond sleep are
        // at least 4 seconds. The state is then still Loading, and the test's own check fails.
        for (int i = 0; i < 20000 && loader->state() == Loader::State::Loading; ++i) {
            app.step(1);
            if (loader->state() == Loader::State::Loading) std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        // One more frame for events still queued when the state changed. It also runs when nothing
        // was loading.
        app.step(1);
    }
    std::string packed() {
        // The process id keeps test processes that run at the same time from writing the same
        // archive. The caller removes the file.
        auto out = (fs::temp_directory_path() / ("loader-test-" + std::to_string(::getpid()) + ".clip")).string();
        LibraryPacker::pack(kClips + "/sample", out);
        return out;
    }
};

}  // namespace

TEST_F(LoaderTest, LoadsAFolderWithEventsAndJoinsTheApplicationDomain) {
    loader->load(kClips + "/sample");
    EXPECT_EQ(loader->state(), Loader::State::Loading);
    EXPECT_TRUE(events.empty());  // events come on the loop, never inside load()
    finish();
    EXPECT_EQ(events, (std::vector<std::string>{"open", "progress", "init", "complete"}));
    ASSERT_EQ(loader->state(), Loader::State::Loaded);
    EXPECT_EQ(loader->bytesLoaded(), loader->bytesTotal());
    EXPECT_GT(loader->bytesTotal(), 0u);

    auto content = std::dynamic_pointer_cast<MovieClip>(loader->content());
    ASSERT_TRUE(content);
    EXPECT_EQ(content->totalFrames(), 10);
    auto& domain = app.service<ApplicationDomain>();
    EXPECT_TRUE(domain.hasDefinition("Hero"));
    EXPECT_TRUE(std::dynamic_pointer_cast<MovieClip>(domain.instantiate("Hero")));
    EXPECT_TRUE(loader->instantiate("Ball"));

    // Put on the stage first, so that the null parent below shows that unload() detached it.
    app.stage()->addChild(content);
    loader->unload();
    EXPECT_EQ(events.back(), "unload");
    EXPECT_EQ(content->parent(), nullptr);
    EXPECT_FALSE(domain.hasDefinition("Hero"));
    EXPECT_FALSE(loader->hasDefinition("Hero"));
    // After unload, asking whether a name exists answers false, while fetching it throws.
    EXPECT_THROW(loader->getDefinition("Hero"), std::invalid_argument);
    EXPECT_EQ(content->numChildren(), 4);  // the instance lives on
}

TEST_F(LoaderTest, FailuresComeAsIoErrorsNamingTheFile) {
    loader->load(kClips + "/nothing-here.clip");
    finish();
    // A missing file still gets its "open" before the error; the refused package path below ends
    // with the error alone.
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0], "open");
    EXPECT_NE(events[1].find("ioError:" + kClips + "/nothing-here.clip: no such file or folder"), std::string::npos) << events[1];
    EXPECT_EQ(loader->state(), Loader::State::Failed);

    events.clear();
    loader->loadFromPackage("../escape");
    finish();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_NE(events[0].find("is not a path inside the app package"), std::string::npos);

}

TEST_F(LoaderTest, LoadsFromThePackageAndFromAUrlThroughTheFetcher) {
    // With the clips folder as package root, "sample" names the same folder the other tests load
    // by its full path.
    Loader::setPackageRoot(kClips);
    loader->loadFromPackage("sample");
    finish();
    EXPECT_EQ(loader->state(), Loader::State::Loaded);

    auto zip = packed();
    std::ifstream in(zip, std::ios::binary);
    std::vector<std::uint8_t> body{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    fs::remove(zip);
    std::string asked;
    // Answers from memory before returning: half the size as progress, then the whole body. An
    // archive of 1001 bytes would report 500 of 1001.
    Loader::setUrlFetcher([&](const std::string& url, auto progress, auto done, auto) {
        asked = url;
        progress(body.size() / 2, body.size());
        done(body);
    });
    // Drops the events of the package load, so front() below belongs to the second load.
    events.clear();
    loader->load("https://cdn.example/page1.clip");
    finish();
    EXPECT_EQ(asked, "https://cdn.example/page1.clip");
    EXPECT_EQ(events.front(), "progress");  // the fetcher's report, before "open" reaches the loop
    EXPECT_EQ(events.back(), "complete");
    EXPECT_TRUE(loader->hasDefinition("Hero"));
}

TEST_F(LoaderTest, DownloadsFromAUrlWithTheRuntimesHttpClient) {
    // Declared before the server, as is the body read from it, so the bytes the handler refers to
    // outlive the server.
    auto zip = packed();
    std::ifstream in(zip, std::ios::binary);
    std::string body{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    fs::remove(zip);
    testsupport::LocalHttpServer server;
    server.server().Get("/page1.clip", [&](const httplib::Request&, httplib::Response& res) {
        res.set_content(body, "application/zip");
    });
    server.start();
    loader->load(server.url("/page1.clip"));
    finish();
    ASSERT_EQ(loader->state(), Loader::State::Loaded) << loader->error();
    EXPECT_EQ(events.front(), "open");
    EXPECT_EQ(events.back(), "complete");
    EXPECT_EQ(loader->bytesLoaded(), body.size());
    EXPECT_TRUE(loader->hasDefinition("Hero"));

    events.clear();
    // No handler is registered for this path, so the server answers 404 and the load has to fail.
    loader->load(server.url("/missing.clip"));
    finish();
    EXPECT_EQ(loader->state(), Loader::State::Failed);
    ASSERT_FALSE(events.empty());
    // rfind with position 0 tests for a prefix: the message must start with this text, and
    // whatever follows is free.
    EXPECT_EQ(events.back().rfind("ioError:cannot load " + server.url("/missing.clip"), 0), 0u) << events.back();
}

TEST_F(LoaderTest, CloseAndDestroyDuringALoadSendNothingMore) {
    loader->load(kClips + "/sample");
    // Closed before a single frame has run, so even "open" must not arrive. The state is no longer
    // Loading, so finish() runs just one frame and the loop below adds five more.
    loader->close();
    finish();
    for (int i = 0; i < 5; ++i) app.step();
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(loader->state(), Loader::State::Idle);

    loader->load(kClips + "/sample");
    loader.reset();  // posted events find their loader gone
    // finish() can't be used here because it reads the loader, which is now null. Nothing is
    // checked afterwards: the frames only have to pass without touching the destroyed loader.
    for (int i = 0; i < 50; ++i) app.step();
}

TEST_F(LoaderTest, UnloadAndStopStopsTheContentItsSoundsAndTweens) {
    loader->load(kClips + "/sample");
    finish();
    auto content = std::dynamic_pointer_cast<MovieClip>(loader->content());
    ASSERT_TRUE(content);
    app.stage()->addChild(content);
    auto hero = std::dynamic_pointer_cast<MovieClip>(content->getChildByName("hero"));
    ASSERT_TRUE(hero);
    auto& tweens = app.service<TweenEngine>();
    tweens.to(hero, 1, TweenVars().x(0));
    app.step();
    // Checked beforehand, so that the false after unloadAndStop() is a change and not how the clip
    // started.
    EXPECT_TRUE(hero->isPlaying());
    loader->unloadAndStop();
    EXPECT_FALSE(hero->isPlaying());
    EXPECT_FALSE(content->isPlaying());
    // The test's own pointer keeps the hero alive after the unload, so the raw pointer is still
    // valid to ask about.
    EXPECT_FALSE(tweens.isTweening(hero.get()));
}

TEST(LoaderWithoutApplication, LoadsSynchronouslyForTools) {
    // With no application there is no loop to step: load() has dispatched "complete" and set the
    // state by the time it returns.
    Loader loader(nullptr);
    std::vector<std::string> events;
    for (const char* type : {"open", "progress", "complete"})
        loader.addEventListener(type, Listener::lambda([&](Event& e) { events.push_back(e.type()); }));
    loader.load(kClips + "/sample");
    EXPECT_EQ(loader.state(), Loader::State::Loaded);
    EXPECT_EQ(events.front(), "open");
    EXPECT_EQ(events.back(), "complete");
}

TEST_F(LoaderTest, TheFontsALibraryCarriesDrawItsText) {
    const fs::path face = "/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf";
    // The test needs a real font file, so it is skipped on machines that don't have this one at
    // this path.
    if (!fs::exists(face)) GTEST_SKIP() << "no font file to carry";
    const fs::path dir = fs::temp_directory_path() / ("loader-fonts-" + std::to_string(::getpid()));
    fs::create_directories(dir / "fonts");
    fs::copy_file(face, dir / "fonts" / "story.ttf", fs::copy_options::overwrite_existing);
    // The temporary stream closes at the end of this statement, so the JSON is fully on disk
    // before load() reads it.
    std::ofstream(dir / "library.json") << R"({"format": "clip-library", "version": 1, "main": "Page", "symbols": {
        "StoryWords": {"type": "font", "family": "DejaVu Serif", "file": "fonts/story.ttf"},
        "Page": {"type": "sprite", "children": []}}})";
    // Taken before the load: the name must not resolve to this family yet, or the same check
    // afterwards would prove nothing.
    EXPECT_NE(FontLibrary::getInstance().resolve("StoryWords", false, false).family, "DejaVu Serif");
    loader->load(dir.string());
    finish();
    ASSERT_EQ(loader->state(), Loader::State::Loaded);
    EXPECT_EQ(FontLibrary::getInstance().resolve("StoryWords", false, false), (ResolvedFont{"DejaVu Serif", 400, false}));
    fs::remove_all(dir);
}
