#pragma once
// A headless app with the interface art loaded, the core bus up and the
// book's links answering from plain fields, so a test can put the book into
// any state and read what it asked for.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "../ViewFakes.h"
#include "core/events/CoreEventDispatcher.h"
#include "core/events/GenericDataEvent.h"
#include "core/models/data/Category.h"
#include "core/models/data/Story.h"
#include "core/view/AnxEventSender.h"
#include "core/models/data/AppBundleDTO.h"
#include "support/FakeRoles.h"
#include "core/view/InterfaceLibrary.h"
#include "core/view/ViewManager.h"
#include "core/view/loaders/BGLoaderBase.h"
#include "core/view/loaders/BookPagesBgLoader.h"
#include "runtime/core/Application.h"
#include "runtime/display/Bitmap.h"
#include "runtime/display/BitmapData.h"
#include "runtime/display/Stage.h"

namespace test {

// The roles the open book asks, answering from plain fields: analytics as
// "action|label|category|screen/parts" (or "view|screen") lines, interface
// sounds and user calls into one list of calls.
struct FakeBookRoles {
    struct Analytics : core::Analytics {
        std::vector<std::string> sent;
        void sendData(const story::AnalyticsEventVO& e) override {
            std::string screen;
            for (const auto& p : e.screen.value_or(std::vector<std::string>{})) screen += (screen.empty() ? "" : "/") + p;
            sent.push_back(e.action.empty() ? "view|" + screen : e.action + "|" + e.label + "|" + e.category + "|" + screen);
        }
        void reportLoggedIn() override {}
    };
    struct Sounds : story::InterfaceSounds {
        std::vector<std::string>& calls;
        explicit Sounds(std::vector<std::string>& c) : calls(c) {}
        void playInterfaceSound(const std::string& n) override { calls.push_back("sound " + n); }
        void stopInterfaceSounds() override { calls.push_back("stopAllSounds"); }
        void mute() override {}
        void unmute() override {}
    };

    Analytics analytics;
    testsupport::FakeCatalogue catalogue;
    testsupport::FakeUser user;
    testsupport::FakePageSwitcher pages;
    std::vector<std::string> calls;
    Sounds sounds{calls};
    std::vector<std::string>& sent = analytics.sent;

    FakeBookRoles() { useBundle("http://cdn.example/home.png", false); }
    // The configuration's home picture and whether its special bundle runs.
    void useBundle(const std::string& homeUrl, bool special) {
        catalogue.bundle.setData({{"default_bundle", {{"assets", {{"home_screen_lff_bg_image", homeUrl}}}}},
                                  {"special_bundle", {{"end_date", special ? 32503680000LL : 0}}}});
    }
    core::Roles roles() {
        core::Roles r;
        r.analytics = &analytics;
        r.catalogue = &catalogue;
        r.user = &user;
        r.pages = &pages;
        r.sounds = &sounds;
        return r;
    }
};

class BookTest : public ::testing::Test {
protected:
    void SetUp() override {
        core::CoreEventDispatcher::init();
        links = std::make_unique<FakeBookRoles>();
        scope = std::make_unique<core::FakeRolesScope>(links->roles());
        // The book's catalogue answers the screen manager too.
        viewFakes = std::make_unique<ViewFakesScope>(false);
        fakes = &viewFakes->fakes;
        core::InterfaceLibrary::ensureLoaded(app);
        core::BookPagesBgLoader::setImageFetch([this](const std::string& url, core::BookPagesBgLoader::Callback done) {
            fetched.push_back(url);
            pending.emplace_back(url, std::move(done));
        });
    }
    void TearDown() override {
        core::BookPagesBgLoader::setImageFetch(nullptr);
        core::BGLoaderBase::destroy();
        viewFakes.reset();
        scope.reset();
        links.reset();
        core::CoreEventDispatcher::destroy();
    }
    // Answers the oldest pending fetch with a picture of that colour, or a failure.
    void answer(std::optional<std::uint32_t> argb) {
        ASSERT_FALSE(pending.empty());
        auto [url, done] = std::move(pending.front());
        pending.erase(pending.begin());
        done(argb ? runtime::BitmapData::create(1200, 700, true, *argb) : nullptr);
    }
    void wait(double seconds) {
        const double end = app.clock().nowMs() + seconds * 1000;
        while (app.clock().nowMs() + 1e-9 < end) app.step(1000.0 / 24);
    }
    // Records every dispatch of the named core-bus events.
    void record(std::initializer_list<const char*> names) {
        for (const char* name : names) {
            core::CoreEventDispatcher::addEventListener(name, runtime::Listener::lambda([this](runtime::Event& e) {
                auto& g = static_cast<core::GenericDataEvent&>(e);
                std::string line = g.type();
                if (g.data.is_object()) {
                    for (auto it = g.data.begin(); it != g.data.end(); ++it)
                        line += " " + it.key() + "=" + (it->is_string() ? it->get<std::string>() : it->dump());
                }
                bus.push_back(line);
            }));
        }
    }

    runtime::Application app{{}, std::make_unique<runtime::ManualClock>()};
    // The senders' shared screen description, the open book and the class
    // state the test sets go when it ends, while the app is still there.
    testsupport::AttachedSince made;
    std::unique_ptr<FakeBookRoles> links;
    std::unique_ptr<core::FakeRolesScope> scope;
    std::unique_ptr<ViewFakesScope> viewFakes;
    ViewFakes* fakes = nullptr;
    std::vector<std::string> fetched;
    std::vector<std::pair<std::string, core::BookPagesBgLoader::Callback>> pending;
    std::vector<std::string> bus;
};

}  // namespace test
