#pragma once
// The parts of the app the screen manager reaches, answering from plain
// fields and recording the calls, so a test can put the app into any state:
// the catalogue, network and tracker roles, a dialog controller made by the
// class lookup and a story engine made by the runtime's class registry.
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/AppRoot.h"
#include "core/models/data/Category.h"
#include "core/models/data/ModalParamsDO.h"
#include "core/models/data/PageInfo.h"
#include "core/models/data/Story.h"
#include "core/roles/Dialogs.h"
#include "core/view/ViewManager.h"
#include "core/view/holders/ClassLookup.h"
#include "core/view/holders/SpriteHolder.h"
#include "runtime/display/Sprite.h"
#include "runtime/loader/ClassRegistry.h"
#include "story/controller/StoryController.h"
#include "support/FakeRoles.h"

namespace test {

struct ViewFakes : testsupport::FakeCatalogue, core::NetworkStatus, core::TrackerHub, core::AppState {
    // The dialog controller registered below goes with the fakes.
    testsupport::AttachedSince registered;

    // A dialog controller that records what it is asked to show.
    struct Dialogs : core::SpriteHolder, core::Dialogs {
        ViewFakes* owner = nullptr;
        void showModal(const std::shared_ptr<core::ModalParamsDO>& request) override {
            owner->shown.push_back(request->id + (request->clearStack ? " clearStack" : ""));
        }
        void startModalGroup(const core::ModalItemList&, int) override { owner->calls.push_back("startModalGroup"); }
        bool modalOpen(bool, bool) const override { return owner->dialogOpen; }
        bool isMessageModalUp() const override { return false; }
        bool isLoaderShowing() const override { return false; }
        std::string getCurrentModalId() const override { return ""; }
    };

    // A category whose `active` is set, not worked out from the catalogue's stories.
    struct FakeCategory : core::Category {
        bool shown = true;
        bool active(const core::Catalogue&) const override { return shown; }
    };

    std::vector<std::string> calls;
    // Dialog ids handed to the dialog controller, in order.
    std::vector<std::string> shown;
    std::string storySlugValue, categorySlugValue;
    // Slug to `active`; a slug missing here has no record.
    std::map<std::string, bool> catalogue;
    bool savedStories = false;
    bool networkOnline = true;
    bool offlineMode = false;
    bool dialogOpen = false;
    bool modalsAvailable = true;
    // The settings of each story engine made, in order.
    std::vector<core::StoryControllerArgs> madeEngines;

    ViewFakes() {
        core::ClassLookup::registerHolder(core::ViewManager::MODAL_CONTROLLER_CLASS,
                                          core::HolderClass(core::ViewManager::MODAL_CONTROLLER_CLASS, [this] {
                                              std::shared_ptr<core::CoreDisplayObjectHolder> made;
                                              if (!modalsAvailable) return made;
                                              calls.push_back("makeModalController");
                                              auto dialogs = std::make_shared<Dialogs>();
                                              dialogs->owner = this;
                                              made = dialogs;
                                              return made;
                                          }));
    }

    // Without the catalogue, an enclosing scope's catalogue answers.
    core::Roles roles(bool withCatalogue = true) {
        core::Roles r;
        if (withCatalogue) r.catalogue = this;
        r.network = this;
        r.app = this;
        r.trackerHub = this;
        return r;
    }

    std::string storySlug() const override { return storySlugValue; }
    std::string categorySlug() const override { return categorySlugValue; }
    std::shared_ptr<core::Story> setStoryBySlug(const std::string& slug) override {
        auto it = catalogue.find(slug);
        if (it == catalogue.end()) return nullptr;
        storySlugValue = slug;
        return std::make_shared<core::Story>(
            core::Story::Json{{"slug", slug}, {"status", it->second ? "active" : "inactive"}});
    }
    std::shared_ptr<core::Category> setCategoryBySlug(const std::string& slug) override {
        auto it = catalogue.find(slug);
        if (it == catalogue.end()) return nullptr;
        categorySlugValue = slug;
        auto category = std::make_shared<FakeCategory>();
        category->slug = slug;
        category->shown = it->second;
        return category;
    }
    bool currentCategoryHasSavedStories() const override { return savedStories; }
    bool online() const override { return networkOnline; }
    void trackAppLaunch() override {}
    bool offline() const override { return offlineMode; }
    bool appIsReady() const override { return true; }
    void startOpenBook() override { calls.push_back("startOpenBook"); }
    void setReferrer(const std::string& referrer) override { calls.push_back("referrer " + referrer); }

private:
    // The real engine, with the settings the screen manager worked out.
    runtime::ClassRegistry::Registration _engine{core::ViewManager::STORY_CONTROLLER_CLASS, [this] {
        madeEngines.push_back(core::ViewManager::storyControllerSettings());
        return runtime::DisplayObjectPtr(story::StoryController::create(core::ViewManager::storyControllerSettings()));
    }};
};

// Installs the fakes as the roles for the life of a test; what the test
// made goes with the root (the screen manager's class state, set by the
// first screen manager or view mode, after what came later).
struct ViewFakesScope {
    explicit ViewFakesScope(bool withCatalogue = true) : scope(fakes.roles(withCatalogue)) {}
    ViewFakes fakes;
    testsupport::TestRoot scope;
};

}  // namespace test
