/*
 * Builds NarrationModel from a sentence and a comma-separated list of times and checks the words,
 * times and text ranges it steps through. advance moves the time and the range on together, and
 * reset returns both to the first word. Ranges are index pairs into the shown sentence, with the
 * end index just past the word. The last test covers TextboxModel, which wraps a narration and its
 * sequence block.
 */
#include <gtest/gtest.h>

#include "story/StoryTestSupport.h"
#include "story/model/NarrationModel.h"
#include "story/model/TextboxModel.h"
#include "runtime/text/Utf16Map.h"

using namespace story;
using Json = nlohmann::ordered_json;
using Range = std::pair<int, int>;

namespace {

class NarrationModelTest : public storytest::StoryTest {};

NarrationModel narration(const std::string& sentence, const std::string& times) {
    return NarrationModel(Json{{"sentence", sentence}, {"times", times}});
}

TEST_F(NarrationModelTest, EndScreenSentenceLightsItsTwoWordsInTurn) {
    // The trailing space makes no third word. "The" covers 0 to 3 and "End" 4 to 7, with the space
    // at 3 outside both.
    auto model = narration("The End ", "20,80");
    ASSERT_EQ(model.numWords(), 2);
    EXPECT_EQ(model.words()[0], u"The");
    EXPECT_EQ(model.nextWordTimePosition(), 20);
    EXPECT_EQ(model.nextWordTextDelimiters(), (Range{0, 3}));
    model.advance();
    EXPECT_EQ(model.nextWordTimePosition(), 80);
    EXPECT_EQ(model.nextWordTextDelimiters(), (Range{4, 7}));
    model.advance();
    // Past the last word the time is -1 and the range has no value, so a caller must test for both
    // before using them.
    EXPECT_EQ(model.nextWordTimePosition(), -1);
    EXPECT_EQ(model.nextWordTextDelimiters(), std::nullopt);
    EXPECT_TRUE(logged("Error trying to get the next word delimiters :: error: "));
    model.reset();
    EXPECT_EQ(model.nextWordTimePosition(), 20);
    EXPECT_EQ(model.nextWordTextDelimiters(), (Range{0, 3}));
}

TEST_F(NarrationModelTest, TimesTable) {
    struct Case {
        std::string times;
        std::vector<std::int32_t> expected;
    };
    // "1.9,x," gives three times: the fraction is cut to 1, x reads as 0, and the empty piece
    // after the last comma also reads as 0. An empty string gives no times at all, not a single 0.
    const std::vector<Case> cases{
        {"0,400,800", {0, 400, 800}},
        {"0, 400 , 800", {0, 400, 800}},
        {"1.9,x,", {1, 0, 0}},
        {"0x10", {16}},
        {"", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.times);
        EXPECT_EQ(narration("a b c", c.times).wordsTimes(), c.expected);
    }
}

TEST_F(NarrationModelTest, FewerTimesThanWordsEndsTheHighlightingEarly) {
    auto model = narration("one two three", "5");
    EXPECT_EQ(model.nextWordTimePosition(), 5);
    model.advance();
    EXPECT_EQ(model.nextWordTimePosition(), -1);
    // The argument only labels the log output. The word listing stops where the times do, so just
    // "one: 5" appears.
    model.outputWordList("4");
    EXPECT_TRUE(logged("Words list length does not match Times list length: 3/1"));
    EXPECT_TRUE(logged("pageID: 4"));
    EXPECT_TRUE(logged("words with times:  one: 5 "));
}

TEST_F(NarrationModelTest, ANewlineGivesAnEmptyWordThatTakesATimeButNoText) {
    // Words: The, cat, "", "\nsat", down.  Shown: "The cat \nsat down. "
    auto model = narration("The cat \nsat down.", "0,1,2,3,4");
    ASSERT_EQ(model.numWords(), 5);
    model.advance();
    model.advance();
    EXPECT_EQ(model.words()[2], u"");
    EXPECT_EQ(model.nextWordTimePosition(), 2);
    // The empty word sits on the newline: a pair with equal indexes.
    const auto empty = model.nextWordTextDelimiters();
    ASSERT_TRUE(empty.has_value());
    EXPECT_EQ(empty->first, empty->second);
    model.advance();
    // Index 8 is the newline and 9 to 11 are "sat", so the range of a word after a newline
    // includes the newline itself.
    EXPECT_EQ(model.nextWordTextDelimiters(), (Range{8, 12}));
    model.advance();
    // The full stop closes the word.
    EXPECT_EQ(model.nextWordTextDelimiters(), (Range{13, 17}));
}

TEST_F(NarrationModelTest, AFirstTokenWithANewlineStartsWithAnEmptyWord) {
    auto model = narration("\nHello world", "0,1,2");
    ASSERT_EQ(model.numWords(), 3);
    EXPECT_EQ(model.words()[0], u"");
    const auto range = model.nextWordTextDelimiters();
    ASSERT_TRUE(range.has_value());
    EXPECT_EQ(range->first, range->second);
    model.advance();
    // "\nHello" is six characters, which gives 0 to 6. The empty word before it used up time 0.
    EXPECT_EQ(model.nextWordTextDelimiters(), (Range{0, 6}));
}

TEST_F(NarrationModelTest, AlternateTextIsHiddenFromTheShownSentence) {
    auto model = narration("read^2. and", "0,1");
    EXPECT_EQ(model.sentenceFromJson(), "read^2. and");
    // The caret and the 2 are gone and a space is added at the end. The sentence from the JSON
    // keeps its original form, while ranges count in the shown one, so "read" ends at 4.
    EXPECT_EQ(runtime::Utf16Map::toUtf8(model.sentenceNoAltText()), "read. and ");
    EXPECT_EQ(model.nextWordTextDelimiters(), (Range{0, 4}));
}

TEST_F(NarrationModelTest, MissingEntryOrSentenceGivesNoWords) {
    NarrationModel none{Json()};
    EXPECT_EQ(none.numWords(), 0);
    EXPECT_EQ(none.nextWordTimePosition(), -1);
    EXPECT_TRUE(logged("Will not initialize Narration Model because data is null"));

    NarrationModel noSentence{Json{{"times", "1,2"}}};
    EXPECT_EQ(noSentence.numWords(), 0);
    EXPECT_EQ(noSentence.times(), "1,2");
    // The raw times text is kept, but without words there is no next time, even though the text
    // holds two numbers.
    EXPECT_EQ(noSentence.nextWordTimePosition(), -1);

    // A sentence without times builds, with the highlighting over at once.
    NarrationModel noTimes{Json{{"sentence", "Hi there"}}};
    EXPECT_EQ(noTimes.numWords(), 2);
    EXPECT_EQ(noTimes.nextWordTimePosition(), -1);
}

TEST_F(NarrationModelTest, DestroyDropsTheWords) {
    auto model = narration("a b", "1,2");
    model.destroy();
    EXPECT_EQ(model.numWords(), 0);
    EXPECT_EQ(model.nextWordTimePosition(), -1);
}

TEST_F(NarrationModelTest, TextboxReadsItsNameNarrationAndSequence) {
    TextboxModel box(Json{{"name", "ReadToMe"},
                          {"narration", {{"sentence", "Hi"}, {"times", "0"}}},
                          {"narrationSequence", {{"sequences", Json::array({{{"target", "t"}}})}}}});
    EXPECT_EQ(box.name, "ReadToMe");  // the page lower-cases it
    ASSERT_NE(box.narrationModel, nullptr);
    EXPECT_EQ(box.narrationModel->numWords(), 1);
    ASSERT_NE(box.narrationSequence, nullptr);
    // The text box marks the block it builds as narration; a block built directly from data does
    // not report that.
    EXPECT_TRUE(box.narrationSequence->isNarration());

    TextboxModel empty(Json::object());
    EXPECT_EQ(empty.name, "");
    // Missing keys leave null pointers rather than empty models, so users of a text box must check
    // before calling into them.
    EXPECT_EQ(empty.narrationModel, nullptr);
    EXPECT_EQ(empty.narrationSequence, nullptr);
}

}  // namespace
