/*
 * Runs a ManageStoriesPanel over real files in a temporary folder and compares four things: the
 * panel's item list, its rows, the story folders on disk and the events it sends. The fixture
 * writes three story folders and a data cache file, starts the dispatcher, hooks up a recorder and
 * builds the panel last. A test remembers a story with pressDelete(), then dispatches the
 * confirmation, and only that confirmation deletes. Teardown destroys the panel while the
 * dispatcher still exists.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>

#include "core/events/AppEvents.h"
#include "core/events/CoreEventDispatcher.h"
#include "core/events/GenericDataEvent.h"
#include "core/events/ModalEvents.h"
#include "core/utils/HtmlTextUtil.h"
#include "core/view/holders/modals/ManageStoriesPanel.h"
#include "runtime/core/Application.h"
#include "runtime/core/Clock.h"
#include "runtime/display/Stage.h"
#include "runtime/fs/DeviceFolders.h"
#include "story/utils/FileUtils.h"
#include "story/utils/SystemUtils.h"
#include "support/DeviceFoldersUnder.h"
#include "support/FakeRoles.h"
#include "support/TempFolder.h"

namespace {

namespace fs = std::filesystem;
using core::CoreEventDispatcher;
using core::ListingsItemBase;
using core::ManageStoriesPanel;

// A row clip without art: the panel still stacks one box per story.
class TestRow : public ListingsItemBase {
public:
    // Passed by address to setItemData, which calls it for a new row and so never needs to know
    // TestRow. The 100 by 40 box gives the clip its height, and the expected offsets 0, 40 and 80
    // rest on it.
    static std::shared_ptr<ListingsItemBase> make() {
        auto clip = runtime::Sprite::create();
        clip->graphics().beginFill(0xFFFFFF);
        clip->graphics().drawRect(0, 0, 100, 40);
        clip->graphics().endFill();
        // The panel switches these two children by name, so the names must stay as they are. They
        // carry no drawing and leave the row 40 high.
        for (const char* name : {"bg_0", "bg_1"}) {
            auto bg = runtime::Sprite::create();
            bg->setName(name);
            clip->addChild(bg);
        }
        return core::CoreDisplayObjectHolder::create<TestRow>(clip);
    }
};

std::shared_ptr<core::Story> story(const std::string& slug, const std::string& title) {
    auto s = std::make_shared<core::Story>();
    s->slug = slug;
    s->title = title;
    return s;
}

// Saved stories in a cache root of their own, next to the data cache.
class SavedStories : public ::testing::Test {
protected:
    void SetUp() override {
        // The host texts come before the folders and the panel, so whatever reads them while being
        // made sees the same host on any machine.
        story::SystemUtils::setHostTexts("AND 1,0,0,0", "Linux 6.1");
        folders.emplace(tmp.path());
        // Must equal the cache root that the redirected folders give for the pretend host, since
        // the deletion checks look for changes here.
        cache = tmp.path() / "storage/Library/Caches";
        // Each folder holds a file, so a delete has to remove a folder that is not empty. The
        // slugs match the stories given to the panel below.
        for (const char* slug : {"ant", "bee", "cat"}) put(cache / "stories" / slug / "story.json");
        put(cache / "data/datacache.bin");
        CoreEventDispatcher::init();
        // The confirmations that tests dispatch are not recorded, so the log holds just the
        // answers to them. The logs are compared whole and in order, so an extra event of these
        // four names fails a test.
        for (const char* name : {core::ModalEvents::CLOSE_MODAL, core::AppEvents::STORY_DELETED,
                                 core::AppEvents::STORIES_DELETED, core::ModalEvents::MODAL_BTTN_CLICKED}) {
            CoreEventDispatcher::addEventListener(name, runtime::Listener::lambda([this](runtime::Event& e) {
                auto& g = static_cast<core::GenericDataEvent&>(e);
                std::string line = g.type();
                // An event that refers to a story logs its slug too, as in "STORY_DELETED bee";
                // others log the bare type.
                if (auto s = g.refs.get<core::Story>("story")) line += " " + s->slug;
                bus.push_back(line);
            }));
        }
        panel = makePanel();
        // Replaces the list the panel was made with. Tests pick stories by this order: 0 is ant, 1
        // is bee, 2 is cat.
        panel->setItemData({story("ant", "Ant"), story("bee", "Bee"), story("cat", "Cat")}, &TestRow::make);
    }
    // A window 50 high: two rows of 40 reach into it, the third lies below.
    std::shared_ptr<ManageStoriesPanel> makePanel() {
        auto clip = runtime::Sprite::create();
        auto mask = runtime::Sprite::create();
        mask->setName("panelMask");
        mask->graphics().beginFill(0xFFFFFF);
        mask->graphics().drawRect(0, 0, 100, 50);
        mask->graphics().endFill();
        clip->addChild(mask);
        auto made = core::CoreDisplayObjectHolder::create<ManageStoriesPanel>(clip);
        app.stage()->addChild(made->view);
        return made;
    }
    void TearDown() override {
        panel->destroy();
        CoreEventDispatcher::destroy();
    }
    // The stream is a temporary that closes at the end of its statement, so the file is complete
    // before the next step.
    static void put(const fs::path& file) {
        fs::create_directories(file.parent_path());
        std::ofstream(file) << "kept";
    }
    // Sends what a row's delete button sends. The panel only remembers the story, a later press
    // replaces an earlier one, and the folder stays until DELETE_STORY_CLICKED.
    void pressDelete(const std::shared_ptr<core::Story>& s) {
        core::GenericDataEvent pressed(ListingsItemBase::LISTINGS_ITEM_DELETE_CLICKED);
        pressed.refs.set("story", s);
        CoreEventDispatcher::dispatchEvent(pressed);
    }
    std::vector<std::string> slugs() const {
        std::vector<std::string> out;
        for (auto& s : panel->getItemData()) out.push_back(s->slug);
        return out;
    }

    // Members go in reverse order of declaration: the panel pointer before the application, then
    // the folder redirection, and this folder last, once nothing points into it.
    testsupport::TempFolder tmp;
    // The device folders under tmp; back to the process's own after the test.
    std::optional<testsupport::DeviceFoldersUnder> folders;
    fs::path cache;
    runtime::Application app{{}, std::make_unique<runtime::ManualClock>()};
    // The host the test pretends to be and the text tables go after it.
    testsupport::AttachedSince made;
    std::shared_ptr<ManageStoriesPanel> panel;
    std::vector<std::string> bus;
};

TEST_F(SavedStories, TheManagerListsTheCataloguesSavedStoriesByTitleWithoutArticles) {
    // Declared before the scope that points to it, so it outlives the scope.
    testsupport::FakeCatalogue catalogue;
    catalogue.savedRecords = {story("cat", "Cat"), story("the-ant", "The Ant"), story("bee", "Bee")};
    core::FakeRolesScope fakes{{.catalogue = &catalogue}};
    panel->destroy();
    // The panel has to be rebuilt after the fakes are in place, and setItemData is not called
    // again, so the list can only come from the catalogue. "The Ant" sorts as "Ant"; by its full
    // title it would come last.
    panel = makePanel();
    EXPECT_EQ(slugs(), (std::vector<std::string>{"the-ant", "bee", "cat"}));
    EXPECT_EQ(core::HtmlTextUtil::replaceText("#saved_story_count# |story|stories|"), "3 stories");
}

TEST_F(SavedStories, RowsStackWithAlternatingBackgrounds) {
    ASSERT_EQ(panel->rows().size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        auto clip = core::CoreDisplayObjectContainerHolder::getChildFromHolder(panel->rows()[i]);
        EXPECT_DOUBLE_EQ(clip->y(), 40.0 * i);
        EXPECT_EQ(panel->rows()[i]->getChildByName("bg_0")->visible(), i % 2 == 0);
        EXPECT_EQ(panel->rows()[i]->getChildByName("bg_1")->visible(), i % 2 == 1);
    }
    // Only rows in the window set themselves up; the third waits until it is scrolled to.
    EXPECT_TRUE(panel->rows()[0]->initted());
    EXPECT_TRUE(panel->rows()[1]->initted());
    EXPECT_FALSE(panel->rows()[2]->initted());
    // The rows span 0 to 40, 40 to 80 and 80 to 120. The band from 70 to 120 therefore reaches the
    // second and third, and the first is hidden.
    panel->visibleBand(70, 120);
    EXPECT_TRUE(panel->rows()[2]->initted());
    EXPECT_FALSE(core::CoreDisplayObjectContainerHolder::getChildFromHolder(panel->rows()[0])->visible());
}

TEST_F(SavedStories, DeletingOneTakesOnlyItsFolderAndTellsTheCatalogue) {
    // Kept before any delete, because the indexes shift once the list shrinks.
    auto bee = panel->getItemData()[1];
    pressDelete(panel->getItemData()[0]);  // a cancelled confirmation...
    pressDelete(bee);                      // ...then the one confirmed
    // The confirmation names no story, so the panel takes the one remembered last: bee goes and
    // ant stays.
    CoreEventDispatcher::dispatch(core::ModalEvents::DELETE_STORY_CLICKED);
    EXPECT_EQ(slugs(), (std::vector<std::string>{"ant", "cat"}));
    ASSERT_EQ(panel->rows().size(), 2u);
    // The cat row moves up from 80 to 40 to fill the gap.
    EXPECT_DOUBLE_EQ(core::CoreDisplayObjectContainerHolder::getChildFromHolder(panel->rows()[1])->y(), 40.0);
    EXPECT_FALSE(fs::exists(cache / "stories/bee"));
    EXPECT_TRUE(fs::exists(cache / "stories/ant/story.json"));
    EXPECT_TRUE(fs::exists(cache / "stories/cat/story.json"));
    EXPECT_TRUE(fs::exists(cache / "data/datacache.bin"));
    EXPECT_EQ(bus, (std::vector<std::string>{"CLOSE_MODAL", "STORY_DELETED bee"}));
}

TEST_F(SavedStories, DeletingAllEmptiesTheListAndKeepsTheDataCache) {
    // Needs no story remembered beforehand, unlike the single delete.
    CoreEventDispatcher::dispatch(core::ModalEvents::DELETE_ALL_STORIES_CLICKED);
    EXPECT_TRUE(panel->getItemData().empty());
    EXPECT_TRUE(panel->rows().empty());
    EXPECT_FALSE(fs::exists(cache / "stories/ant"));
    EXPECT_TRUE(fs::exists(cache / "data/datacache.bin"));
    EXPECT_EQ(bus, (std::vector<std::string>{"CLOSE_MODAL", "STORIES_DELETED"}));
    // With nothing left, a second confirmation does nothing and stays open.
    bus.clear();
    CoreEventDispatcher::dispatch(core::ModalEvents::DELETE_ALL_STORIES_CLICKED);
    EXPECT_TRUE(bus.empty());
}

TEST_F(SavedStories, TheCountInTheDialogsTextFollowsEveryDelete) {
    // A lambda, so that the text is worked out anew after each delete. The first form is used for
    // 1 only; 0 takes the plural.
    auto count = [] { return core::HtmlTextUtil::replaceText("#saved_story_count# |story|stories|"); };
    pressDelete(panel->getItemData()[1]);
    CoreEventDispatcher::dispatch(core::ModalEvents::DELETE_STORY_CLICKED);
    EXPECT_EQ(count(), "2 stories");
    pressDelete(panel->getItemData()[0]);
    CoreEventDispatcher::dispatch(core::ModalEvents::DELETE_STORY_CLICKED);
    EXPECT_EQ(count(), "1 story");
    CoreEventDispatcher::dispatch(core::ModalEvents::DELETE_ALL_STORIES_CLICKED);
    EXPECT_EQ(count(), "0 stories");
}

TEST_F(SavedStories, NothingRememberedOrAPathForASlugDeletesNothing) {
    // Nothing was pressed yet, so the confirmation has no story to act on and not even CLOSE_MODAL
    // is sent.
    CoreEventDispatcher::dispatch(core::ModalEvents::DELETE_STORY_CLICKED);
    EXPECT_EQ(slugs().size(), 3u);
    EXPECT_TRUE(bus.empty());
    // A slug that climbs out of the stories folder reaches nothing on disk.
    pressDelete(story("../data", "Sneaky"));
    CoreEventDispatcher::dispatch(core::ModalEvents::DELETE_STORY_CLICKED);
    // Joined to the stories folder, "../data" would name the folder of this file. The story is not
    // in the list either, so the count stays at 3.
    EXPECT_TRUE(fs::exists(cache / "data/datacache.bin"));
    EXPECT_EQ(slugs().size(), 3u);
}

}  // namespace
