#pragma once
// A headless app with the interface art, a real catalogue assembled from a
// package data cache (stories, shelves and the slot tables), and the media
// the tiles load waiting in the cache root, so that pages build, load and
// take taps as in the app.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/controller/AppController.h"
#include "core/events/AppEvents.h"
#include "core/events/CoreEventDispatcher.h"
#include "core/events/GenericDataEvent.h"
#include "core/models/services/CacheDataService.h"
#include "core/models/services/CatalogueLinks.h"
#include "core/models/services/DataCacheFile.h"
#include "core/models/services/DataCacheStorage.h"
#include "core/models/services/PivvoraService.h"
#include "core/view/AnxEventSender.h"
#include "core/view/BookLinks.h"
#include "core/view/InterfaceLibrary.h"
#include "core/view/ViewManager.h"
#include "core/view/holders/components/PagesView.h"
#include "core/view/loaders/BGLoaderBase.h"
#include "core/view/loaders/CacheLoader.h"
#include "runtime/amf/Amf3.h"
#include "runtime/core/Application.h"
#include "runtime/core/Log.h"
#include "runtime/display/BitmapData.h"
#include "runtime/display/Stage.h"
#include "runtime/fs/DeviceFolders.h"
#include "runtime/image/PNGEncoder.h"
#include "runtime/loader/LibraryPacker.h"
#include "story/utils/AnimationPlayer.h"
#include "story/utils/FileUtils.h"
#include "support/RunLoop.h"
#include "support/TempFolder.h"

namespace listingstest {

using Json = nlohmann::ordered_json;
namespace fs = std::filesystem;

inline void quiet(std::string_view) {}

struct Links : core::CatalogueLinks {
    bool offline = false;
    bool inOfflineMode() override { return offline; }
    bool appIsReady() override { return true; }
    std::string getCountry() override { return "US"; }
};

// Analytics as "action|label|category|screen/parts".
struct Analytics : core::BookLinks {
    std::vector<std::string> sent;
    void sendAnalytics(const story::AnalyticsEventVO& e) override {
        std::string screen;
        for (const auto& p : e.screen.value_or(std::vector<std::string>{})) screen += (screen.empty() ? "" : "/") + p;
        sent.push_back(e.action + "|" + e.label + "|" + e.category + "|" + screen);
    }
};

class ListingsTest : public ::testing::Test {
protected:
    static constexpr const char* MEDIA = "http://media.example/assets";

    void SetUp() override {
        runtime::setLogSink(&quiet);
        runtime::DeviceFolders::setRoots({root / "app", root / "storage", root / "cache", root / "docs", root / "pics"});
        story::FileUtils::reset();
        story::FileUtils::init();
        core::CacheLoader::resetIndex();
        core::CoreEventDispatcher::init();
        core::ViewManager::resetClassState();
        core::PagesView::resetClassState();
        core::AnxEventSender::resetClassState();
        core::AppController::setInOfflineMode(false);
        auto l = std::make_unique<Links>();
        links = l.get();
        core::CatalogueLinks::use(std::move(l));
        auto a = std::make_unique<Analytics>();
        analytics = a.get();
        core::BookLinks::use(std::move(a));
        core::PivvoraService::setShuffler([](std::vector<std::string>&) {});
        core::InterfaceLibrary::ensureLoaded(app);
        putMedia();
    }
    void TearDown() override {
        story::AnimationPlayer::destroySingleton();
        core::PivvoraService::destroySingleton();
        core::PivvoraService::setShuffler(nullptr);
        core::CacheDataService::destroyStatic();
        core::BGLoaderBase::destroy();
        core::BookLinks::use(nullptr);
        core::CatalogueLinks::use(nullptr);
        core::CoreEventDispatcher::destroy();
        core::ViewManager::resetClassState();
        core::PagesView::resetClassState();
        core::AppController::setInOfflineMode(false);
        core::CacheLoader::resetIndex();
        story::FileUtils::reset();
        runtime::DeviceFolders::reset();
        runtime::setLogSink(nullptr);
    }

    fs::path cacheContent() const { return root / "storage" / "Library/Caches/content"; }

    // An icon library with the frame labels the home page plays, and a cover.
    void putMedia() {
        const fs::path art = root / "iconart";
        fs::create_directories(art);
        Json lib = {{"format", "clip-library"}, {"version", 1}, {"main", "Icon"}, {"symbols", {
            {"Dot", {{"type", "shape"}, {"graphics", Json::array({{{"op", "beginFill"}, {"color", "#E4574C"}},
                                                                 {{"op", "drawCircle"}, {"x", 150}, {"y", 120}, {"radius", 100}},
                                                                 {{"op", "endFill"}}})}}},
            {"Icon", {{"type", "clip"}, {"frames", 30},
                      {"labels", Json::array({{{"name", "popup-left"}, {"frame", 1}}, {{"name", "popup-right"}, {"frame", 6}},
                                              {{"name", "idle"}, {"frame", 11}}, {{"name", "loop:idle"}, {"frame", 30}}})},
                      {"actions", Json::array({{{"frame", 1}, {"do", {"stop"}}}})},
                      {"children", Json::array({{{"symbol", "Dot"}}})}}}}}};
        std::ofstream(art / "library.json") << lib.dump();
        fs::create_directories(cacheContent() / "icons");
        fs::create_directories(cacheContent() / "covers");
        runtime::LibraryPacker::pack(art.string(), (cacheContent() / "icons" / "shelf.clip").string());
        std::ofstream(cacheContent() / "covers" / "cover.png", std::ios::binary)
            << runtime::PNGEncoder::encode(*runtime::BitmapData::create(400, 225, false, 0xFF3A8FD6));
        core::CacheLoader::resetIndex();
    }

