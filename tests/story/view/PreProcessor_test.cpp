/*
 * Checks how frame labels written in a page description turn into frame numbers, kept as text, for
 * sequence starts and ends and for sound starts. Each page test builds a page from clips with
 * known labels, then reads the result back from the model: narration and trigger blocks through
 * their sequence objects, component blocks straight from their JSON parameters. A label that a
 * clip lacks becomes -1, while what happens when the clip itself is absent depends on the kind of
 * block, so the same "gone" target recurs with different results.
 */
#include <gtest/gtest.h>

#include "story/PageFixture.h"
#include "story/model/ComponentModel.h"
#include "story/model/InteractionModel.h"
#include "story/model/InteractiveComponentsListModel.h"
#include "story/model/InteractiveComponentsModel.h"
#include "story/model/InteractiveSequencesModel.h"
#include "story/model/InteractiveSequencesSetModel.h"
#include "story/view/PreProcessor.h"

using namespace story;
using Json = nlohmann::ordered_json;

namespace {

// "hop" is on frame 5 and again on 7 (the later wins); "land" on 9; "loop:idle" on 3.
const Json LABELS = Json::array({{{"name", "hop"}, {"frame", 5}}, {{"name", "hop"}, {"frame", 7}},
                                 {{"name", "land"}, {"frame", 9}}, {{"name", "loop:idle"}, {"frame", 3}}});

// The helpers reach into the model that build() fills, so a test must call build() before
// narration() or parameter().
class Labels : public storytest::PageTest {
protected:
    // A null start or end leaves its key out altogether, which is a different input from an empty
    // text.
    static Json seq(const std::string& target, Json start, Json end) {
        Json s = {{"target", target}};
        if (!start.is_null()) s["sequenceStart"] = start;
        if (!end.is_null()) s["sequenceEnd"] = end;
        return s;
    }
    const SequenceModel& narration(std::size_t i) { return *model->narrationSequence()->sequences()[i]; }
    // Gives a reference into the live parameters, not a copy. Ask for keys that exist: on a
    // missing key operator[] would insert a null, and ordered_json may then move its members and
    // leave earlier references dangling.
    Json& parameter(const char* key) {
        return (*model->componentsModel()->componentList()[0]->components()[0]->parameters)[key];
    }
};

TEST_F(Labels, NarrationValuesBecomeFrameNumbersAndMissingLabelsMinusOne) {
    struct Case {
        const char* name;
        Json start;
        std::string expected;
    };
    // Text that already reads as a number passes through unchanged, even its leading blank, and
    // empty text stays empty. "loop:idle" is looked up whole rather than split at the colon, which
    // gives 3.
    const Case cases[] = {
        {"the later of two labels", "hop", "7"},
        {"a label the clip lacks", "jump", "-1"},
        {"a number", "4", "4"},
        {"a number with a blank", " 4", " 4"},
        {"an empty text", "", ""},
        {"the looping end form is one label", "loop:idle", "3"},
    };
    Json sequences = Json::array();
    for (const auto& c : cases) sequences.push_back(seq("a", c.start, "land"));
    // The six cases fill indexes 0 to 5, so this sequence is narration(6) and the next is
    // narration(7).
    sequences.push_back(seq("gone", "hop", "land"));
    sequences.push_back(seq("VAR_hat_red", "hop", "land"));
    build({{"a", LABELS}}, Json{{"graphics", {"a"}},
                                {"intro", {{"sequences", sequences}, {"sounds", {{{"id", "n1"}, {"start", "land"}}}}}}});
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_EQ(narration(i).sequenceStart, cases[i].expected);
        EXPECT_EQ(narration(i).sequenceEnd, "9");
    }
    EXPECT_EQ(narration(6).sequenceStart, "-1");  // a clip that is not on the page
    EXPECT_EQ(narration(7).sequenceStart, "hop");  // a page-variable clip not shown
    // The sound names no clip of its own, yet "land" still resolves to frame 9.
    EXPECT_EQ(model->narrationSequence()->sounds().sounds()[0]->start, "9");
    EXPECT_TRUE(logged("jump"));
}

