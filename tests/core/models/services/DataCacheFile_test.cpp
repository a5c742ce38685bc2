/*
 * Checks which data cache file fills CacheDataService at launch and what a run writes back. The
 * tests put AMF-encoded copies into a storage folder and a package folder under a temporary root,
 * call DataCacheFile::read, and tell from the entry's "from" mark which copy was taken. The stored
 * copy is used if its stamps and bytes pass; otherwise the package copy is. Folder roots, event
 * dispatcher, log sink and cache are shared by the whole process, so SetUp installs them and
 * TearDown takes down the sink, the cache and the dispatcher.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "core/events/CoreEventDispatcher.h"
#include "core/events/ModalEvents.h"
#include "core/models/services/CacheDataService.h"
#include "core/models/services/DataCacheFile.h"
#include "core/models/services/DataCacheStorage.h"
#include "core/view/loaders/CacheLoader.h"
#include "runtime/amf/Amf3.h"
#include "runtime/core/Log.h"
#include "runtime/fs/DeviceFolders.h"
#include "story/utils/FileUtils.h"
#include "support/AttachedSince.h"
#include "support/TempFolder.h"

using core::CacheDataService;
using core::DataCacheFile;
using core::DataCacheStorage;
using Json = nlohmann::ordered_json;

namespace {

// Never instantiated: it only opens up two functions of the base class that are called without an
// object.
class ProbeCache : public CacheDataService {
public:
    using CacheDataService::dataCache;
    using CacheDataService::getPrevCachedData;
};

// A log sink that drops its text, so the many refused copies do not fill the test output.
void quiet(std::string_view) {}

// Real folders: the app package and the storage folder under a temporary root.
class DataCacheFileTest : public ::testing::Test {
protected:
    // Declared first and therefore destroyed last, after the objects that were made for paths
    // inside it.
    testsupport::TempFolder root;
    // The device folders and the roots read from them go with the test.
    testsupport::AttachedSince made;
    // The data of each SHOW_MODAL event, so an empty list means that the user was shown nothing.
    std::vector<Json> dialogs;

    void SetUp() override {
        runtime::DeviceFolders::setRoots({root / "app", root / "storage", root / "cache", root / "docs", root / "pics"});
        // The dispatcher has to be set up before a listener can be added to it.
        core::CoreEventDispatcher::init();
        core::CoreEventDispatcher::addEventListener(
            core::ModalEvents::SHOW_MODAL, runtime::Listener::function(this, "dialogs", [this](runtime::Event& e) {
                // The cast is not checked at run time, so it relies on SHOW_MODAL being sent as a
                // GenericDataEvent.
                dialogs.push_back(static_cast<core::GenericDataEvent&>(e).data);
            }));
        CacheDataService::classInit();
        runtime::setLogSink(&quiet);
    }
    void TearDown() override {
        runtime::setLogSink(nullptr);
        CacheDataService::destroyStatic();
        // The listener holds this, so the dispatcher is taken down here, before the fixture object
        // goes.
        core::CoreEventDispatcher::destroy();
    }

    // Returns the bytes as a string so that cases can damage them simply, by cutting with substr
    // or by adding a character.
    static std::string amf(const Json& value) {
        auto bytes = runtime::amf::encode(value);
        return std::string(bytes.begin(), bytes.end());
    }
    // Creates missing folders and overwrites an earlier copy. Binary mode keeps the bytes
    // unchanged, and the temporary stream is closed at the end of its statement, so a read that
    // follows sees the whole file.
    void put(DataCacheStorage::Copy copy, const std::string& bytes) {
        auto path = DataCacheStorage::get().file(copy).path();
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
    }
    // Builds a cache with one entry marked with its origin. The stamps lie beside the entry at the
    // top level, as they do in a real file.
    static Json copyOf(const char* from, Json stamps) {
        Json c = {{"getcategories.json", {{"status", "ok"}, {"timestamp", 3}, {"from", from}}}};
        for (auto& [k, v] : stamps.items()) c[k] = v;
        return c;
    }
    // Which copy filled the cache: "stored", "package" or "" for none.
    static std::string used() {
        auto entry = CacheDataService::getPreloadedData("getcategories");
        return entry ? (*entry)["from"].get<std::string>() : "";
    }
};

}  // namespace

// Both copies have the same path below their root, so only the root tells the stored file from the
// packaged one.
TEST_F(DataCacheFileTest, FilesLiveUnderContentDataOfBothCacheRoots) {
    EXPECT_EQ(DataCacheStorage::get().file(DataCacheStorage::Copy::AppStorage).path(),
              root / "storage" / "Library/Caches/content/data/datacache.bin");
    EXPECT_EQ(DataCacheStorage::get().file(DataCacheStorage::Copy::Bundle).path(),
              root / "app" / "Library/Caches/content/data/datacache.bin");
}

// Which stored copy is accepted; a refused one gives way to the package copy.
TEST_F(DataCacheFileTest, StoredCopyAcceptAndRejectTable) {
    struct Case {
        const char* name;
        std::optional<Json> stamps;  // nullopt: the bytes below
        std::string bytes;
        const char* expected;
    };
    const Json partner = 5;
    // This build is 4.4 with engine 4.04.00. Releases 4.3 and 5.0 are refused while patch 4.4.1
    // passes, and engine 4.03.00 is refused while the newer 4.04.01 passes. Both version stamps
    // have to be there. The bytes must be exactly one object: a cut file, an array, or one extra
    // byte after a good object is refused.
    const std::vector<Case> cases = {
        {"same build", Json{{"appVersion", "4.4"}, {"pveVersion", "4.04.00"}, {"partnerId", partner}}, "", "stored"},
        {"older release", Json{{"appVersion", "4.3"}, {"pveVersion", "4.04.00"}}, "", "package"},
        {"newer release", Json{{"appVersion", "5.0"}, {"pveVersion", "4.04.00"}}, "", "package"},
        {"later patch", Json{{"appVersion", "4.4.1"}, {"pveVersion", "4.04.00"}, {"partnerId", partner}}, "", "stored"},
        {"older engine", Json{{"appVersion", "4.4"}, {"pveVersion", "4.03.00"}}, "", "package"},
        {"newer engine", Json{{"appVersion", "4.4"}, {"pveVersion", "4.04.01"}, {"partnerId", partner}}, "", "stored"},
        {"no engine version", Json{{"appVersion", "4.4"}}, "", "package"},
        {"empty app version", Json{{"appVersion", ""}, {"pveVersion", "4.04.00"}}, "", "package"},
        {"no stamps", Json::object(), "", "package"},
        {"truncated", std::nullopt, amf(copyOf("stored", {{"appVersion", "4.4"}, {"pveVersion", "4.04.00"}})).substr(0, 30), "package"},
        {"not AMF", std::nullopt, "{\"appVersion\":\"4.4\"}", "package"},
        {"no object", std::nullopt, amf(Json::array({1, 2})), "package"},
        {"bytes after the object", std::nullopt, amf(Json{{"appVersion", "4.4"}, {"pveVersion", "4.04.00"}}) + "x", "package"},
        {"empty file", std::nullopt, "", "package"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this, an entry read in the case before could make used() report a copy that was
        // not loaded now.
        CacheDataService::classInit();
        std::string bytes = c.stamps ? amf(copyOf("stored", *c.stamps)) : c.bytes;
        put(DataCacheStorage::Copy::AppStorage, bytes);
        // The package copy is stamped 1.0 and has no engine version, yet it is accepted: the
        // version rules apply only to the stored copy. Partner 5 matches the build.
        put(DataCacheStorage::Copy::Bundle, amf(copyOf("package", {{"appVersion", "1.0"}, {"partnerId", 5}})));
        DataCacheFile::read();
        EXPECT_EQ(used(), c.expected);
    }
}

TEST_F(DataCacheFileTest, PackageCopyWithAnotherPartnerIsUsedAndRaisesTheDialog) {
    // The wrong partner does not stop the package copy from being used, as there is nothing
    // further to fall back on; it is only reported.
    put(DataCacheStorage::Copy::Bundle, amf(copyOf("package", {{"appVersion", "4.4"}, {"partnerId", 0}})));
    DataCacheFile::read();
    EXPECT_EQ(used(), "package");
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0], (Json{{"id", "ERROR_MISC_ID"},
                                {"message", "ERROR: Bundle created with incorrect partnerID: 0 while code was compiled with 5"}}));
}

TEST_F(DataCacheFileTest, PartnerIdComparesLoosely) {
    // The partner is stored as the text "5" and still equals the number 5 of the build.
    put(DataCacheStorage::Copy::AppStorage, amf(copyOf("stored", {{"appVersion", "4.4"}, {"pveVersion", "4.04.00"}, {"partnerId", "5"}})));
    DataCacheFile::read();
    EXPECT_EQ(used(), "stored");
    EXPECT_TRUE(dialogs.empty());
}

TEST_F(DataCacheFileTest, NoCopyAtAllLeavesTheCacheEmpty) {
    // Neither file exists. That is not an error for the user: the cache stays empty and no dialog
    // is raised.
    DataCacheFile::read();
    EXPECT_TRUE(CacheDataService::getPreloadedData("getcategories") == nullptr);
    EXPECT_TRUE(dialogs.empty());
}

TEST_F(DataCacheFileTest, RefusedStoredCopyWithoutAPackageCopyIsThePreviousCache) {
    // The file is intact but from release 4.3. With no package copy to take over, its entries stay
    // out of the live cache and remain reachable only through getPrevCachedData.
    put(DataCacheStorage::Copy::AppStorage, amf(copyOf("stored", {{"appVersion", "4.3"}, {"pveVersion", "4.04.00"}})));
    DataCacheFile::read();
    EXPECT_EQ(used(), "");
    auto prev = ProbeCache::getPrevCachedData("getcategories");
    ASSERT_TRUE(prev);
    EXPECT_EQ((*prev)["from"], "stored");
}

// A run's file holds the entries and this build's stamps, and the next
// launch of the same build accepts it.
TEST_F(DataCacheFileTest, WrittenFileIsStampedAndReadBackByTheNextLaunch) {
    // The package copy has no version stamps, so the ones found in the written file can only have
    // come from write.
    put(DataCacheStorage::Copy::Bundle, amf(copyOf("package", {{"partnerId", 5}})));
    DataCacheFile::read();
    (*CacheDataService::getPreloadedData("getcategories"))["from"] = "run";  // a caller's change is the cache's
    DataCacheFile::write();

    // The load takes a size limit and gives an optional, so the result is checked before it is
    // decoded.
    auto bytes = DataCacheStorage::get().load(DataCacheStorage::Copy::AppStorage, DataCacheFile::MAX_FILE_BYTES);
    ASSERT_TRUE(bytes);
    std::string problem;
    auto written = DataCacheFile::decode(*bytes, problem);
    ASSERT_TRUE(written) << problem;
    EXPECT_EQ((*written)["appVersion"], "4.4");
    EXPECT_EQ((*written)["pveVersion"], "4.04.00");
    EXPECT_EQ((*written)["partnerId"], 5);
    // An empty reason means that the copy is accepted.
    EXPECT_EQ(DataCacheFile::rejectionReason(*written), "");

    // Stands for a new launch by emptying the cache. The value "run" can then come only from the
    // stored file, since the package copy still says "package".
    CacheDataService::classInit();
    DataCacheFile::read();
    EXPECT_EQ(used(), "run");
    // The stamps are kept in the cache map next to the entries, under their own names.
    EXPECT_EQ(*ProbeCache::dataCache().at("appVersion"), "4.4");
}

// The app package's own copy (a fixture folder standing for assets/) fills
// the cache whenever the stored copy is missing, damaged or of another build.
TEST_F(DataCacheFileTest, PackageFixtureStandsInForTheStoredCopy) {
    runtime::DeviceFolders::setRoots({std::filesystem::path(PIVVORA_TEST_DATA) / "package", root / "storage", root / "cache",
                                      root / "docs", root / "pics"});
    // Both resets follow the change of roots, so that nothing found under the folders of SetUp is
    // used again.
    story::FileUtils::reset();
    core::CacheLoader::resetIndex();
    struct Case {
        const char* name;
        std::optional<std::string> stored;  // nullopt: no stored copy
        bool packageUsed;
    };
    const std::vector<Case> cases = {
        {"missing", std::nullopt, true},
        {"damaged", std::string("\x0a\x0b\x01\x07" "ab"), true},
        {"older release", amf(copyOf("stored", {{"appVersion", "4.3"}, {"pveVersion", "4.04.00"}})), true},
        {"this build", amf(copyOf("stored", {{"appVersion", "4.4"}, {"pveVersion", "4.04.00"}, {"partnerId", 5}})), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CacheDataService::classInit();
        dialogs.clear();
        // Removes the stored copy of the case before, so that "missing" really means no file. put
        // creates the folder again when a case needs it.
        std::filesystem::remove_all(root / "storage");
        if (c.stored) put(DataCacheStorage::Copy::AppStorage, *c.stored);
        DataCacheFile::read();
        // The welcome text exists only in the package copy, so its absence in the last case shows
        // that the two copies are never mixed.
        auto welcome = CacheDataService::getPreloadedData("getgenericcontent", "text-info-v8");
        auto stories = CacheDataService::getPreloadedData("getstories");
        if (c.packageUsed) {
            ASSERT_TRUE(welcome);
            EXPECT_EQ((*welcome)["content"]["welcome"]["title"], "Hello");
            ASSERT_TRUE(stories);
            EXPECT_EQ((*stories)["stories"].size(), 2u);
            EXPECT_EQ(CacheDataService::getPreloadedData("getcategories")->at("timestamp"), 7);
        } else {
            EXPECT_EQ(used(), "stored");
            EXPECT_FALSE(welcome);
        }
        // Falling back to the package copy is silent, whatever was wrong with the stored one.
        EXPECT_TRUE(dialogs.empty());
    }
}