    static Json story(const std::string& slug, Json modes = Json::array({"0", "2"}), const std::string& type = "interactive-story") {
        return {{"slug", slug}, {"title", "Story " + slug}, {"short_title", slug}, {"status", "active"}, {"modes", modes},
                {"story_type", type}, {"storyIcon", std::string(MEDIA) + "/media/covers/cover.png"}};
    }
    static Json shelf(const std::string& slug, const std::vector<std::string>& stories) {
        return {{"slug", slug}, {"title", "Shelf " + slug}, {"short_title", slug}, {"story_slugs", stories},
                {"category_type", "interests"}, {"category_screen_text_color", "6A3FA0"},
                {"home_screen_category_icon", std::string(MEDIA) + "/media/icons/shelf.clip"},
                {"home_screen_lff_offset_coordinates", "0,0"}};
    }
    // Slot tables with one tile slot per tile for every count, the
    // billboard last on home pages.
    static Json layouts() {
        Json home = Json::object(), category = Json::object();
        for (int n = 1; n <= 7; ++n) {
            Json h = Json::array(), c = Json::array();
            for (int i = 0; i < n; ++i) {
                const Json slot = {{"x", 300 + 150 * i}, {"y", 300}, {"scaleX", 0.5}, {"scaleY", 0.5}};
                h.push_back(slot);
                c.push_back(slot);
            }
            h.push_back({{"billboard", {{"x", 500}, {"y", 450}}}});
            home["numItems_" + std::to_string(n)] = h;
            category["numItems_" + std::to_string(n)] = c;
        }
        return {{"HomePageLayouts", home}, {"HomePageLayouts_small", home}, {"CategoryPageLayouts", category},
                {"CategoryPageLayouts_small", category}};
    }

    // The catalogue of `shelves` shelves; shelf "big" holds `bigStories` stories.
    core::PivvoraService& assemble(int shelves, int bigStories = 5) {
        Json stories = Json::array(), categories = Json::array();
        std::vector<std::string> big;
        for (int i = 0; i < bigStories; ++i) {
            stories.push_back(story("s" + std::to_string(i), i == 1 ? Json::array({"0", "2"}) : Json::array({"0"}),
                                    i == 1 ? "video-song" : "interactive-story"));
            big.push_back("s" + std::to_string(i));
        }
        categories.push_back(shelf("big", big));
        for (int i = 1; i < shelves; ++i) categories.push_back(shelf("shelf" + std::to_string(i), {"s0"}));
        core::CacheDataService::classInit();
        Json copy = {{"getstories.json", {{"status", "ok"}, {"stories", stories}}},
                     {"getcategories.json", {{"status", "ok"}, {"categories", {{"on_book", categories}}}}},
                     {"getappconfig.json",
                      {{"status", "ok"},
                       {"default_bundle", {{"assets", {{"home_screen_lff_bg_image", std::string(MEDIA) + "/home.png"},
                                                       {"home_screen_sff_bg_image", std::string(MEDIA) + "/home.png"}}},
                                           {"layouts", layouts().dump()}}}}}};
        auto path = core::DataCacheStorage::get().file(core::DataCacheStorage::Copy::Bundle).path();
        fs::create_directories(path.parent_path());
        auto bytes = runtime::amf::encode(copy);
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                    static_cast<std::streamsize>(bytes.size()));
        core::DataCacheFile::read();
        auto& service = core::PivvoraService::getInstance();
        service.processPreloadedData();
        return service;
    }
    void saveOnDisk(const std::string& slug) {
        const fs::path dir = story::FileUtils::getStoriesDir().path() / slug;
        fs::create_directories(dir);
        std::ofstream(dir / "storyManifest.json") << "{}";
    }
    void step(double seconds) {
        const double end = app.clock().nowMs() + seconds * 1000;
        while (app.clock().nowMs() + 1e-9 < end) app.step(1000.0 / 24);
    }
    // Until THUMBNAILS_LOADED (clip libraries load on a worker), then `after` seconds.
    bool pageReady(double after = 0.5) {
        bool ready = false;
        auto listener = runtime::Listener::function(this, "ready", [&ready](runtime::Event&) { ready = true; });
        core::CoreEventDispatcher::addEventListener(core::AppEvents::THUMBNAILS_LOADED, listener);
        const bool done = testsupport::runUntil(app, [&] { app.step(1000.0 / 24); return ready; });
        core::CoreEventDispatcher::removeEventListener(core::AppEvents::THUMBNAILS_LOADED, listener);
        step(after);
        return done;
    }
    // Records the named core-bus events with their data.
    void record(std::initializer_list<const char*> names) {
        for (const char* name : names) {
            core::CoreEventDispatcher::addEventListener(name, runtime::Listener::lambda([this](runtime::Event& e) {
                auto& g = static_cast<core::GenericDataEvent&>(e);
                std::string line = g.type();
                if (g.data.is_object())
                    for (auto it = g.data.begin(); it != g.data.end(); ++it)
                        if (it.key() != "id") line += " " + it.key() + "=" + (it->is_string() ? it->get<std::string>() : it->dump());
                bus.push_back(line);
            }));
        }
    }

    testsupport::TempFolder root;
    runtime::Application app{{}, std::make_unique<runtime::ManualClock>()};
    Links* links = nullptr;
    Analytics* analytics = nullptr;
    std::vector<std::string> bus;
};

}  // namespace listingstest
