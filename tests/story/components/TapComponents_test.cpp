/*
 * Checks the components that act on a tap: variables, text box, narration, collectables, reset and
 * screen capture. Each test describes clips with a component name and its parameters, presses
 * them, and compares the events posted on the shared bus with the blocks that played. Variables
 * live in the story model, outside the page, which is why they survive a reset. The capture tests
 * add device folders of their own and read back the saved picture.
 */
#include <gtest/gtest.h>

#include "runtime/core/AppIdentity.h"
#include "runtime/display/BitmapData.h"
#include "runtime/fs/DeviceFolders.h"
#include "runtime/image/CameraRoll.h"
#include "story/components/CollectableComponent.h"
#include "story/components/ComponentPage.h"
#include "story/components/NarrationComponent.h"
#include "story/events/StoryEvent.h"
#include "story/model/NarrationModel.h"
#include "story/model/StoryModel.h"
#include "story/model/enumerators/AppDimensions.h"
#include "story/model/enumerators/StoryMode.h"
#include "support/PixelProbe.h"

using namespace story;
using Json = nlohmann::ordered_json;
using Lines = std::vector<std::string>;

namespace {

class Taps : public storytest::ComponentPage {
protected:
    void SetUp() override {
        ComponentPage::SetUp();
        auto& bus = CentralEventDispatcher::getInstance();
        for (const char* type : {StoryEvent::TEXTBOX_HIDE, StoryEvent::TEXTBOX_SHOW, StoryEvent::TEXTBOX_RESET})
            bus.addEventListener(type, runtime::Listener::lambda([this, type](runtime::Event& e) {
                // The event's data is added to its type as JSON text, so one comparison covers
                // both; events without data are recorded by type alone.
                const auto& info = e.as<StoryEvent>()->infoObj;
                posts.push_back(std::string(type) + (info.is_null() ? "" : " " + info.dump()));
            }));
    }
    // Variables are stored as names of the form VAR_name_value. For "pet" and "VAR_pet_cat" the
    // prefix is 8 characters long, 5 plus the length of the name, and "cat" is left. The result is
    // empty if the variable was not set.
    std::string var(const std::string& name) {
        for (const auto& v : StoryModel::getInstance().getListOfPageVarFileNames())
            if (v.rfind("VAR_" + name + "_", 0) == 0) return v.substr(5 + name.size());
        return "";
    }

