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
#include "core/view/BookLinks.h"
#include "core/view/InterfaceLibrary.h"
#include "core/view/ViewManager.h"
#include "core/view/loaders/BGLoaderBase.h"
#include "core/view/loaders/BookPagesBgLoader.h"
#include "runtime/core/Application.h"
#include "runtime/display/Bitmap.h"
#include "runtime/display/BitmapData.h"
#include "runtime/display/Stage.h"

namespace test {

struct FakeBookLinks : core::BookLinks {
    std::vector<std::string> sent;  // "action|label|category|screen/parts" or "view|screen"
    std::vector<std::string> calls;
    bool inBar = false, inBillboard = false;
    std::shared_ptr<core::Category> category;
    std::shared_ptr<core::Story> story;
    int storyCount = 0;
    std::string homeUrl = "http://cdn.example/home.png";
    bool special = false;

    void sendAnalytics(const story::AnalyticsEventVO& e) override {
        std::string screen;
        for (const auto& p : e.screen.value_or(std::vector<std::string>{})) screen += (screen.empty() ? "" : "/") + p;
        sent.push_back(e.action.empty() ? "view|" + screen : e.action + "|" + e.label + "|" + e.category + "|" + screen);
    }
    std::vector<std::string> storyScreenParts() override { return {"interactive-story", "lp", "tortoise", "title", ""}; }
    bool swipeWithinCharacterBar(double, double) override { return inBar; }
    bool swipeWithinBillboard(double, double) override { return inBillboard; }
    bool hasCurrentStory() override { return static_cast<bool>(story); }
    std::string currentStoryType() override { return story ? story->storyType : ""; }
    bool selectRelatedStory(const std::string& slug) override {
        calls.push_back("related " + slug);
        return slug != "unknown";
    }
    bool hasCurrentCategory() override { return static_cast<bool>(category); }
    std::string categorySlug() override { return category ? category->slug : ""; }
    std::string categoryType() override { return category ? category->category_type : ""; }
    int categoryStoryCount() override { return storyCount; }
    std::string categoryIconUrl() override { return ""; }
    std::string categoryTitleAudio() override { return "cat-title.mp3"; }
    std::string homeBgUrl() override { return homeUrl; }
    bool specialBundleActive() override { return special; }
    std::shared_ptr<core::Story> currentStory() override { return story; }
    std::shared_ptr<core::Category> currentCategory() override { return category; }
    void stopAllSounds() override { calls.push_back("stopAllSounds"); }
    void playInternalSound(const std::string& n) override { calls.push_back("sound " + n); }
    void playCachedAudio(const std::string& u) override { calls.push_back("audio " + u); }
    void killAnimationMonitors() override { calls.push_back("killMonitors"); }
    void deleteSlugDir(const std::string& s) override { calls.push_back("delete " + s); }
    void setUserCountry(const std::string& c) override { calls.push_back("country " + c); }
};

class BookTest : public ::testing::Test {
protected:
    void SetUp() override {
        core::ViewManager::resetClassState();
        core::CoreEventDispatcher::init();
        core::AnxEventSender::resetClassState();
        auto links = std::make_unique<FakeBookLinks>();
        this->links = links.get();
        core::BookLinks::use(std::move(links));
        auto services = std::make_unique<ViewFakes>();
        fakes = services.get();
        core::ViewServices::use(std::move(services));
        core::InterfaceLibrary::ensureLoaded(app);
        core::BookPagesBgLoader::setImageFetch([this](const std::string& url, core::BookPagesBgLoader::Callback done) {
            fetched.push_back(url);
            pending.emplace_back(url, std::move(done));
        });
    }
    void TearDown() override {
        core::BookPagesBgLoader::setImageFetch(nullptr);
        core::BGLoaderBase::destroy();
        core::BookLinks::use(nullptr);
        core::ViewServices::use(nullptr);
        core::CoreEventDispatcher::destroy();
        core::ViewManager::resetClassState();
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
    FakeBookLinks* links = nullptr;
    ViewFakes* fakes = nullptr;
    std::vector<std::string> fetched;
    std::vector<std::pair<std::string, core::BookPagesBgLoader::Callback>> pending;
    std::vector<std::string> bus;
};

}  // namespace test
