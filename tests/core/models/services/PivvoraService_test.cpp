/*
 * Checks how the service builds its catalogue of stories, categories and promos from cached JSON,
 * and how saved stories on disk, offline mode and deletions change it. A test edits the fixture's
 * stories and categories, puts any saved story folders in place and then calls assemble, which
 * writes the JSON as the packaged data cache and has the service process it. Later changes are
 * driven by events on the core dispatcher, and two counters record the redraws and the deletions
 * of the current story that the service announces. The service, the cache and the shuffler are
 * static state, so TearDown, or the end of each case in a table, has to clear them.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>

#include <nlohmann/json.hpp>

#include "core/events/AppEvents.h"
#include "core/events/CoreEventDispatcher.h"
#include "core/models/services/CacheDataService.h"
#include "support/DeviceFoldersUnder.h"
#include "support/FakeRoles.h"
#include "support/ListingCatalogue.h"
#include "core/models/services/PivvoraService.h"
#include "core/settings/UserSettings.h"
#include "runtime/amf/Amf3.h"
#include "runtime/core/Log.h"
#include "runtime/fs/DeviceFolders.h"
#include "runtime/store/SharedObject.h"
#include "story/utils/FileUtils.h"
#include "support/TempFolder.h"

namespace {

using core::PivvoraService;
using Json = nlohmann::ordered_json;
namespace fs = std::filesystem;

void quiet(std::string_view) {}


// Builds the smallest record these tests need, an active story with one mode. The members of extra
// are copied in last and replace the defaults, so {"status", "inactive"} gives a withdrawn story.
Json storyEntry(const std::string& slug, const std::string& title, Json extra = Json::object()) {
    Json s = {{"slug", slug}, {"title", title}, {"status", "active"}, {"modes", {"0"}}};
    for (auto& [k, v] : extra.items()) s[k] = v;
    return s;
}

class CatalogueTest : public ::testing::Test {
protected:
    testsupport::TempFolder root;
    std::optional<testsupport::DeviceFoldersUnder> folders;
    testsupport::FakeAppState appState = [] {
        testsupport::FakeAppState a;
        a.ready = false;
        return a;
    }();
    testsupport::FakeUser user;
    // Keeps the addresses of appState and user, so it is declared after them. Tests switch
    // offlineMode or the country on those objects directly.
    testsupport::TestRoot testRoot{{.app = &appState, .user = &user}};
    int displayUpdates = 0;
    int currentDeleted = 0;
    // Tests reach into this list by position: 0 is "a" and 1 is "b". Two titles begin with an
    // article, which the offline order has to ignore.
    Json stories = Json::array({storyEntry("a", "The Zebra"), storyEntry("b", "An Apple"), storyEntry("c", "Cat"),
                                storyEntry("d", "Dog")});
    // cat1 lists its stories in an order unlike that of the story list, and "a" belongs to both
    // cat1 and cat2. The category "empty" names a story that does not exist, and so does the promo
    // "nope"; both are expected to drop out.
    Json categories = {{"on_book",
                        {{{"slug", "cat1"}, {"story_slugs", {"b", "a", "c"}}},
                         {{"slug", "cat2"}, {"story_slugs", {"d", "a"}}},
                         {{"slug", "empty"}, {"story_slugs", {"zz"}}}}},
                       {"in_navbar", {{{"slug", "ch1"}, {"story_slugs", {"c"}}}}},
                       {"promo_board", {{{"slug", "d"}}, {{"slug", "nope"}}, {{"slug", "cat1"}, {"type", "category"}}}}};

    void SetUp() override {
        runtime::setLogSink(&quiet);
        folders.emplace(root.path());
        core::CoreEventDispatcher::init();
        core::CoreEventDispatcher::addEventListener(
            core::AppEvents::UPDATE_DISPLAY, runtime::Listener::function(this, "display", [this](runtime::Event&) {
                ++displayUpdates;
            }));
        core::CoreEventDispatcher::addEventListener(
            "CURRENT_STORY_DELETED",
            runtime::Listener::function(this, "deleted", [this](runtime::Event&) { ++currentDeleted; }));
        // Leaves the order as it is, so that results depending on the shuffle can be predicted.
        PivvoraService::setShuffler([](std::vector<std::string>&) {});
    }
    void TearDown() override {
        testRoot.tearDown();
        // A test may have installed a shuffler that refers to its own local counter, which no
        // longer exists here.
        PivvoraService::setShuffler(nullptr);
        core::CacheDataService::destroyStatic();
        core::CoreEventDispatcher::destroy();
        // The launch counter's store goes with this test's folders.
        runtime::SharedObject::closeAll();
        folders.reset();
        runtime::setLogSink(nullptr);
    }

    fs::path storiesDir() { return story::FileUtils::getStoriesDir().path(); }
    // The manifest is what makes a folder count as a saved story, even with an empty object in it;
    // a folder without one is deleted when the catalogue is assembled. Call this before assemble
    // if the service is to find the story.
    void saveOnDisk(const std::string& slug) {
        fs::create_directories(storiesDir() / slug);
        std::ofstream(storiesDir() / slug / "storyManifest.json") << "{}";
    }
    // Writes stories and categories as they are at the moment of the call, so a test has to change
    // them first.
    void writePackage() {
        testsupport::writePackagedDataCache({{"getstories.json", {{"status", "ok"}, {"stories", stories}}},
                                             {"getcategories.json", {{"status", "ok"}, {"categories", categories}}}});
    }
    // The package copy of the data cache: this launch's cache and the previous one.
    PivvoraService& assemble() {
        // The package has to be on disk before the service is created and reads the cache.
        writePackage();
        auto& service = PivvoraService::getInstance();
        service.processPreloadedData();
        return service;
    }
    // Reduces the list to its slugs, so that one comparison covers both the content and the order.
    static std::vector<std::string> slugs(const std::vector<PivvoraService::StoryPtr>& list) {
        std::vector<std::string> out;
        for (const auto& s : list) out.push_back(s->slug);
        return out;
    }
    // Without a story the event carries no "story" reference at all, which is how the tests send a
    // deletion that names none.
    static void deleteEvent(const char* type, const PivvoraService::StoryPtr& story = nullptr) {
        core::GenericDataEvent event(type);
        if (story) event.refs.set("story", story);
        core::CoreEventDispatcher::dispatchEvent(event);
    }
};

TEST_F(CatalogueTest, AssembledFromTheCache) {
    auto& service = assemble();
    EXPECT_EQ(displayUpdates, 1);
    auto cats = service.categories();
    ASSERT_EQ(cats.size(), 2u);  // "empty" lists no playable story
    EXPECT_EQ(cats[0]->slug, "cat1");
    ASSERT_EQ(service.characters().size(), 1u);
    // Characters come from in_navbar and categories from on_book; the character lookup does not
    // find cat1, though getCategoryBySlug finds ch1 in a later test.
    EXPECT_TRUE(service.getCharacterBySlug("ch1"));
    EXPECT_FALSE(service.getCharacterBySlug("cat1"));
    // A category left without a playable story is dropped from the list but remembered, and its
    // slug is then reported as country restricted.
    EXPECT_TRUE(service.slugCountryRestricted("empty"));
    auto promos = service.getPromos();
    // Three promos are on the board, and "nope" goes because no story matches it.
    ASSERT_EQ(promos.size(), 2u);
    EXPECT_EQ(promos[1].type, "category");
    // The string puts cat1 before d, although the board lists d first.
    EXPECT_EQ(service.promoSlugString(), "cat1,d");
    EXPECT_EQ(displayUpdates, 1);  // reading lists again changed nothing
}

TEST_F(CatalogueTest, OnlineAndOfflineOrders) {
    saveOnDisk("c");
    saveOnDisk("a");
    auto& service = assemble();
    service.setCategoryBySlug("cat1");
    EXPECT_EQ(slugs(service.stories()), (std::vector<std::string>{"b", "a", "c"}));
    EXPECT_EQ(service.savedStoryCount(), 2);
    EXPECT_EQ(displayUpdates, 1);

    appState.offlineMode = true;
    // Changing offlineMode has no effect on the lists by itself here; the service works out the
    // modes again when this event arrives.
    core::CoreEventDispatcher::dispatch("PROCESS_USER_DATA_UPDATE");
    EXPECT_EQ(displayUpdates, 2);
    // Saved first by title without its article ("Cat" < "Zebra"), then the rest in category order.
    EXPECT_EQ(slugs(service.stories()), (std::vector<std::string>{"c", "a", "b"}));
    // "b" is not on disk, so it cannot be opened offline, while the saved "a" keeps full access.
    EXPECT_EQ(service.getStoryBySlug("b")->displayMode, core::ListingData::OFFLINE);
    EXPECT_EQ(service.getStoryBySlug("a")->displayMode, core::ListingData::FULL_ACCESS);
    // One saved story is enough to keep a category open: cat1 has "a" and "c" on disk, and ch1 has
    // "c".
    EXPECT_EQ(service.getCategoryBySlug("cat1")->displayMode, core::ListingData::FULL_ACCESS);
    EXPECT_EQ(service.getCategoryBySlug("ch1")->displayMode, core::ListingData::FULL_ACCESS);
    core::CoreEventDispatcher::dispatch("PROCESS_USER_DATA_UPDATE");
    EXPECT_EQ(displayUpdates, 2);  // no real change, no redraw

    appState.offlineMode = false;
    core::CoreEventDispatcher::dispatch("PROCESS_USER_DATA_UPDATE");
    EXPECT_EQ(displayUpdates, 3);
    EXPECT_EQ(service.getStoryBySlug("b")->displayMode, core::ListingData::FULL_ACCESS);
}

TEST_F(CatalogueTest, SetStoryBySlugSwitchesCategory) {
    auto& service = assemble();
    service.setCategoryBySlug("cat1");
    ASSERT_TRUE(service.setStoryBySlug("a"));
    EXPECT_EQ(service.categorySlug(), "cat1");  // cat1 lists it: stays
    ASSERT_TRUE(service.setStoryBySlug("d"));
    // "d" is not in cat1, so the category moves to cat2, which lists it.
    EXPECT_EQ(service.categorySlug(), "cat2");
    // An unknown slug clears the current story but leaves the category where it was.
    EXPECT_FALSE(service.setStoryBySlug("unknown"));
    EXPECT_EQ(service.storySlug(), "");
    EXPECT_EQ(service.categorySlug(), "cat2");
}

TEST_F(CatalogueTest, RelatedStoryRotation) {
    stories = Json::array();
    for (int i = 0; i < 10; ++i) stories.push_back(storyEntry("s" + std::to_string(i), "T"));
    int shuffles = 0;
    // Counts the calls without reordering anything, so the expected slugs stay those of the
    // original list.
    PivvoraService::setShuffler([&](std::vector<std::string>&) { ++shuffles; });
    auto& service = assemble();
    // Assembling may shuffle too, so the count starts afresh here.
    shuffles = 0;
    // The position carries over between calls. It moves on before it takes a story, so the first
    // call starts at s1 and gives s1, s2, s3. The second goes on from s4, passes over s5, the
    // story asked about, and gives s4, s6, s7.
    EXPECT_EQ(service.getRandomRelatedStorySlugs("x"), (std::vector<std::string>{"s1", "s2", "s3"}));
    EXPECT_EQ(service.getRandomRelatedStorySlugs("s5"), (std::vector<std::string>{"s4", "s6", "s7"}));
    EXPECT_EQ(shuffles, 0);
    service.getRandomRelatedStorySlugs("x");  // 8, 9, 0: past the end
    EXPECT_EQ(shuffles, 1);
}

TEST_F(CatalogueTest, RelatedStoriesSkipSavedAndUnplayableAndReshuffle) {
    stories = Json::array({storyEntry("a", "A"), storyEntry("b", "B"), storyEntry("c", "C"),
                           storyEntry("r", "R", {{"country_restrictions", {{"black_list", {"US"}}}}}),
                           storyEntry("e", "E")});
    saveOnDisk("c");
    int shuffles = 0;
    PivvoraService::setShuffler([&](std::vector<std::string>&) { ++shuffles; });
    auto& service = assemble();
    shuffles = 0;
    auto taken = service.getRandomRelatedStorySlugs("a");
    // Of five stories, "a" is the one asked about, "c" is saved and "r" is restricted. Only two
    // remain, so the result is shorter than the usual three instead of repeating a story.
    EXPECT_EQ(taken, (std::vector<std::string>{"b", "e"}));
    EXPECT_EQ(shuffles, 1);
}

TEST_F(CatalogueTest, SavedStoriesFoundCleanedAndRecordWritten) {
    saveOnDisk("a");
    // Neither folder has a manifest, and together with the stray file below they are expected to
    // be gone once the catalogue is assembled.
    fs::create_directories(storiesDir() / "partial");
    fs::create_directories(storiesDir() / ".hidden");
    std::ofstream(storiesDir() / "stray.txt") << "x";
    auto& service = assemble();
    EXPECT_TRUE(fs::exists(storiesDir() / "a"));
    EXPECT_FALSE(fs::exists(storiesDir() / "partial"));
    EXPECT_FALSE(fs::exists(storiesDir() / ".hidden"));
    EXPECT_FALSE(fs::exists(storiesDir() / "stray.txt"));
    // The record file was built from the previous catalogue and reads back as the same story.
    auto file = storiesDir() / "a" / "story_data.bin";
    ASSERT_TRUE(fs::exists(file));
    std::ifstream in(file, std::ios::binary);
    // The extra parentheses around the first argument keep this from being read as a function
    // declaration.
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
    Json record = runtime::amf::decode(bytes);
    EXPECT_EQ(record["slug"], "a");
    EXPECT_EQ(record["title"], "The Zebra");
    // The record names each on_book category that lists the story, and both cat1 and cat2 do.
    EXPECT_EQ(record["categories"], Json::array({"cat1", "cat2"}));
    ASSERT_EQ(service.savedStories().size(), 1u);
    EXPECT_TRUE(service.getStoryBySlug("a")->saved);
}

// A reply of this run, put in the cache as the preload puts it.
struct CacheAccess : core::CacheDataService {
    using core::CacheDataService::addToDataCache;
};

// On the first launch the packaged stories stand, each still active one with
// the record the service sent this run (its addresses those of the service
// answering now); one it no longer offers goes, one it adds waits.
TEST_F(CatalogueTest, FirstLaunchKeepsThePackagedStoriesWithTheirFreshRecords) {
    // Sets the launch count to 1, the state under which the packaged stories are expected to
    // stand; it has to happen before the service processes its data.
    core::UserSettings::addAppLaunch();
    ASSERT_EQ(core::UserSettings::appLaunches(), 1);
    // The package and the reply below give the same picture different addresses, so the result
    // shows which record was used.
    stories[0]["titleScreenBGImage"] = {{"url", "https://package:8443/a-title.png"}, {"file_size", 5}};
    writePackage();
    // This run's reply: "a" moved to the live service, "b" withdrawn, "e" new.
    Json fresh = Json::array({storyEntry("a", "The Zebra Again",
                                         {{"titleScreenBGImage", {{"url", "https://live:4000/a-title.png"}, {"file_size", 9}}}}),
                              storyEntry("b", "An Apple", {{"status", "inactive"}}), storyEntry("c", "Cat"),
                              storyEntry("d", "Dog"), storyEntry("e", "Eel")});
    // The steps of assemble are written out in this test because the reply has to be in the cache
    // before the service is created.
    CacheAccess::addToDataCache({{"getstories.json", {{"status", "ok"}, {"stories", fresh}}}});
    auto& service = PivvoraService::getInstance();
    service.processPreloadedData();
    auto a = service.getStoryBySlug("a");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->title, "The Zebra Again");
    EXPECT_EQ(a->coverBackgroundUrl(), "https://live:4000/a-title.png");
    // "b" is in the package but inactive in the reply, and the withdrawal wins even on a first
    // launch.
    EXPECT_FALSE(service.getStoryBySlug("b"));
    EXPECT_TRUE(service.getStoryBySlug("c")->active());
    // "e" is in the reply but not in the package, so this launch does not list it.
    EXPECT_FALSE(service.getStoryBySlug("e"));
}

TEST_F(CatalogueTest, RecordFileRoundTrip) {
    stories[1]["moreInfo"] = {{"storyDescription", "old"}, {"credits", {"x"}}};
    auto& service = assemble();
    // saveStoryData takes no argument and works on the current story, so "b" is selected first,
    // and its folder is created before the record is written.
    service.setStoryBySlug("b");
    saveOnDisk("b");
    service.saveStoryData();
    // Drops the loaded catalogue, so that the next service has to read the record back from disk.
    PivvoraService::destroySingleton();
    // The catalogue now says "new" and the record on disk says "old", so the text that comes back
    // shows its source.
    stories[1]["moreInfo"]["storyDescription"] = "new";
    appState.offlineMode = true;
    auto& again = assemble();
    auto kept = again.savedStoryData("b");
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->moreInfo.storyDescription, "old");
    again.setStoryBySlug("b");
    EXPECT_EQ(again.getStorySyncSaved()->moreInfo.storyDescription, "old");
}

// A saved story goes only when the catalogue itself withdraws it.
TEST_F(CatalogueTest, SavedStoryKeptOrDeletedTable) {
    // onDisk tells whether the story's folder survives the assembly, and listed whether the
    // catalogue still offers the story; a story may be kept on disk without being listed.
    struct Case {
        const char* name;
        std::function<void(Json&, testsupport::FakeUser&)> change;
        bool onDisk;
        bool listed;
    };
    // The folder goes only when the story is inactive without keep_if_saved, or barred in a
    // country that is known. With the country unknown, or the story absent from the reply, the
    // folder stays but the story is not listed, so a short or empty reply costs the user no
    // download.
    const std::vector<Case> cases = {
        {"withdrawn", [](Json& s, testsupport::FakeUser&) { s[0]["status"] = "inactive"; }, false, false},
        {"withdrawn but kept", [](Json& s, testsupport::FakeUser&) {
             s[0]["status"] = "inactive";
             s[0]["keep_if_saved"] = "1";
         }, true, true},
        {"restricted in a known country", [](Json& s, testsupport::FakeUser&) {
             s[0]["country_restrictions"] = {{"black_list", {"US"}}};
         }, false, false},
        {"restricted, country unknown", [](Json& s, testsupport::FakeUser& l) {
             s[0]["country_restrictions"] = {{"white_list", {"US"}}};
             l.country = "";
         }, true, false},
        {"missing from the reply", [](Json& s, testsupport::FakeUser&) { s.erase(0); }, true, false},
        {"empty reply", [](Json& s, testsupport::FakeUser&) { s = Json::array(); }, true, false},
    };
    // Each change edits the fixture's own list, so every case starts again from this copy.
    const Json original = stories;
    for (const auto& c : cases) {
        {
            // Each case assembles a catalogue of its own.
            testsupport::AttachedSince eachCase;
            saveOnDisk("a");
            stories = original;
            // Set for each case, because one of them clears the country.
            user.country = "US";
            c.change(stories, user);
            auto& service = assemble();
            EXPECT_EQ(fs::exists(storiesDir() / "a"), c.onDisk) << c.name;
            EXPECT_EQ(static_cast<bool>(service.getStoryBySlug("a")), c.listed) << c.name;
            // Guards the lines below: a story that is not listed comes back as a null pointer.
            if (c.listed) {
                EXPECT_TRUE(service.getStoryBySlug("a")->saved) << c.name;
                service.setCategoryBySlug("cat1");
                EXPECT_EQ(slugs(service.stories()).size(), 3u) << c.name;
            }
        }
        // Runs after the inner scope has ended the service, so the next case loads the package it
        // writes and not the data cached by this one.
        core::CacheDataService::destroyStatic();
        // In several cases the folder survives, and it must not pass into the next one.
        fs::remove_all(storiesDir() / "a");
    }
}

TEST_F(CatalogueTest, DeletingTheCurrentSavedStoryAnnouncesOnce) {
    saveOnDisk("a");
    saveOnDisk("b");
    auto& service = assemble();
    service.setStoryBySlug("a");
    // "b" is saved but not current, so its deletion is not announced.
    deleteEvent(core::AppEvents::STORY_DELETED, service.getStoryBySlug("b"));
    EXPECT_EQ(currentDeleted, 0);
    deleteEvent(core::AppEvents::STORY_DELETED, service.getStoryBySlug("a"));
    EXPECT_EQ(currentDeleted, 1);
    EXPECT_TRUE(service.updatePending());
    EXPECT_EQ(service.savedStoryCount(), 0);
    // "a" is still the current story but no longer saved, so deleting all stories does not
    // announce it a second time.
    deleteEvent(core::AppEvents::STORIES_DELETED);
    EXPECT_EQ(currentDeleted, 1);
}

// Both deletion events clear the saved marks of the story, its categories
// and the count; only a deleted current saved story is announced.
TEST_F(CatalogueTest, DeletionEventsTable) {
    struct Case {
        const char* name;
        const char* event;
        const char* deleted;  // the event's story, or nullptr
        const char* current;
        int announced;
        int savedLeft;
    };
    // Two stories, "a" and "b", are saved at the start of each case. Deleting "b" while "a" is
    // current announces nothing and leaves 1; deleting "a" announces once and leaves 1. An event
    // for a single story that names none changes nothing and leaves 2.
    const Case cases[] = {
        {"all, current saved", core::AppEvents::STORIES_DELETED, nullptr, "a", 1, 0},
        {"all, current not saved", core::AppEvents::STORIES_DELETED, nullptr, "c", 0, 0},
        {"one, another story", core::AppEvents::STORY_DELETED, "b", "a", 0, 1},
        {"one, the current story", core::AppEvents::STORY_DELETED, "a", "a", 1, 1},
        {"one, without a story", core::AppEvents::STORY_DELETED, nullptr, "a", 0, 2},
    };
    for (const auto& c : cases) {
        {
            // Each case assembles a catalogue of its own.
            testsupport::AttachedSince eachCase;
            saveOnDisk("a");
            saveOnDisk("b");
            currentDeleted = 0;
            auto& service = assemble();
            ASSERT_EQ(service.savedStoryCount(), 2) << c.name;
            // For "c" the current story is not a saved one, which is why deleting everything in
            // that case announces nothing.
            service.setStoryBySlug(c.current);
            deleteEvent(c.event, c.deleted ? service.getStoryBySlug(c.deleted) : nullptr);
            EXPECT_EQ(currentDeleted, c.announced) << c.name;
            EXPECT_EQ(service.savedStoryCount(), c.savedLeft) << c.name;
            if (c.deleted) {
                EXPECT_FALSE(service.getStoryBySlug(c.deleted)->saved) << c.name;
                // The total can stand in for the category's own count because cat1 lists both "a"
                // and "b".
                EXPECT_EQ(service.getCategoryBySlug("cat1")->savedStoryCount(), c.savedLeft) << c.name;
            }
            if (c.savedLeft == 0) {
                EXPECT_FALSE(service.getStoryBySlug("a")->saved) << c.name;
                // cat2 lists "a" and "d", and only "a" was saved, so its count has to fall to zero
                // as well.
                EXPECT_EQ(service.getCategoryBySlug("cat2")->savedStoryCount(), 0) << c.name;
            }
        }
        core::CacheDataService::destroyStatic();
        // Clears the saved folders and recreates the directory, so that each case again starts
        // with exactly the two stories it saves.
        fs::remove_all(storiesDir());
        fs::create_directories(storiesDir());
    }
}

}  // namespace