    Lines posts;
};

TEST_F(Taps, VariablesTakeTheLastValueAndNeedANameAndAValue) {
    makePage({{"cat", "Var", {{"onSuccess", {{"name", "pet"}, {"value", "cat"}}}}},
              {"dog", "Var", {{"onSuccess", {{"name", "pet"}, {"value", "dog"}}}}},
              {"blank", "Var", {{"onSuccess", {{"name", "hat"}, {"value", ""}}}}},
              {"none", "Var", Json::object()}},
             {});
    press("blank");
    press("none");
    // An empty value and a missing onSuccess both store nothing, so no name with an empty end can
    // get into the list.
    EXPECT_TRUE(StoryModel::getInstance().getListOfPageVarFileNames().empty());
    press("cat");
    press("dog");
    // The second press replaces the first value of "pet". Two entries would leave it open which
    // text box the page should use.
    EXPECT_EQ(StoryModel::getInstance().getListOfPageVarFileNames(), Lines{"VAR_pet_dog"});
    EXPECT_EQ(posts, Lines{}) << "a variable sends nothing";
}

TEST_F(Taps, AVariablePicksTheTextBoxAPageReads) {
    // The text boxes carry the same names that the variables are stored under, and that is how a
    // value selects one of them.
    Json boxes = Json::array({{{"name", "VAR_pet_cat"}, {"narration", {{"sentence", "The cat purrs."}}}},
                              {{"name", "VAR_pet_dog"}, {"narration", {{"sentence", "The dog barks."}}}}});
    makePage({{"dog", "Var", {{"onSuccess", {{"name", "pet"}, {"value", "dog"}}}}},
              {"cat", "Var", {{"onSuccess", {{"name", "pet"}, {"value", "cat"}}}}}},
             {}, Json{{"textbox", boxes}});
    // "dog" is picked first although "cat" comes first in the list, so a mere default would fail.
    // The second round shows that the choice is read anew without building the page again.
    for (const char* pick : {"dog", "cat"}) {
        press(pick);
        ASSERT_TRUE(model->getNarrationModel(""));
        EXPECT_EQ(model->getNarrationModel("")->sentenceFromJson(), std::string("The ") + pick + (pick[0] == 'd' ? " barks." : " purrs."));
    }
}

TEST_F(Taps, TheTextBoxComponentHidesOrShowsAndStillAsksForItsBlock) {
    struct Case {
        const char* value;
        Lines posts;
    };
    // The value is read without regard to letter case. A text that is neither hide nor show posts
    // nothing, yet the component's block still plays.
    const Case cases[] = {{"HIDE", {StoryEvent::TEXTBOX_HIDE}}, {"show", {StoryEvent::TEXTBOX_SHOW}}, {"maybe", {}}, {"", {}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        dropPage();
        posts.clear();
        makePage({{"t", "Textbox", {{"visible", {{"value", c.value}}}, {"onSuccess", block("done")}}}}, {"done"});
        press("t");
        EXPECT_EQ(posts, c.posts);
        EXPECT_EQ(played(), Lines{"done"});
    }
    // The page was rebuilt for each case, and only the last page's component may be left.
    EXPECT_EQ(host().getComponentsOfName("Textbox").size(), 1u);
}

TEST_F(Taps, ATextBoxActsDuringTheNarrationButItsBlockIsRefused) {
    PveConfig::getInstance().setStoryMode(StoryMode::READ_AND_PLAY);
    makePage({{"t", "Textbox", {{"visible", {{"value", "hide"}}}, {"onSuccess", block("done")}}}}, {"done", "n"},
             Json{{"intro", block("n")}});
    view().appear();
    press("t");
    // The event does not depend on the block: the text box is hidden although the pause refuses to
    // play "done".
    EXPECT_EQ(posts, Lines{StoryEvent::TEXTBOX_HIDE});
    EXPECT_EQ(played(), Lines{});
}

TEST_F(Taps, TheNarrationComponentAsksForATextBoxReading) {
    struct Case {
        const char* name;
        Json parameters;
        Lines posts;
        std::string resetOnEnd;
    };
    // The expected text relies on the order of the keys, which ordered_json keeps as inserted. A
    // missing resetOnEnd is sent as an empty text. Without startNarration nothing is posted, but
    // resetOnEnd is still read and the block still plays.
    const Case cases[] = {
        {"both names", {{"startNarration", {{"name", "again"}}}, {"resetOnEnd", {{"name", "readtome"}}}},
         {std::string(StoryEvent::TEXTBOX_RESET) + R"( {"name":"again","resetOnEnd":"readtome"})"}, "readtome"},
        {"no reset name", {{"startNarration", {{"name", "again"}}}},
         {std::string(StoryEvent::TEXTBOX_RESET) + R"( {"name":"again","resetOnEnd":""})"}, ""},
        {"nothing to read", {{"resetOnEnd", {{"name", "x"}}}}, {}, "x"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dropPage();
        posts.clear();
        Json p = c.parameters;
        p["onSuccess"] = block("done");
        makePage({{"n", "Narration", p}}, {"done"});
        press("n");
        EXPECT_EQ(posts, c.posts);
        EXPECT_EQ(component<NarrationComponent>("Narration").resetOnEnd(), c.resetOnEnd);
        EXPECT_EQ(played(), Lines{"done"});
    }
}

TEST_F(Taps, TheNarrationComponentIsQuietWhileTheTimedPlayerPlays) {
    PveConfig::getInstance().setStoryMode(StoryMode::READ_AND_PLAY);
    makePage({{"n", "Narration", {{"startNarration", {{"name", "again"}}}, {"onSuccess", block("done")}}}}, {"done", "i"},
             Json{{"intro", block("i")}});
    view().appear();  // the intro pause of a page with a narration
    press("n");
    // Unlike the text box component, this one holds back its event as well as its block during the
    // pause.
    EXPECT_EQ(posts, Lines{});
    EXPECT_EQ(played(), Lines{});
}

TEST_F(Taps, AResetMakesEveryComponentAnewAndKeepsTheVariables) {
    makePage({{"c1", "Collectable", {{"onCollectThis", block("got")}}},
              {"c2", "Collectable", {{"onCollectThis", block("got")}}},
              {"v", "Var", {{"onSuccess", {{"name", "pet"}, {"value", "cat"}}}}},
              {"r", "Reset", {{"onSuccess", block("again")}}}},
             {"got", "again"});
    press("v");
    press("c1");
    // Called only to take out the blocks played so far, so that the check after the reset sees
    // "again" alone.
    played();
    ASSERT_EQ(count(), 1);
    // Set by hand to show that the reset also clears state kept by the host itself and not by a
    // component.
    host().setIsUserDragging(true);
    ASSERT_TRUE(component<CollectableComponent>("Collectable", 0).isCollected());

    press("r");
    EXPECT_EQ(count(), 2);
    EXPECT_FALSE(host().getIsUserDragging());
    // Still four, so the new components replaced the old ones and were not added to them.
    EXPECT_EQ(host().componentCount(), 4u);
    EXPECT_FALSE(component<CollectableComponent>("Collectable", 0).isCollected()) << "a new object";
    EXPECT_EQ(played(), Lines{"again"});
    EXPECT_EQ(var("pet"), "cat");
    press("c1");  // collectable again, and the new reset answers
    EXPECT_EQ(count(), 1);
    // The first reset replaced the reset component too, so this press shows that the new one
    // listens to its clip.
    press("r");
    EXPECT_EQ(count(), 2);
}

class Capture : public Taps {
protected:
    void SetUp() override {
        Taps::SetUp();
        // The folders are redirected after the base SetUp and before any page is built, so
        // pictures saved by a test land in its own temporary folder.
        storytest::useDeviceFoldersUnder(folder.path() / "device");
        runtime::AppIdentity id;
        id.photoPrefix = "Storyapp";
        runtime::AppIdentity::set(id);
    }
    void TearDown() override {
        // The identity is shared by the whole process, so it is emptied again before the next test
        // can see it.
        runtime::AppIdentity::set({});
        Taps::TearDown();
    }
};

TEST_F(Capture, APressSavesTheVisiblePageAsTheStageShowsIt) {
    auto& dims = AppDimensions::getInstance();
    dims.setVIEWPORT_WIDTH(320);
    dims.setVIEWPORT_HEIGHT(180);
    makePage({{"snap", "ScreenCapture", {{"onSuccess", block("flash")}}}}, {"flash"});
    clip("snap")->graphics().beginFill(0xE4574C);
    // In the visible middle of the design stage.
    clip("snap")->graphics().drawRect(dims.getLeftSide() + 40, 30, 60, 50);
    press("snap");
    EXPECT_EQ(played(), Lines{"flash"});

    const auto saved = runtime::CameraRoll::folder().getDirectoryListing();
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0].extension(), "png");
    auto picture = runtime::BitmapData::fromFile(saved[0].path().string());
    ASSERT_EQ(picture->width(), 320);
    ASSERT_EQ(picture->height(), 180);
    // The stage's own picture of the same part, on the same white.
    auto stage = runtime::BitmapData::create(picture->width(), picture->height(), false, 0xFFFFFFFF);
    // The stage is moved left by the same amount, so pixel (0, 0) of both pictures is the same
    // point of the page.
    stage->draw(*app.stage(), runtime::Matrix::translation(-dims.getLeftSide(), 0));
    int differing = 0;
    for (int y = 0; y < picture->height(); ++y)
        for (int x = 0; x < picture->width(); ++x)
            if ((picture->getPixel32(x, y) | 0xFF000000) != (stage->getPixel32(x, y) | 0xFF000000)) ++differing;
    EXPECT_EQ(differing, 0);
    // Two equal but blank pictures would pass the check above, so the drawn colour is counted too.
    // The rectangle covers 60 * 50 = 3000 pixels, and the limit of 2500 leaves room for soft
    // edges.
    EXPECT_GT(test::countNear(*picture, {40, 30, 60, 50}, 0xE4574C, 10), 2500);
}

TEST_F(Capture, APhotoRollThatTakesNoPicturesStillPlaysTheBlock) {
    // A plain file takes the place of the pictures folder, so the folder cannot be made and saving
    // is not supported. The tap must still go on to its block.
    runtime::File(folder.path() / "device" / "pictures").write("a file where the folder should be");
    makePage({{"snap", "ScreenCapture", {{"onSuccess", block("flash")}}}}, {"flash"});
    press("snap");
    EXPECT_EQ(played(), Lines{"flash"});
    EXPECT_FALSE(runtime::CameraRoll::supportsAddBitmapData());
}

}  // namespace
