/*
 * Feeds small JSON literals to InteractionModel and to the block and sequence models under it, and
 * checks what they hand back. setInteraction moves a trigger's rotation on and sets the current
 * block, which nextSound and advanceSoundSequence then work on, so the order of calls within a
 * test is part of what it checks. The helper block writes a name into the JSON and nameOf reads it
 * from the picked model, which lets a run of picks be compared as plain strings.
 */
#include <gtest/gtest.h>

#include "story/StoryTestSupport.h"
#include "story/model/InteractionModel.h"

using namespace story;
using Json = nlohmann::ordered_json;

namespace {

class InteractionModelTest : public storytest::StoryTest {};

// A block named by its first sequence's start frame, so picks can be read back.
Json block(const std::string& name, const std::string& reUse = "") {
    Json b = {{"sequences", Json::array({{{"target", "clip"}, {"sequenceStart", name}}})}};
    // Leaving the key out, rather than writing an empty string, lets a case run the default, which
    // is reusable.
    if (!reUse.empty()) b["reUse"] = reUse;
    return b;
}

// Null becomes "none", so a used-up rotation can stand in an expected list like any other pick.
// at(0) throws on a block without sequences, so pass blocks built by block().
std::string nameOf(const std::shared_ptr<InteractiveSequencesModel>& b) {
    return b ? b->sequences().at(0)->sequenceStart : "none";
}

TEST_F(InteractionModelTest, RotationTable) {
    struct Case {
        const char* title;
        Json sets;
        std::vector<std::string> picks;
    };
    // In the third row "a" may play once: pick 1 gives a, pick 2 gives b, and picks 3 and 4 step
    // over a and land on b again. "false" counts in upper, lower or mixed case, while "no" does
    // not count as false.
    const std::vector<Case> cases{
        {"two reusable blocks alternate", Json::array({block("a"), block("b")}), {"a", "b", "a", "b"}},
        {"blocks used once run out", Json::array({block("a", "false"), block("b", "FALSE")}), {"a", "b", "none", "none"}},
        {"a used block is stepped over", Json::array({block("a", "False"), block("b")}), {"a", "b", "b", "b"}},
        {"reUse no is still reusable", Json::array({block("a", "no")}), {"a", "a"}},
        {"an empty rotation never answers", Json::array(), {"none", "none"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        InteractionModel model(Json::array({{{"trigger", "clip"}, {"sets", c.sets}}}));
        std::vector<std::string> picks;
        // The row's length sets the number of calls, so adding an entry to a row also adds a tap.
        for (std::size_t i = 0; i < c.picks.size(); ++i) picks.push_back(nameOf(model.setInteraction("clip")));
        EXPECT_EQ(picks, c.picks);
    }
}

TEST_F(InteractionModelTest, ResetStartsEveryRotationAgain) {
    InteractionModel model(Json::array({{{"trigger", "clip"}, {"sets", Json::array({block("a", "false"), block("b", "false")})}}}));
    model.setInteraction("clip");
    model.setInteraction("clip");
    EXPECT_EQ(model.setInteraction("clip"), nullptr);
    // A used-up rotation leaves no current block behind.
    EXPECT_EQ(model.currentInteraction(), nullptr);
    EXPECT_EQ(model.nextSound(), nullptr);
    model.reset();
    // "a" has reUse false and has already played, so getting it back takes both a cleared used
    // mark and a rotation at its start.
    EXPECT_EQ(nameOf(model.setInteraction("clip")), "a");
}

TEST_F(InteractionModelTest, TriggerMatchingTable) {
    // The number 7 is matched as the text "7". The empty name inside the list and the set with no
    // trigger must both leave "" non-interactive.
    InteractionModel model(Json::array({
        {{"trigger", Json::array({"moon", "star", ""})}, {"sets", Json::array({block("sky1"), block("sky2")})}},
        {{"trigger", "owl"}, {"sets", Json::array({block("first")})}},
        {{"trigger", "owl"}, {"sets", Json::array({block("second")})}},
        {{"sets", Json::array({block("untriggered")})}},
        {{"trigger", 7}, {"sets", Json::array({block("seven")})}},
    }));
    EXPECT_TRUE(model.isElementInteractive("moon"));
    EXPECT_TRUE(model.isElementInteractive("star"));
    EXPECT_TRUE(model.isElementInteractive("7"));
    EXPECT_FALSE(model.isElementInteractive(""));
    EXPECT_FALSE(model.isElementInteractive("Owl"));
    // Both names of a list share one rotation.
    EXPECT_EQ(nameOf(model.setInteraction("moon")), "sky1");
    EXPECT_EQ(nameOf(model.setInteraction("star")), "sky2");
    // Only the first of two sets with one trigger is used.
    EXPECT_EQ(nameOf(model.setInteraction("owl")), "first");
    // The single reusable block wraps onto itself, so a later tap does not move on to the second
    // owl set either.
    EXPECT_EQ(nameOf(model.setInteraction("owl")), "first");
    // A clip that no set names changes nothing.
    const auto current = model.currentInteraction();
    // An unknown clip and a used-up rotation both return null, but only the used-up one clears the
    // current block.
    EXPECT_EQ(model.setInteraction("nobody"), nullptr);
    EXPECT_EQ(model.currentInteraction(), current);
}

TEST_F(InteractionModelTest, RepeatedTapOnAPlayingBlockAnswersItUnlessInterrupting) {
    InteractionModel model(Json::array({{{"trigger", "clip"}, {"sets", Json::array({block("a"), block("b")})}}}));
    auto playing = model.setInteraction("clip", 7);
    ASSERT_EQ(nameOf(playing), "a");
    EXPECT_EQ(playing->uniqueID(), 7);
    // Without interrupting the same block comes back and no index moves.
    EXPECT_EQ(model.setInteraction("clip", 8, playing.get(), false), playing);
    EXPECT_EQ(model.setInteraction("clip", 8, playing.get(), false), playing);
    // Interrupting picks the next block.
    auto next = model.setInteraction("clip", 9, playing.get(), true);
    EXPECT_EQ(nameOf(next), "b");
    EXPECT_EQ(next->uniqueID(), 9);
    // An id once taken is kept.
    EXPECT_EQ(model.setInteraction("clip", 11), playing);
    EXPECT_EQ(playing->uniqueID(), 7);
}

TEST_F(InteractionModelTest, BlockFlagsAndVariableTable) {
    struct Case {
        Json data;
        bool reUsable, allowPrevious;
        // Null means the row expects no variable; otherwise it is the expected "name=value" text.
        const char* var;
    };
    // Only the text "true", in either case, turns allowPreviousToPlay on, so "yes" leaves it off.
    // A setvar list yields its first entry, n=v, and an empty list or a plain string yields none.
    const std::vector<Case> cases{
        {Json::object(), true, false, nullptr},
        {{{"reUse", "FALSE"}, {"allowPreviousToPlay", "TRUE"}}, false, true, nullptr},
        {{{"reUse", false}, {"allowPreviousToPlay", true}}, true, true, nullptr},  // false is not given; true reads "true"
        {{{"allowPreviousToPlay", "yes"}}, true, false, nullptr},
        {{{"setvar", Json::array({{{"name", "n"}, {"value", "v"}}, {{"name", "m"}, {"value", "w"}}})}}, true, false, "n=v"},
        {{{"setvar", Json::array()}}, true, false, nullptr},
        {{{"setvar", "x"}}, true, false, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.data.dump());
        InteractiveSequencesModel b(c.data);
        EXPECT_EQ(b.isReUsable(), c.reUsable);
        EXPECT_EQ(b.allowPreviousToPlay(), c.allowPrevious);
        EXPECT_FALSE(b.isNarration());
        EXPECT_FALSE(b.isBully());
        EXPECT_EQ(b.uniqueID(), 0);
        if (c.var) {
            ASSERT_NE(b.setVar(), nullptr);
            EXPECT_EQ(b.setVar()->name() + "=" + b.setVar()->value(), c.var);
        } else {
            EXPECT_EQ(b.setVar(), nullptr);
        }
        EXPECT_EQ(b.data(), c.data);
    }
}

TEST_F(InteractionModelTest, SequenceFieldsTable) {
    // autoAdvance stays text and is lower-cased, while interruptSelf and hideTextbox become flags
    // that only "true" sets. The number 5 is read as "5".
    SequenceModel s(Json{{"target", "owl"}, {"sequenceStart", 5}, {"sequenceEnd", "loop:idle"}, {"autoAdvance", "TRUE"},
                         {"interruptSelf", "True"}, {"hideTextbox", "yes"}});
    EXPECT_EQ(s.target, "owl");
    EXPECT_EQ(s.sequenceStart, "5");
    EXPECT_EQ(s.sequenceEnd, "loop:idle");
    EXPECT_EQ(s.autoAdvance, "true");
    EXPECT_TRUE(s.interruptSelf);
    EXPECT_FALSE(s.hideTextbox);
    SequenceModel empty(Json::object());
    EXPECT_EQ(empty.sequenceStart, "");
    EXPECT_EQ(empty.autoAdvance, "");
    EXPECT_FALSE(empty.interruptSelf);
}

TEST_F(InteractionModelTest, SoundCursorWrapsAndRestartsWithANewPick) {
    const Json sounds = Json::array({{{"id", "one"}, {"start", 1}}, {{"start", "lbl"}}, 5});
    InteractionModel model(Json::array({{{"trigger", "clip"}, {"sets", Json::array({{{"sounds", sounds}}})}}}));
    auto b = model.setInteraction("clip");
    ASSERT_NE(b, nullptr);
    // The entry that is no object is skipped; the cue without an id stays, silent.
    ASSERT_EQ(b->sounds().sounds().size(), 2u);
    EXPECT_EQ(model.nextSound()->id, "one");
    model.advanceSoundSequence();
    EXPECT_EQ(model.nextSound()->id, "");
    EXPECT_EQ(model.nextSound()->start, "lbl");
    model.advanceSoundSequence();
    EXPECT_EQ(model.nextSound()->id, "one");
    model.advanceSoundSequence();
    // Three advances over two cues leave the cursor on index 1, the silent cue. Reading "one"
    // after this pick therefore shows that the pick itself put the cursor back to 0.
    model.setInteraction("clip");
    EXPECT_EQ(model.nextSound()->id, "one");

    InteractiveSequencesModel silent(Json::object());
    EXPECT_EQ(silent.nextSound(), nullptr);
}

TEST_F(InteractionModelTest, UnusableDataWarnsAndHoldsNoSets) {
    // Braces are needed: with parentheses, none(Json()) would declare a function instead of a
    // model.
    InteractionModel none{Json()};
    EXPECT_TRUE(logged("Will not initialize InteractionModel because data is null."));
    InteractionModel notList{Json{{"trigger", "a"}}};
    EXPECT_TRUE(logged("Will not initialize InteractionModel because data is not an array."));
    EXPECT_TRUE(notList.sections().empty());
    EXPECT_EQ(notList.setInteraction("a"), nullptr);
    // Neither call has a result to check; the test asks only that both can run on a model holding
    // no sets.
    notList.reset();
    notList.destroy();
}

}  // namespace
