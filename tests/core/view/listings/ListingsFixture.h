#pragma once
// A headless app with the interface art, a real catalogue assembled from a
// package data cache (stories, shelves and the slot tables), and the media
// the tiles load waiting in the cache root, so that pages build, load and
// take taps as in the app.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/controller/AppController.h"
#include "core/events/AppEvents.h"
#include "core/events/CoreEventDispatcher.h"
#include "core/events/GenericDataEvent.h"
#include "core/models/services/CacheDataService.h"
#include "core/models/services/PivvoraService.h"
#include "core/view/AnxEventSender.h"
#include "core/AppRoot.h"
#include "core/roles/Analytics.h"
#include "story/events/AnalyticsEventVO.h"
#include "core/view/InterfaceLibrary.h"
#include "core/view/ViewManager.h"
#include "core/view/holders/components/PagesView.h"
#include "core/view/loaders/BGLoaderBase.h"
#include "core/view/loaders/CacheLoader.h"
#include "runtime/core/Application.h"
#include "runtime/core/Log.h"
#include "runtime/display/BitmapData.h"
#include "runtime/display/Stage.h"
#include "runtime/fs/DeviceFolders.h"
#include "story/utils/AnimationPlayer.h"
#include "story/utils/FileUtils.h"
#include "support/DeviceFoldersUnder.h"
#include "support/FakeRoles.h"
#include "support/ListingCatalogue.h"
#include "support/RunLoop.h"
#include "support/TempFolder.h"

namespace listingstest {

using Json = nlohmann::ordered_json;
namespace fs = std::filesystem;

inline void quiet(std::string_view) {}

// Analytics as "action|label|category|screen/parts".
struct Analytics : core::Analytics {
    std::vector<std::string> sent;
    void reportLoggedIn() override {}
    void sendData(const story::AnalyticsEventVO& e) override {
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
        folders.emplace(root.path());
        ownAnalytics = std::make_unique<Analytics>();
        analytics = ownAnalytics.get();
        core::Roles fakes;
        fakes.analytics = analytics;
        // Before anything the test makes: the content index, the class state
        // of the screens and senders and the catalogue all go with it.
        testRoot = std::make_unique<testsupport::TestRoot>(fakes);
        core::CoreEventDispatcher::init();
        core::PivvoraService::setShuffler([](std::vector<std::string>&) {});
        core::InterfaceLibrary::ensureLoaded(app);
        putMedia();
    }
    void TearDown() override {
        // The catalogue, the players and the class state the listings made go
        // with the root.
        testRoot.reset();
        core::PivvoraService::setShuffler(nullptr);
        core::CacheDataService::destroyStatic();
        core::BGLoaderBase::destroy();
        core::CoreEventDispatcher::destroy();
        folders.reset();
        runtime::setLogSink(nullptr);
    }

    fs::path cacheContent() const { return root / "storage" / "Library/Caches/content"; }

    void putMedia() { testsupport::putListingMedia(cacheContent(), root / "iconart"); }
    // The catalogue of `shelves` shelves; shelf "big" holds `bigStories` stories.
    core::PivvoraService& assemble(int shelves, int bigStories = 5) {
        return testsupport::assembleListingCatalogue(shelves, bigStories, MEDIA);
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
    std::optional<testsupport::DeviceFoldersUnder> folders;
    runtime::Application app{{}, std::make_unique<runtime::ManualClock>()};
    testsupport::FakeAppState appState;
    testsupport::FakeUser user;
    core::FakeRolesScope fakes{{.app = &appState, .user = &user}};
    Analytics* analytics = nullptr;
    std::unique_ptr<Analytics> ownAnalytics;
    std::unique_ptr<testsupport::TestRoot> testRoot;
    std::vector<std::string> bus;
};

}  // namespace listingstest
