#pragma once
// Services of the other parts of the app that the screen manager reaches,
// answering from plain fields and recording the calls, so a test can put
// the app into any state.
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/controller/StartupServices.h"
#include "core/models/data/ModalParamsDO.h"
#include "core/view/ViewServices.h"
#include "core/view/holders/SpriteHolder.h"
#include "runtime/display/Sprite.h"

namespace test {

struct ViewFakes : core::ViewServices {
    std::vector<std::string> calls;
    // Dialog ids handed to the dialog controller, in order.
    std::vector<std::string> shown;
    std::string storySlugValue, categorySlugValue;
    // Slug to `active`; a slug missing here has no record.
    std::map<std::string, bool> catalogue;
    std::set<std::string> restricted;
    bool savedStories = false;
    bool online = true;
    bool dialogOpen = false;
    bool modalsAvailable = true;
    std::vector<core::StoryControllerArgs> madeEngines;
    runtime::SpritePtr book = runtime::Sprite::create();

    std::string storySlug() override { return storySlugValue; }
    std::string categorySlug() override { return categorySlugValue; }
    std::optional<bool> setStoryBySlug(const std::string& slug) override { return lookup(slug, storySlugValue); }
    std::optional<bool> setCategoryBySlug(const std::string& slug) override { return lookup(slug, categorySlugValue); }
    bool slugCountryRestricted(const std::string& slug) override { return restricted.count(slug) > 0; }
    bool categoryHasSavedStories() override { return savedStories; }
    runtime::DisplayObjectPtr bookViewClip() override { return book; }
    void optimizeBackground(core::CoreDisplayObjectContainerHolder&) override { calls.push_back("optimizeBackground"); }

    std::shared_ptr<core::CoreDisplayObjectContainerHolder> makeModalController() override {
        if (!modalsAvailable) return nullptr;
        calls.push_back("makeModalController");
        return core::SpriteHolder::create();
    }
    void showModal(core::CoreDisplayObjectContainerHolder&, const core::ModalParamsDO& request) override {
        shown.push_back(request.id + (request.clearStack ? " clearStack" : ""));
    }
    void startModalGroup(core::CoreDisplayObjectContainerHolder&, const core::GenericDataEvent&) override {
        calls.push_back("startModalGroup");
    }
    bool modalOpen(core::CoreDisplayObjectContainerHolder&, bool, bool) override { return dialogOpen; }

    runtime::DisplayObjectPtr makeStoryController(const core::StoryControllerArgs& args) override {
        madeEngines.push_back(args);
        return runtime::Sprite::create();
    }
    void resetStoryController(runtime::DisplayObject&) override { calls.push_back("resetStoryController"); }
    bool networkIsOnline() override { return online; }
    void setAnalyticsReferrer(const std::string& referrer) override { calls.push_back("referrer " + referrer); }
    void setSleepKeepAwake() override { calls.push_back("keepAwake"); }
    void setSleepNormal() override { calls.push_back("sleepNormal"); }

private:
    std::optional<bool> lookup(const std::string& slug, std::string& current) {
        auto it = catalogue.find(slug);
        if (it == catalogue.end()) return std::nullopt;
        current = slug;
        return it->second;
    }
};

struct StartupFakes : core::StartupServices {
    bool offline = false;
    bool inOfflineMode() override { return offline; }
};

}  // namespace test
