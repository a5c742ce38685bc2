/*
 * Builds the button, component and audio models straight from JSON values and checks what they
 * keep of well-formed and malformed entries. A ButtonsModel turns a list into button sections that
 * hold ActionVO objects, and its lookups search those sections by trigger and action type.
 * Malformed data doesn't throw in these tests: it leaves default values, an empty list or a null
 * pointer, in some cases with a logged warning that the fixture captures.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "story/StoryTestSupport.h"
#include "story/model/AudioModel.h"
#include "story/model/ButtonsModel.h"
#include "story/model/InteractiveComponentsModel.h"

using namespace story;
using Json = nlohmann::ordered_json;

namespace {

class ButtonsModelTest : public storytest::StoryTest {};

TEST_F(ButtonsModelTest, ActionTable) {
    struct Case {
        Json data;
        std::string type, method;
        double delay;  // NaN: not a number
        // Null means that the log isn't looked at for this case, not that nothing was logged.
        const char* warning;
    };
    const double nan = std::nan("");
    // An action without an arguments array is dropped whole: with "x" or nothing there, even a
    // valid type "up" and method "m" stay empty. Types are matched by exact case, so "UP" gives
    // "", and a delay may be text: "0.5" becomes 0.5 and "soon" becomes NaN. Empty arguments are
    // written as Json::array() because empty braces would make a null.
    const std::vector<Case> cases{
        {{{"type", "up"}, {"method", "go"}, {"arguments", {1}}, {"delay", "0.5"}}, ActionVO::MOUSE_UP, "go", 0.5, nullptr},
        {{{"type", "over"}, {"method", "m"}, {"arguments", Json::array()}}, ActionVO::MOUSE_OVER, "m", 0, nullptr},
        {{{"type", "out"}, {"arguments", Json::array()}, {"delay", 0}}, ActionVO::MOUSE_OUT, "", 0, nullptr},
        {{{"type", "down"}, {"arguments", Json::array()}, {"delay", 2}}, ActionVO::MOUSE_DOWN, "", 2, nullptr},
        {{{"type", "click"}, {"method", "m"}, {"arguments", Json::array()}}, "", "m", 0, nullptr},
        {{{"type", "UP"}, {"arguments", Json::array()}, {"delay", "soon"}}, "", "", nan, nullptr},
        {{{"type", "up"}, {"method", "m"}, {"arguments", "x"}}, "", "", 0, "Will not initialize ActionVO because data is not an array."},
        {{{"type", "up"}, {"method", "m"}}, "", "", 0, "Will not initialize ActionVO because data is not an array."},
        {Json(), "", "", 0, "Will not initialize ActionVO because data is null."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.data.dump());
        // Two cases expect the same warning. Without clearing, the line logged by the first would
        // satisfy the check of the second.
        storytest::capturedLines().clear();
        ActionVO action(c.data);
        EXPECT_EQ(action.type, c.type);
        EXPECT_EQ(action.methodName, c.method);
        // NaN is not equal to itself, so it needs a test of its own.
        if (std::isnan(c.delay)) {
            EXPECT_TRUE(std::isnan(action.delay));
        } else {
            EXPECT_EQ(action.delay, c.delay);
        }
        if (c.warning) {
            EXPECT_TRUE(logged(c.warning));
        }
    }
}

TEST_F(ButtonsModelTest, ButtonsOnOneClipAreSearchedInOrder) {
    ButtonsModel buttons(Json::array({
        {{"trigger", "next"}, {"actions", {{{"type", "up"}, {"method", "first"}, {"arguments", Json::array()}}}}},
        {{"trigger", "next"}, {"actions", {{{"type", "down"}, {"method", "second"}, {"arguments", Json::array()}},
                                           {{"type", "up"}, {"method", "third"}, {"arguments", Json::array()}}}}},
        {{"trigger", "broken"}, {"actions", "nope"}},
        Json(),
        {{"actions", {{{"type", "up"}, {"method", "orphan"}, {"arguments", Json::array()}}}}},
    }));
    // Malformed entries keep their place: the one with bad actions, the null and the one without a
    // trigger count among the five.
    ASSERT_EQ(buttons.sections().size(), 5u);
    EXPECT_TRUE(logged("Will not initialize ButtonModel because data is null."));
    EXPECT_TRUE(buttons.isElementInteractive("next"));
    EXPECT_FALSE(buttons.isElementInteractive("broken"));
    // The entry without a trigger does have an action, but an empty name must not find it.
    EXPECT_FALSE(buttons.isElementInteractive(""));
    const auto actions = buttons.getActionsForButton("next");
    ASSERT_NE(actions, nullptr);
    // The lists of the two "next" buttons aren't joined: the first button's single action comes
    // back, not all three.
    ASSERT_EQ(actions->size(), 1u);
    EXPECT_EQ((*actions)[0].methodName, "first");
    // A search by type goes on past a button that lacks the type. The first "next" has no down
    // action, so the second one supplies it, while for up the first one wins over "third".
    EXPECT_EQ(buttons.getActionForButtonByType("next", ActionVO::MOUSE_DOWN)->methodName, "second");
    EXPECT_EQ(buttons.getActionForButtonByType("next", ActionVO::MOUSE_UP)->methodName, "first");
    EXPECT_EQ(buttons.getActionForButtonByType("next", ActionVO::MOUSE_OVER), nullptr);
    EXPECT_EQ(buttons.getActionForButtonByType("next", ""), nullptr);
    EXPECT_EQ(buttons.getActionsForButton("broken"), nullptr);

    // An object in place of a list gives no sections.
    ButtonsModel notList(Json{{"trigger", "x"}});
    EXPECT_TRUE(notList.sections().empty());
}

TEST_F(ButtonsModelTest, ComponentGroupsAndAudioEntries) {
    InteractiveComponentsModel components(Json::array({
        {{"target", "board"},
         {"components", {{{"name", "PuzzleCanvas"}, {"parameters", {{"grid", 3}}}}, {{"name", "Reset"}, {"parameters", "x"}}, 7}}},
        "not a group",
        {{"target", "empty"}},
    }));
    const auto& groups = components.componentList();
    // The text entry is skipped, while the group without components is kept with an empty list.
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(groups[0]->target, "board");
    // The bare 7 is skipped, but "Reset" stays although its parameters are text, and reads them as
    // null.
    ASSERT_EQ(groups[0]->components().size(), 2u);
    EXPECT_EQ((*groups[0]->components()[0]->parameters)["grid"], 3);
    EXPECT_EQ(groups[0]->components()[1]->name, "Reset");
    EXPECT_EQ(groups[0]->components()[1]->parameters, nullptr);
    EXPECT_TRUE(groups[1]->components().empty());
    components.destroy();
    EXPECT_TRUE(components.componentList().empty());

    AudioModel audio(Json{{"id", "theme"}, {"location", "a/theme.mp3"}});
    EXPECT_EQ(audio.id(), "theme");
    EXPECT_EQ(audio.location(), "a/theme.mp3");
}

}  // namespace
