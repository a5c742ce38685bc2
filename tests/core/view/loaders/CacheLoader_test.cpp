/*
 * Runs CacheLoader against real files and a local HTTP server, to pin down where media is found,
 * what gets saved and how failures are reported. Two folder trees stand for the app package and
 * the cache root; an index keyed by folder and name, without the stamp, decides which copy answers
 * a URL. Tests write files first and make lookups after, because the index is listed once and then
 * kept. Downloads come in real time while the application's clock is stepped by hand, so a test
 * that waits for the network pumps the loop until a callback or bus event arrives.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/events/CoreEventDispatcher.h"
#include "core/models/services/ServiceFixture.h"
#include "core/view/loaders/CacheLoader.h"
#include "core/view/loaders/FileUrlInfo.h"
#include "runtime/core/Log.h"
#include "runtime/display/BitmapData.h"
#include "runtime/fs/DeviceFolders.h"
#include "runtime/image/PNGEncoder.h"
#include "runtime/loader/ApplicationDomain.h"
#include "runtime/loader/Library.h"
#include "runtime/loader/LibraryPacker.h"
#include "runtime/sound/SoundMixer.h"
#include "story/utils/AudioPlayer.h"
#include "story/utils/FileUtils.h"
#include "story/utils/SystemUtils.h"
#include "support/DeviceFoldersUnder.h"
#include "support/FakeRoles.h"
#include "support/LocalHttpServer.h"
#include "support/RunLoop.h"
#include "support/TempFolder.h"

using core::CacheLoader;
using core::FileUrlInfo;
namespace fs = std::filesystem;

namespace {

// A log sink that drops everything, as many of these tests fail loads on purpose.
void quiet(std::string_view) {}

// A picture whose file is well above the size minimum.
std::string png(int side) {
    auto bitmap = runtime::BitmapData::create(side, side, false, 0xFF336699);
    // Scattered colours keep the encoder from squeezing the picture. A single flat colour would
    // compress to very little and could come close to the size below which a body is refused.
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) bitmap->setPixel(x, y, static_cast<std::uint32_t>(x * 2654435761u ^ y * 40503u));
    return runtime::PNGEncoder::encode(*bitmap);
}

// The app package and the cache root under a temporary folder, a media
// server on 127.0.0.1 and the core bus's media events.
class CacheLoaderTest : public ::testing::Test {
protected:
    // Time moves only through app.step(), in milliseconds, so short delays can be tested exactly.
    runtime::Application app{{}, std::make_unique<runtime::ManualClock>()};
    testsupport::TempFolder root;
    // Optional because it needs the path of root, and so that TearDown() can end it at a chosen
    // moment.
    std::optional<testsupport::DeviceFoldersUnder> folders;
    testsupport::LocalHttpServer http;
    testsupport::FakeAppState appState;
    testsupport::TestRoot testRoot{{.app = &appState}};
    // Atomic because the server's handler counts here on another thread than the test's.
    std::atomic<int> downloads{0};
    // Types of the media events seen on the bus, in order of arrival.
    std::vector<std::string> events;

    void SetUp() override {
        // The folders come before everything else, so nothing can look up a path outside the
        // temporary tree.
        folders.emplace(root.path());
        core::CoreEventDispatcher::init();
        runtime::setLogSink(&quiet);
        for (const char* name : {CacheLoader::MEDIA_PRELOADED, CacheLoader::MEDIA_LOAD_ERROR})
            core::CoreEventDispatcher::addEventListener(name, runtime::Listener::function(this, name, [this](runtime::Event& e) {
                events.push_back(e.type());
            }));
        // The file name picks the answer. "clip…" gives the packed library, "sizeN" gives N bytes
        // of 'x' labelled as a picture, "missing.png" gives a 404, and other names give a real 8 ×
        // 8 picture. For "size65.png" stoi() reads from the fifth character and stops at the dot,
        // so the body has 65 bytes.
        http.server().Get(R"(/media/(\w+)/(.+))", [this](const httplib::Request& req, httplib::Response& res) {
            ++downloads;
            const std::string what = req.matches[2];
            if (what.rfind("clip", 0) == 0) {
                std::ifstream in(packedClip(), std::ios::binary);
                res.set_content(std::string(std::istreambuf_iterator<char>(in), {}), "application/octet-stream");
            } else if (what.rfind("size", 0) == 0) res.set_content(std::string(std::stoi(what.substr(4)), 'x'), "image/png");
            else if (what == "missing.png") res.status = 404;
            else res.set_content(png(8), "image/png");
        });
        // Started only once the route is in place.
        http.start();
    }
    void TearDown() override {
        // The content index, listed from the test's folders, goes with the rest.
        testRoot.tearDown();
        // The server stops before the members its handler uses are gone.
        http.stop();
        runtime::setLogSink(nullptr);
        core::CoreEventDispatcher::destroy();
        // Last, because the steps above may still ask for the folders.
        folders.reset();
    }

    // Both trees use the same path below their root, so one relative name can exist in the package
    // and in the cache at once.
    fs::path bundleContent() const { return root / "app" / "Library/Caches/content"; }
    fs::path cacheContent() const { return root / "storage" / "Library/Caches/content"; }
    // Writes past the loader, straight to disk. The index does not learn of a file put here after
    // it has been listed; CacheLoader::resetIndex() makes it look again.
    static void put(const fs::path& file, const std::string& bytes = "bytes") {
        fs::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << bytes;
    }
    std::string media(const std::string& rest) const { return http.url("/media/" + rest); }
    // The sample clip library packed into one file.
    fs::path packedClip() const {
        const fs::path out = root / "sample.swf";
        // Packed at most once for each test, as the temporary folder starts empty; later calls
        // reuse the file.
        if (!fs::exists(out)) runtime::LibraryPacker::pack(std::string(PIVVORA_TEST_DATA) + "/clips/sample", out.string());
        return out;
    }
    // The condition is never true, so the loop runs for the whole time. It gives a stray second
    // callback the chance to show up.
    void settle(int ms = 200) { testsupport::runUntil(app, [] { return false; }, ms); }
};

}  // namespace

TEST(FileUrlInfo, FileNamesTable) {
    struct Case {
        const char* file;
        const char* name;
        const char* date;
        const char* type;
        bool valid;
    };
    // A name has exactly one dot. The last four dash-separated parts are the stamp, but only if
    // something is left over for the name: "a-b-c-d" has just four parts and stays whole, while
    // "a-b-c-d-e" splits into "a" and "b-c-d-e".
    const Case cases[] = {
        {"tile.png", "tile", "", "png", true},
        {"big-tile-p1-p2-p3-p4.jpg", "big-tile", "p1-p2-p3-p4", "jpg", true},
        {"a-b-c-d.png", "a-b-c-d", "", "png", true},
        {"a-b-c-d-e.png", "a", "b-c-d-e", "png", true},
        {"icon.new.png", "", "", "", false},
        {"readme", "", "", "", false},
    };
    for (const auto& c : cases) {
        FileUrlInfo info("http://host/x/thumbs/" + std::string(c.file));
        EXPECT_EQ(info.name, c.name) << c.file;
        EXPECT_EQ(info.date, c.date) << c.file;
        EXPECT_EQ(info.type, c.type) << c.file;
        EXPECT_EQ(info.valid(), c.valid) << c.file;
        // Only the last folder of the URL counts; the host and the "x" folder are dropped.
        EXPECT_EQ(info.path, "thumbs/") << c.file;
        if (c.valid) EXPECT_EQ(info.fullName(), c.file);
    }
    FileUrlInfo stamped("http://host/a/icons/star-1-2-3-4.png");
    // The key leaves out the stamp, so all versions of a picture share one index entry and a new
    // version replaces the old.
    EXPECT_EQ(stamped.key(), "icons_star");
    EXPECT_EQ(FileUrlInfo("http://host/a/icons/star.png").key(), stamped.key());
}

// The index: the package's copy wins over an identical cache-root copy; a
// cache-root copy with another stamp wins over the package's.
TEST_F(CacheLoaderTest, LookupsPreferLocalCopiesTable) {
    // All of these are written before the first lookup lists the index.
    put(bundleContent() / "thumbs/tile.png");
    put(cacheContent() / "thumbs/tile.png");
    put(bundleContent() / "icons/star-0-0-0-0.png");
    put(cacheContent() / "icons/star-1-2-3-4.png");
    put(cacheContent() / "icons/notes.txt.bak");

    struct Case {
        const char* url;
        std::string cachedTo;  // "" when unchanged
        bool local;
    };
    const std::string bundleTile = runtime::File(bundleContent() / "thumbs/tile.png").url();
    const std::string cacheStar = runtime::File(cacheContent() / "icons/star-1-2-3-4.png").url();
    // "Local" is stricter than "found": star-9-9-9-9 gets the copy stamped 1-2-3-4 to show, but is
    // not local because the stamps differ. The tile under "other" has another key than the one
    // under "thumbs", and a name with two dots is no media name, so both URLs come back unchanged.
    const std::vector<Case> cases = {
        {"http://h/x/thumbs/tile.png", bundleTile, true},
        {"http://h/x/icons/star-1-2-3-4.png", cacheStar, true},
        {"http://h/x/icons/star-9-9-9-9.png", cacheStar, false},  // an older copy stands in until the new one is in
        {"http://h/x/icons/star.png", cacheStar, false},
        {"http://h/x/other/tile.png", "", false},
        {"http://h/x/icons/notes.txt.bak", "", false},
        {"", "", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CacheLoader::getCachedURL(c.url), c.cachedTo.empty() ? c.url : c.cachedTo) << c.url;
        EXPECT_EQ(CacheLoader::isMediaLocal(c.url), c.local) << c.url;
    }
    EXPECT_EQ(CacheLoader::indexEntry("thumbs_tile")->location, FileUrlInfo::BUNDLE);

    // A local copy's own URL, percent-encoded, still finds the same entry.
    put(cacheContent() / "thumbs/my pic.png");
    // The lookups above have already listed the index, so without this the new file would not be
    // found.
    CacheLoader::resetIndex();
    const std::string local = CacheLoader::getCachedURL("http://h/x/thumbs/my pic.png");
    EXPECT_EQ(local, runtime::File(cacheContent() / "thumbs/my pic.png").url());
    EXPECT_NE(local.find("my%20pic.png"), std::string::npos);
    // The loader may be handed a URL it returned earlier. It has to recognise it as local and give
    // it back unchanged, although the space is now %20.
    EXPECT_TRUE(CacheLoader::isMediaLocal(local));
    EXPECT_EQ(CacheLoader::getCachedURL(local), local);
}

TEST_F(CacheLoaderTest, LoadFromCacheOrderAndLocationChoice) {
    put(bundleContent() / "data/datacache.bin", "package");
    const std::string name = CacheLoader::bundleDataBaseName() + ".bin";
    // Nothing is in the cache root yet, so the search falls through to the package.
    EXPECT_EQ(CacheLoader::loadFromCache(name), "package");
    // A forced location has no fallback, even though the package holds the file.
    EXPECT_EQ(CacheLoader::loadFromCache(name, CacheLoader::FORCE_APP_STORAGE), std::nullopt);
    ASSERT_TRUE(CacheLoader::saveToCache(name, "stored"));
    // Once saved, the cache root's copy hides the package's under the same name; forcing the
    // bundle still reaches the original.
    EXPECT_EQ(CacheLoader::loadFromCache(name), "stored");
    EXPECT_EQ(CacheLoader::loadFromCache(name, CacheLoader::FORCE_APP_STORAGE), "stored");
    EXPECT_EQ(CacheLoader::loadFromCache(name, CacheLoader::FORCE_BUNDLE_STORAGE), "package");
    // The copies have 6 and 7 bytes, so neither passes a limit of 3.
    EXPECT_EQ(CacheLoader::loadFromCache(name, 0, 3), std::nullopt);  // over the size limit
}

// A name from the server reaches the disk only as a plain file in a plain
// sub-folder of "content/", and never as the data-cache file.
TEST_F(CacheLoaderTest, SaveRefusesNamesThatLeaveTheFolderOrHitTheDataCache) {
    put(cacheContent() / "data/datacache.bin", "catalogue");
    struct Case {
        const char* url;
        bool saved;
    };
    // Refused are the folders ".." and ".", a URL with no folder, a backslash in the name and a
    // name without a type. The stamped datacache name is refused too, since without its stamp it
    // is the data cache again.
    const Case cases[] = {
        {"http://h/x/thumbs/tile.png", true},
        {"http://h/x/../evil.png", false},
        {"http://h/x/./evil.png", false},
        {"evil.png", false},
        {"http://h/data/datacache.bin", false},
        {"http://h/data/datacache-1-2-3-4.bin", false},
        {"http://h/x/thumbs/a\\..\\b.png", false},
        {"http://h/x/thumbs/readme", false},
    };
    for (const auto& c : cases) EXPECT_EQ(CacheLoader::saveToCache(c.url, "payload"), c.saved) << c.url;
    // The refused saves must not have touched the existing catalogue.
    EXPECT_EQ(CacheLoader::loadFromCache("data/datacache.bin"), "catalogue");
    std::vector<std::string> written;
    // The walk covers the whole temporary tree, not just the cache folder, so a file that landed
    // elsewhere is counted too. Two are expected: the data cache and the one tile that was
    // allowed.
    for (const auto& entry : fs::recursive_directory_iterator(root.path()))
        if (entry.is_regular_file()) written.push_back(fs::relative(entry.path(), root.path()).string());
    EXPECT_EQ(written.size(), 2u);
    EXPECT_TRUE(fs::exists(cacheContent() / "thumbs/tile.png"));
}

TEST_F(CacheLoaderTest, CleanUpKeepsWhatTheIndexPointsToAndTheDataCache) {
    put(bundleContent() / "thumbs/tile.png");
    put(cacheContent() / "thumbs/tile.png");                // shadowed by the package
    put(cacheContent() / "icons/star-1-1-1-1.png");         // replaced below
    put(cacheContent() / "icons/moon.png");                 // still in use
    put(cacheContent() / "icons/readme");                   // no media name
    put(cacheContent() / "data/datacache.bin", "catalogue");
    // Saving moves the entry "icons_star" to the new file. The copy stamped 1-1-1-1 stays on disk
    // with nothing pointing to it until the clean-up.
    ASSERT_TRUE(CacheLoader::saveToCache("http://h/x/icons/star-2-2-2-2.png", "new"));

    // Removes cache-root files that the index does not point to, which takes the shadowed tile,
    // the old star and the readme. The data cache is spared, and the package is not touched.
    CacheLoader::cleanUpFileCache();
    EXPECT_FALSE(fs::exists(cacheContent() / "thumbs/tile.png"));
    EXPECT_FALSE(fs::exists(cacheContent() / "icons/star-1-1-1-1.png"));
    EXPECT_FALSE(fs::exists(cacheContent() / "icons/readme"));
    EXPECT_TRUE(fs::exists(cacheContent() / "icons/star-2-2-2-2.png"));
    EXPECT_TRUE(fs::exists(cacheContent() / "icons/moon.png"));
    EXPECT_TRUE(fs::exists(cacheContent() / "data/datacache.bin"));
    EXPECT_TRUE(fs::exists(bundleContent() / "thumbs/tile.png"));
}

TEST_F(CacheLoaderTest, CleanUpOnADesktopKeepsCopiesShadowedByThePackage) {
    // Makes the host look like Windows. The files are the tile pair from the test above, where the
    // cache copy is deleted, so the platform alone makes the difference.
    story::SystemUtils::setHostTexts("AND 1,0", "Windows 10");
    put(bundleContent() / "thumbs/tile.png");
    put(cacheContent() / "thumbs/tile.png");
    CacheLoader::cleanUpFileCache();
    EXPECT_TRUE(fs::exists(cacheContent() / "thumbs/tile.png"));
}

// Bodies of 64 bytes or fewer are error pages, not media.
TEST_F(CacheLoaderTest, PreloadSavesOnlyRealDownloads) {
    struct Case {
        const char* file;
        const char* event;
        bool saved;
    };
    // The first two rows sit on either side of the limit: 65 bytes are kept, 64 are refused even
    // though the server answered with success.
    const Case cases[] = {
        {"size65.png", CacheLoader::MEDIA_PRELOADED, true},
        {"size64.png", CacheLoader::MEDIA_LOAD_ERROR, false},
        {"missing.png", CacheLoader::MEDIA_LOAD_ERROR, false},
    };
    for (const auto& c : cases) {
        events.clear();
        auto loader = CacheLoader::create();
        loader->preloadMedia(media(std::string("pics/") + c.file));
        // Each pass moves the manual clock by 1 ms while the download runs in real time. If no
        // event comes, the assertion ends the test instead of reading an empty list.
        ASSERT_TRUE(testsupport::runUntil(app, [&] { app.step(1); return !events.empty(); })) << c.file;
        EXPECT_EQ(events, (std::vector<std::string>{c.event})) << c.file;
        EXPECT_EQ(fs::exists(cacheContent() / "pics" / c.file), c.saved) << c.file;
        // A refused download must leave no index entry either, or later loads would take the
        // picture for cached.
        EXPECT_EQ(CacheLoader::isMediaLocal(media(std::string("pics/") + c.file)), c.saved) << c.file;
        loader->destroy();
    }
    // A file in the cache is not fetched again.
    const int before = downloads;
    events.clear();
    auto loader = CacheLoader::create();
    loader->preloadMedia(media("pics/size65.png"));
    // No server is needed for a cached file, so a few steps are enough, and MEDIA_PRELOADED is
    // still announced.
    app.step(5);
    EXPECT_EQ(events, (std::vector<std::string>{CacheLoader::MEDIA_PRELOADED}));
    EXPECT_EQ(downloads, before);
}

TEST_F(CacheLoaderTest, LoadUrlShowsADownloadedPictureAndKeepsIt) {
    auto loader = CacheLoader::create();
    int shown = 0;
    std::string error;
    // loadUrl() returns true unless the URL is served from a local copy; the same call further
    // down returns false.
    EXPECT_TRUE(loader->loadUrl(media("pics/tile.png"), [&] { ++shown; }, [&](const std::string& e) { error = e; }));
    // Waits for either outcome, so a failed load ends the wait at once and shows up in the checks
    // below.
    ASSERT_TRUE(testsupport::runUntil(app, [&] { app.step(1); return shown || !error.empty(); }));
    EXPECT_EQ(shown, 1);
    ASSERT_TRUE(loader->getLoadedBitmapData());
    EXPECT_EQ(loader->getLoadedBitmapData()->width(), 8);
    EXPECT_TRUE(loader->getLoadedBitmap()->smoothing());
    EXPECT_TRUE(fs::exists(cacheContent() / "pics/tile.png"));
    EXPECT_TRUE(events.empty());  // loadUrl announces only failures

    // Offline the same picture still loads from the cache, and says so.
    appState.offlineMode = true;
    auto again = CacheLoader::create();
    shown = 0;
    EXPECT_FALSE(again->loadUrl(media("pics/tile.png"), [&] { ++shown; }));
    app.step(5);
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(again->getLoadedBitmapData());
}

TEST_F(CacheLoaderTest, LoadUrlFailures) {
    auto loader = CacheLoader::create();
    std::vector<std::string> errors;
    auto onError = [&](const std::string& e) { errors.push_back(e); };

    // An empty URL fails 0.01 seconds later.
    EXPECT_TRUE(loader->loadUrl("", nullptr, onError));
    // 8 ms is still short of the 10 ms delay, and the next 4 ms pass it. The caller therefore has
    // the return value before the error arrives.
    app.step(8);
    EXPECT_TRUE(errors.empty());
    app.step(4);
    EXPECT_EQ(errors, (std::vector<std::string>{CacheLoader::URL_NOT_VALID}));

    // Offline, an uncached picture fails at once, on the bus too.
    appState.offlineMode = true;
    errors.clear();
    EXPECT_TRUE(loader->loadUrl(media("pics/tile.png"), nullptr, onError));
    // No step was made, so the callback ran inside loadUrl() itself, before it returned.
    EXPECT_EQ(errors.size(), 1u);
    EXPECT_EQ(events, (std::vector<std::string>{CacheLoader::MEDIA_LOAD_ERROR}));
    EXPECT_EQ(downloads, 0);

    // Bytes that are no picture: the content's error.
    appState.offlineMode = false;
    errors.clear();
    // A body of 100 bytes passes the size limit, so this fails only when the content is decoded as
    // a picture.
    loader->loadUrl(media("pics/size100.png"), nullptr, onError);
    ASSERT_TRUE(testsupport::runUntil(app, [&] { app.step(1); return !errors.empty(); }));
    EXPECT_FALSE(loader->getLoadedBitmapData());
}

// Pointing a loader at a new URL from inside its own error callback.
TEST_F(CacheLoaderTest, ErrorCallbackMayRetargetTheLoader) {
    auto loader = CacheLoader::create();
    int shown = 0;
    int failures = 0;
    // The first success callback adds 100 and the second adds 1, so a final 1 proves that the
    // replaced request never reported success.
    loader->loadUrl(media("pics/missing.png"), [&] { shown += 100; }, [&](const std::string&) {
        ++failures;
        // The loader takes a new request while it is still running the error callback of the old
        // one, so it must be finished with the old callbacks by then.
        loader->loadUrl(media("pics/tile.png"), [&] { ++shown; });
    });
    ASSERT_TRUE(testsupport::runUntil(app, [&] { app.step(1); return shown > 0; }));
    // Allows time for a late second report, which would raise one of the counts.
    settle();
    EXPECT_EQ(failures, 1);
    EXPECT_EQ(shown, 1);
}

// Clip libraries are data for the runtime's loader, from the cache or the
// network; a downloaded one is shown but never kept.
TEST_F(CacheLoaderTest, ClipLibrariesLoadFromTheCacheOrTheNetwork) {
    // Packs the library on the test's thread, so the server's handler finds the file ready and
    // does not pack it during a request.
    packedClip();
    fs::create_directories(cacheContent() / "clips");
    // Copied in before the first load, so the index lists both files.
    fs::copy_file(packedClip(), cacheContent() / "clips/page.swf");
    fs::copy_file(packedClip(), cacheContent() / "clips/book.clip");
    struct Case {
        std::string url;
        bool local;
    };
    // This runtime's own clip files load as clips too.
    const std::vector<Case> cases = {{"http://h/x/clips/page.swf", true}, {"http://h/x/clips/book.clip", true},
                                     {media("clips/clipfresh.swf"), false}};
    for (const auto& c : cases) {
        auto loader = CacheLoader::create();
        int shown = 0;
        std::string error;
        EXPECT_EQ(loader->loadUrl(c.url, [&] { ++shown; }, [&](const std::string& e) { error = e; }), !c.local) << c.url;
        ASSERT_TRUE(testsupport::runUntil(app, [&] { app.step(1); return shown || !error.empty(); })) << c.url;
        EXPECT_EQ(error, "") << c.url;
        ASSERT_TRUE(loader->getLoadedSwf()) << c.url;
        // The loaded clip is the loader's only child, and destroy() has to take it off again.
        EXPECT_EQ(loader->numChildren(), 1) << c.url;
        loader->destroy();
        EXPECT_EQ(loader->numChildren(), 0) << c.url;
    }
    // A downloaded picture would be in the cache by now; a clip library must not be.
    EXPECT_FALSE(fs::exists(cacheContent() / "clips/clipfresh.swf"));
    // Only the third URL may reach the server, as the other two have local copies.
    EXPECT_EQ(downloads, 1);
}

TEST_F(CacheLoaderTest, SoundsWithoutAFolderArePackagedSounds) {
    // Packaged sounds are looked up by name in the libraries of the application domain, so the
    // sample that holds "Boing" is added first.
    app.service<runtime::ApplicationDomain>().addLibrary(runtime::Library::open(std::string(PIVVORA_TEST_DATA) + "/clips/sample"));
    auto& player = story::AudioPlayer::getInstance();
    EXPECT_FALSE(CacheLoader::playAudioFromCachedUrl(""));
    EXPECT_TRUE(CacheLoader::playAudioFromCachedUrl("Boing"));
    // The channel is registered under the sound's own name. An empty or unknown name gives false.
    EXPECT_TRUE(player.getChannel("Boing"));
    EXPECT_FALSE(CacheLoader::playAudioFromCachedUrl("NoSuchSound"));
}

// The last reference may go in the error callback, offline (inside loadUrl)
// and online (from the download's failure).
TEST_F(CacheLoaderTest, ErrorCallbackMayDropTheLastReference) {
    for (bool offline : {true, false}) {
        appState.offlineMode = offline;
        auto loader = CacheLoader::create();
        // Watches the loader without keeping it alive, so the test can tell when it is really
        // gone.
        std::weak_ptr<CacheLoader> watch = loader;
        int failures = 0;
        loader->loadUrl(media("pics/missing.png"), nullptr, [&](const std::string&) {
            ++failures;
            // Drops the test's only reference while the loader's own code is still on the call
            // stack. The loader has to hold itself until the callback returns, and then let go.
            loader.reset();
        });
        ASSERT_TRUE(testsupport::runUntil(app, [&] { app.step(1); return failures > 0; })) << offline;
        // Leaves the loop time to release what the request still held, so the check below sees a
        // loader that is kept alive by mistake.
        settle(50);
        EXPECT_EQ(failures, 1) << offline;
        EXPECT_TRUE(watch.expired()) << offline;
    }
}
