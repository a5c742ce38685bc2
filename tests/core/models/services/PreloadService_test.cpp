/*
 * Runs the preloader against a scripted web service and a local media host, then checks which
 * requests went out, in what order, and what ended up stored. Each fixture test first writes a
 * cache copy, scripts replies or sets offline mode, then starts the preload and steps the app
 * until the completion event sets a flag. Listeners on the core bus collect progress sums and the
 * request count at the moment onboarding completes, while the servers' handlers collect the
 * requests. Stores, the media index and the preloader's statics are process-wide, so set-up and
 * tear-down clear or replace what one case could leave to the next. The last test needs none of
 * this and checks the media address filter as a plain table.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "core/events/AppEvents.h"
#include "core/events/ProgressBarEvents.h"
#include "core/models/services/CacheDataService.h"
#include "core/settings/UserSettings.h"
#include <optional>
#include "core/models/services/DataCacheStorage.h"
#include "core/models/services/PreloadService.h"
#include "core/models/services/ServiceFixture.h"
#include "core/view/loaders/CacheLoader.h"
#include "runtime/amf/Amf3.h"
#include "runtime/core/Log.h"
#include "runtime/fs/DeviceFolders.h"
#include "runtime/store/SharedObject.h"
#include "story/utils/FileUtils.h"
#include "support/DeviceFoldersUnder.h"
#include "support/TempFolder.h"

using namespace servicetest;
using core::AppEvents;
using core::CacheDataService;
using core::CacheLoader;
using core::DataCacheStorage;
using core::PreloadService;
namespace fs = std::filesystem;

namespace {

void quiet(std::string_view) {}

struct Analytics : testsupport::FakeAnalytics {
    std::vector<std::string>* labels = nullptr;
    // Notes an event by its label. An event with an empty label is taken to be a screen view and
    // noted by its first screen name, such as "screen:app-updater", so its screen must be present
    // and not empty.
    void sendData(const story::AnalyticsEventVO& e) override {
        if (labels) labels->push_back(e.label.empty() ? "screen:" + e.screen->front() : e.label);
    }
};

// Members are copied over the envelope after the status is set, so a "status" among them would
// replace "ok".
Json ok(Json members) {
    Json envelope = {{"status", "ok"}};
    for (auto& [k, v] : members.items()) envelope[k] = v;
    return envelope;
}

// A scripted web service (its replies by operation), a media host that can
// hold one file back, and the app package and cache root in a temporary folder.
class PreloadServiceTest : public ServiceTest {
protected:
    // Declared before folders, so it is destroyed after it: the device folders point into this
    // directory.
    testsupport::TempFolder root;
    std::optional<testsupport::DeviceFoldersUnder> folders;
    testsupport::LocalHttpServer media;
    Analytics reports;
    // A second scope of roles over the one the base fixture holds, needed because the base
    // installs no analytics.
    std::optional<core::FakeRolesScope> analyticsFake;
    // Read by the service's handler without a lock, so a test fills it before it starts the run.
    std::map<std::string, Json> replies;  // by operation
    // Guards mediaRequests, which the media host's handler writes while the test reads it through
    // mediaAsked().
    std::mutex mediaMutex;
    std::vector<std::string> mediaRequests;
    // Atomic because the test clears it while a handler of the media host is looping on it.
    std::atomic<bool> holdSlow{false};
    std::vector<std::string> analytics;
    std::map<int, std::pair<int, int>> stages;  // stage -> total, completed
    // Stays -1 when the onboarding event never fires, which differs from 0, an event that fired
    // before any request.
    int requestsAtOnboardingComplete = -1;
    bool complete = false;

    void SetUp() override {
        // Must come first: it initialises the dispatcher that the listeners below are added to.
        ServiceTest::SetUp();
        reports.labels = &analytics;
        analyticsFake.emplace(core::Roles{.app = &appState, .user = &user, .catalogue = &catalogue, .screen = &screen,
                                          .analytics = &reports});
        // Stores stay open for the process: one opened under another case's
        // folder (its launch count, say) would stand in for this one's.
        runtime::SharedObject::closeAll();
        folders.emplace(root.path());
        // The media index is static state, so entries from an earlier case's folder are dropped
        // before this case looks anything up.
        CacheLoader::resetIndex();
        runtime::setLogSink(&quiet);
        media.server().Get(R"(/media/(.+))", [this](const httplib::Request& req, httplib::Response& res) {
            const std::string what = req.matches[1];
            {
                // The lock ends with this block, before the wait below. A held request is
                // therefore already visible to mediaAsked(), and the test thread can take the lock
                // while the file is held back.
                std::lock_guard lock(mediaMutex);
                mediaRequests.push_back(what);
            }
            // Only names containing "slow" wait here. The loop ends when the test clears holdSlow
            // or when pause() returns false.
            if (what.find("slow") != std::string::npos)
                while (holdSlow && media.pause(5)) {
                }
            // The body is 200 filler bytes, not a real picture; the tests look at which addresses
            // were fetched, not at the image.
            res.set_content(std::string(200, 'm'), "image/png");
        });
        media.start();
        serve([this](const runtime::URLVariables& fields, int, httplib::Response& res) {
            auto it = replies.find(fields.get("method").value_or(""));
            // An operation without a scripted reply still succeeds, with timestamp 10, so a test
            // scripts just the replies it cares about.
            Json envelope = it != replies.end() ? it->second : ok({{"timestamp", 10}});
            // A request with a slug gets its content replaced, even in a scripted reply: help-faqs
            // yields "page help-faqs". That text tells a fresh page from a cached one, which holds
            // "old".
            if (auto slug = fields.get("slug")) envelope["content"] = "page " + *slug;
            res.set_content(Json{{"response", envelope}}.dump(), "application/json");
        });
        core::CoreEventDispatcher::addEventListener(
            core::ProgressBarEvents::UPDATE_PROGRESS, runtime::Listener::function(this, "progress", [this](runtime::Event& e) {
                auto& d = static_cast<core::GenericDataEvent&>(e).data;
                // The first event for a stage creates its entry at zero, so the size of the map is
                // the number of stages that reported progress. Values are added up, since a stage
                // may report in several steps.
                auto& s = stages[d["index"].get<int>()];
                (d["type"] == core::ProgressBarEvents::TOTAL_TYPE ? s.first : s.second) += d["val"].get<int>();
            }));
        // Counting requests inside the listener fixes the point in the sequence at which the event
        // fired; a count taken after the run would include the later pages.
        core::CoreEventDispatcher::addEventListener(
            AppEvents::LOAD_ONBOARDING_COMPLETE,
            runtime::Listener::function(this, "onboarding", [this](runtime::Event&) { requestsAtOnboardingComplete = receivedCount(); }));
        core::CoreEventDispatcher::addEventListener(
            AppEvents::PRELOAD_COMPLETE, runtime::Listener::function(this, "complete", [this](runtime::Event&) { complete = true; }));
    }
    void TearDown() override {
        made.tearDown();
        media.stop();
        CacheDataService::destroyStatic();
        CacheLoader::resetIndex();
        // Reset before the base tear-down resets its own scope, the reverse of the order in which
        // the two were installed.
        analyticsFake.reset();
        runtime::setLogSink(nullptr);
        // Closed while the case's device folders are still in place; the next line takes them
        // away.
        runtime::SharedObject::closeAll();
        folders.reset();
        ServiceTest::TearDown();
    }

    std::string mediaUrl(const std::string& rest) const { return media.url("/media/" + rest); }
    // Writes the cache as AMF bytes at the place the storage itself reports for that copy. Call it
    // before the run starts and after SetUp has put the folders in place, otherwise the path is
    // not inside this case's folder.
    static void put(DataCacheStorage::Copy copy, const Json& cache) {
        auto path = DataCacheStorage::get().file(copy).path();
        fs::create_directories(path.parent_path());
        auto bytes = runtime::amf::encode(cache);
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    }
    // A stored copy of this build holding every data set, each with a timestamp.
    Json fullCache() const {
        Json cache = {{"appVersion", core::AppConfig::APP_VERSION}, {"pveVersion", "4.04.00"}, {"partnerId", 5},
                      {"updatedsince.json", ok({{"timestamp", 900}})},
                      {"getappconfig.json", ok({{"timestamp", 40}})},
                      {"getonboardingconfig.json", ok({{"timestamp", 41}})},
                      {"getcategories.json", ok({{"timestamp", 42}, {"categories", {{"on_book", Json::array()}}}})},
                      {"getstories.json", ok({{"timestamp", 43}, {"stories", Json::array()}})}};
        // Generic pages are stored one record per slug, with the slug in the key, as in
        // "getgenericcontent-help-faqs.json".
        for (const char* slug : {"text-info-v8", "the-pivvora-story", "help-faqs", "privacy-policy", "terms-of-use"})
            cache[std::string("getgenericcontent-") + slug + ".json"] = ok({{"timestamp", 44}, {"content", "old"}});
        return cache;
    }
    // An update reply that sets all six change flags to the same value, "1" for changed or "0" for
    // unchanged. A test that wants a mix overwrites single flags afterwards.
    static Json flags(const char* value) {
        return ok({{"timestamp", 1000},
                   {"genericContentUpdatedTextInfo", value}, {"onboardingConfigUpdated", value}, {"appConfigUpdated", value},
                   {"categoriesUpdated", value}, {"storiesUpdated", value}, {"genericContentUpdated", value}});
    }
    // What the service was asked, as operation[-slug or alias].
    std::vector<std::string> asked() {
        std::vector<std::string> out;
        for (int i = 0; i < receivedCount(); ++i) {
            auto r = receivedAt(i);
            std::string name = r.fields.get("method").value_or("?");
            // The suffix keeps apart calls to one operation: a getonboardingconfig with an alias
            // is listed separately from the plain call before it.
            if (auto s = r.fields.get("slug")) name += "-" + *s;
            if (auto a = r.fields.get("alias")) name += "-" + *a;
            out.push_back(name);
        }
        return out;
    }
    // Returns a copy made under the lock, so the caller can compare it while the host goes on
    // serving.
    std::vector<std::string> mediaAsked() {
        std::lock_guard lock(mediaMutex);
        return mediaRequests;
    }
    // Starts the preload and steps the app until it completes, returning false if waitFor's time
    // limit passes first. The flag is not cleared here, so a second call in the same test would
    // return at once.
    bool run() {
        PreloadService::getInstance().startPreload();
        return waitFor([&] {
            app.step(10);
            return complete;
        });
    }
    // Each stage must complete exactly the amount it announced. With no stages recorded there is
    // nothing to compare, so the first-launch test also checks the stage count.
    void expectBalancedProgress() {
        for (auto& [stage, counts] : stages) EXPECT_EQ(counts.first, counts.second) << "stage " << stage;
    }
};

// The order matters, as the tests compare whole request lists.
const std::vector<std::string> kGenericPages = {"getgenericcontent-the-pivvora-story", "getgenericcontent-help-faqs",
                                                "getgenericcontent-privacy-policy", "getgenericcontent-terms-of-use"};

std::vector<std::string> concat(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

}  // namespace

TEST_F(PreloadServiceTest, FirstLaunchTakesThePackagedCategoriesAndPreloadsNoMedia) {
    core::UserSettings::addAppLaunch();  // the first launch of a fresh install
    ASSERT_EQ(core::UserSettings::appLaunches(), 1);
    Json package = {{"partnerId", 5},
                    {"updatedsince.json", ok({{"timestamp", 900}})},
                    {"getgenericcontent-text-info-v8.json", ok({{"timestamp", 7}})},
                    {"getcategories.json", ok({{"timestamp", 5}, {"categories", {{"on_book", {{{"icon", mediaUrl("c/cat.png")}}}}}}})}};
    put(DataCacheStorage::Copy::Bundle, package);
    // Every flag says changed, yet getcategories is missing from the expected requests: on a first
    // launch the packaged categories are used as they are.
    replies["updatedsince"] = flags("1");
    replies["getstories"] = ok({{"timestamp", 60}, {"stories", {{{"slug", "a"}, {"status", "active"}, {"storyIcon", mediaUrl("i/a.png")}}}}});

    ASSERT_TRUE(run());
    EXPECT_EQ(asked(), concat({"updatedsince", "getgenericcontent-text-info-v8", "getonboardingconfig",
                               "getonboardingconfig-pivvora-gp-qvt-onboarding-config", "getappconfig", "getstories"},
                              kGenericPages));
    // The timestamp sent is the 900 of the packaged update record, not the 1000 of the scripted
    // reply.
    EXPECT_EQ(receivedAt(0).fields.get("timestamp"), "900");
    EXPECT_EQ(requestsAtOnboardingComplete, 5);  // after the app configuration, before the categories row
    // Both the packaged category icon and the active story's icon have addresses the host would
    // serve, so an empty list shows that media was skipped and not merely absent.
    EXPECT_TRUE(mediaAsked().empty());
    EXPECT_TRUE(fs::exists(DataCacheStorage::get().file(DataCacheStorage::Copy::AppStorage).path()));
    EXPECT_TRUE(CacheDataService::preloadComplete());
    EXPECT_FALSE(PreloadService::active());
    EXPECT_FALSE(PreloadService::initialLoad());
    expectBalancedProgress();
    EXPECT_EQ(stages.size(), 6u);
    EXPECT_EQ(analytics, (std::vector<std::string>{"screen:app-updater", "download_start", "download_complete", "download_duration"}));
}

TEST_F(PreloadServiceTest, LaterLaunchWithNothingChangedAsksOnlyForTheGenericPages) {
    Json cache = fullCache();
    // One picture and one clip in the cached onboarding data: the picture is fetched, the .swf is
    // left out.
    cache["getonboardingconfig.json"]["screens"] = {{{"image", mediaUrl("onb/pic.png")}, {"clip", mediaUrl("onb/anim.swf")}}};
    put(DataCacheStorage::Copy::AppStorage, cache);
    replies["updatedsince"] = flags("0");
    // A known starting value, so that the check after the run can see it move forward.
    PreloadService::lastUpdateTime = 1;

    ASSERT_TRUE(run());
    // The text-info page and the four generic pages are asked for even though their flags are "0".
    EXPECT_EQ(asked(), concat({"updatedsince", "getgenericcontent-text-info-v8"}, kGenericPages));
    EXPECT_EQ(mediaAsked(), (std::vector<std::string>{"onb/pic.png"}));
    EXPECT_EQ(requestsAtOnboardingComplete, 2);
    EXPECT_GT(PreloadService::lastUpdateTime, 1);
    EXPECT_TRUE(CacheLoader::isMediaLocal(mediaUrl("onb/pic.png")));
    for (const char* op : {"getappconfig", "getonboardingconfig", "getcategories", "getstories"})
        EXPECT_TRUE(CacheDataService::upToDate(op)) << op;
    // Unlike the four data sets above, generic content does not count as up to date after the run.
    EXPECT_FALSE(CacheDataService::upToDate("getgenericcontent"));
    expectBalancedProgress();
}

// The stories feed names media: active stories' addresses are fetched (a
// spread background as jpg, written back into the stored record); videos,
// title-page art and inactive stories are not.
TEST_F(PreloadServiceTest, ChangedStoriesFetchTheirMediaAfterTheData) {
    put(DataCacheStorage::Copy::AppStorage, fullCache());
    Json changed = flags("0");
    changed["storiesUpdated"] = "1";
    replies["updatedsince"] = changed;
    replies["getstories"] = ok({{"timestamp", 99},
                                {"stories",
                                 {{{"slug", "a"},
                                   {"status", "active"},
                                   {"storyIcon", mediaUrl("icons/a.png")},
                                   {"bg", mediaUrl("category_screen_bg_image/bg.png")},
                                   {"video", mediaUrl("v/movie.mp4")},
                                   {"titleScreenBGImage", {{"url", mediaUrl("t/title.png")}}}},
                                  {{"slug", "b"}, {"status", "inactive"}, {"storyIcon", mediaUrl("icons/b.png")}}}}});

    ASSERT_TRUE(run());
    EXPECT_EQ(asked(), concat({"updatedsince", "getgenericcontent-text-info-v8", "getstories"}, kGenericPages));
    EXPECT_EQ(mediaAsked(), (std::vector<std::string>{"icons/a.png", "category_screen_bg_image/bg.jpg"}));
    auto stored = CacheDataService::getPreloadedData("getstories");
    ASSERT_TRUE(stored);
    // Without this flag the test would pass if story "a" were missing from the stored record,
    // because the loop would check nothing.
    bool found = false;
    for (auto& s : (*stored)["stories"])
        if (s["slug"] == "a") {
            found = true;
            EXPECT_EQ(s["bg"], mediaUrl("category_screen_bg_image/bg.jpg"));
        }
    EXPECT_TRUE(found);
    expectBalancedProgress();
}

TEST_F(PreloadServiceTest, OfflineRunCompletesFromTheCacheWithoutTraffic) {
    Json cache = fullCache();
    // An address that an online run would fetch, so the empty media list below means something.
    cache["getonboardingconfig.json"]["image"] = mediaUrl("onb/pic.png");
    put(DataCacheStorage::Copy::AppStorage, cache);
    appState.offlineMode = true;
    ASSERT_TRUE(run());
    EXPECT_EQ(receivedCount(), 0);
    EXPECT_TRUE(mediaAsked().empty());
    // "old" comes from the stored copy; a page from the service would read "page help-faqs".
    EXPECT_EQ(CacheDataService::getPreloadedData("getgenericcontent", "help-faqs")->at("content"), "old");
}

TEST_F(PreloadServiceTest, FailedUpdateCheckWithNothingStoredEndsAtOnce) {
    appState.offlineMode = true;
    ASSERT_TRUE(run());
    EXPECT_EQ(receivedCount(), 0);
    // The run completes without the onboarding event, and still writes a cache file to app
    // storage.
    EXPECT_EQ(requestsAtOnboardingComplete, -1);
    EXPECT_TRUE(fs::exists(DataCacheStorage::get().file(DataCacheStorage::Copy::AppStorage).path()));
}

TEST_F(PreloadServiceTest, MediaEventsOfOtherLoadersDoNotAdvanceTheRun) {
    Json cache = fullCache();
    cache["getonboardingconfig.json"]["image"] = mediaUrl("onb/slow.png");
    put(DataCacheStorage::Copy::AppStorage, cache);
    replies["updatedsince"] = flags("0");
    holdSlow = true;
    PreloadService::getInstance().startPreload();
    // Waits until the slow picture has been requested, so the run is certainly waiting on its own
    // media when the foreign event arrives.
    ASSERT_TRUE(waitFor([&] {
        app.step(10);
        return !mediaAsked().empty();
    }));
    const int before = receivedCount();
    // The event carries a loader that the preloader did not create; its type is one the preloader
    // listens for, so only the loader reference tells the two apart.
    auto other = CacheLoader::create();
    story::EventRefs refs;
    refs.set("loader", other);
    core::GenericDataEvent foreign(CacheLoader::MEDIA_LOAD_ERROR, {{"error", "a dialog picture failed"}}, std::move(refs));
    core::CoreEventDispatcher::dispatchEvent(foreign);
    // Gives a wrongly advanced run both app steps and real time to send a request before the count
    // is compared.
    for (int i = 0; i < 20; ++i) app.step(10);
    settle(100);
    EXPECT_EQ(receivedCount(), before);
    EXPECT_EQ(requestsAtOnboardingComplete, -1);
    holdSlow = false;
    ASSERT_TRUE(waitFor([&] {
        app.step(10);
        return complete;
    }));
    // Once the held file is released the run goes on with the four generic pages, which account
    // for the 4.
    EXPECT_EQ(receivedCount(), before + 4);
}

TEST_F(PreloadServiceTest, DestroyKeepsTheCacheAndResetsTheClassState) {
    put(DataCacheStorage::Copy::AppStorage, fullCache());
    replies["updatedsince"] = flags("0");
    ASSERT_TRUE(run());
    PreloadService::destroySingleton();
    EXPECT_FALSE(PreloadService::instantiated());
    EXPECT_EQ(PreloadService::lastUpdateTime, 0);
    EXPECT_FALSE(PreloadService::active());
    // The data outlives the preloader: destroying it drops its listeners and static state but not
    // the cached records.
    EXPECT_TRUE(CacheDataService::getPreloadedData("getcategories"));
    EXPECT_FALSE(core::CoreEventDispatcher::hasEventListener(CacheLoader::MEDIA_PRELOADED));
    EXPECT_FALSE(core::CoreEventDispatcher::hasEventListener(CacheLoader::MEDIA_LOAD_ERROR));
}

// Uses no fixture, as the filter is a static call that needs no servers or stored state. An empty
// result means the address is not preloaded.
TEST(PreloadServiceMedia, AddressFilterTable) {
    struct Case {
        const char* url;
        bool excludeClips;
        const char* result;
    };
    const Case cases[] = {
        {"http://h/a/tile.png", false, "http://h/a/tile.png"},
        {"https://h/a/tile.PNG", false, "https://h/a/tile.PNG"},
        {"http://h/category_screen_bg_image/bg.png", false, "http://h/category_screen_bg_image/bg.jpg"},
        {"http://h/home_screen_lff_bg_image/bg.png", false, "http://h/home_screen_lff_bg_image/bg.jpg"},
        {"http://h/home_screen_sff_bg_image/bg.png", false, "http://h/home_screen_sff_bg_image/bg.jpg"},
        {"http://h/a/clip.swf", false, "http://h/a/clip.swf"},
        {"http://h/a/clip.swf", true, ""},
        {"http://h/a/movie.mp4", false, ""},
        {"http://h/a/pack.zip", false, ""},
        {"http://h/a/old.flv", false, ""},
        {"http://h/a/photo.jpeg", false, ""},
        {"ftp://h/a/tile.png", false, ""},
        {"/a/b/tile.png", false, ""},
        {"http://tile.png", false, ""},
        {"plain text", false, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(PreloadService::filterMediaUrl(c.url, c.excludeClips), c.result) << c.url;
}