TEST_F(Labels, TriggerBlocksLeaveSequencesOfMissingClipsAlone) {
    build({{"a", LABELS}}, Json{{"graphics", {"a"}},
                                {"interactiveSequences",
                                 {{{"trigger", "a"},
                                   {"sets", {{{"sequences", {seq("a", "hop", "land"), seq("gone", "hop", "land")}},
                                              {"sounds", {{{"id", "s"}, {"start", "hop"}}}}}}}}}}});
    auto& block = *model->interactionModel()->sections()[0]->sections()[0];
    EXPECT_EQ(block.sequences()[0]->sequenceStart, "7");
    // Narration turns the same missing clip into -1; a trigger block keeps the label text.
    EXPECT_EQ(block.sequences()[1]->sequenceStart, "hop");
    EXPECT_EQ(block.sounds().sounds()[0]->start, "7");
}

TEST_F(Labels, ComponentBlocksAndSets) {
    build({{"a", LABELS}, {"b", LABELS}},
          Json{{"graphics", {"a", "b"}},
               {"interactiveComponents",
                {{{"target", "a"},
                  {"components",
                   {{{"name", "Collectable"},
                     {"parameters",
                      {{"onSuccess", {{"sequences", {seq("gone", "hop", "land"), seq("b", "hop", nullptr)}},
                                      {"sounds", {{{"id", "s"}, {"start", "land"}}}}}},
                       {"onOpen", {{"sets", {{{"sequences", {seq("a", "hop", "land"), seq("a", "hop", "land")}},
                                               {"sounds", {{{"id", "t"}, {"start", "hop"}}}}}}}}},
                       {"onClose", {{"sequences", {seq("a", "hop", "land")}}, {"sets", {{{"sequences", {seq("a", "hop", "land")}}}}}}},
                       {"other", {{"sequences", {seq("a", "hop", "land")}}}}}}}}}}}}});
    const Json& success = parameter("onSuccess");
    EXPECT_EQ(success["sequences"][0]["sequenceStart"], "hop");  // missing clip: left alone
    // Resolved on "b", the sequence's own target, although the component sits on "a".
    EXPECT_EQ(success["sequences"][1]["sequenceStart"], "7");
    EXPECT_EQ(success["sequences"][1]["sequenceEnd"], "-1");  // absent in a description: a label
    EXPECT_EQ(success["sounds"][0]["start"], "9");            // on the first clip found
    const Json& open = parameter("onOpen")["sets"][0];
    EXPECT_EQ(open["sequences"][0]["sequenceStart"], "7");
    EXPECT_EQ(open["sequences"][1]["sequenceStart"], "hop");  // only the first sequence of a set
    EXPECT_EQ(open["sounds"][0]["start"], "7");
    EXPECT_EQ(parameter("onClose")["sequences"][0]["sequenceStart"], "7");
    // With "sequences" and "sets" side by side, the direct sequences are converted and the sets
    // keep their labels.
    EXPECT_EQ(parameter("onClose")["sets"][0]["sequences"][0]["sequenceStart"], "hop");
    // A parameter under this name keeps its labels even though its clip and label both exist.
    EXPECT_EQ(parameter("other")["sequences"][0]["sequenceStart"], "hop");

    // A second run finds only numbers.
    const Json before = parameter("onSuccess");
    PreProcessor::getInstance().processPage(*page);
    EXPECT_EQ(parameter("onSuccess"), before);
}

TEST_F(Labels, CheckFrameLabelWithoutAClip) {
    // Without a clip the answer is the same -1 as for an unknown label.
    EXPECT_EQ(PreProcessor::checkFrameLabel(nullptr, "hop"), -1);
}

}  // namespace
