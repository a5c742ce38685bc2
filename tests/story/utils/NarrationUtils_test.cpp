/*
 * Pins how story sentences are cut into words, shown, matched to audio files and searched by
 * character position. The tables are written in UTF-8, while the code under test works on UTF-16,
 * so u() converts the inputs and utf8() converts lists back before they are compared. The split
 * list comes first in this chain: the audio names and clean words are picked from it by index, and
 * the accent folding checked at the end shapes the file names.
 */
#include <gtest/gtest.h>

#include "story/utils/NarrationUtils.h"
#include "story/utils/TextUtil.h"
#include "runtime/text/Utf16Map.h"

using namespace story;

namespace {

// Positions and lengths in these tests count 16-bit units, so text has to pass through here before
// it is indexed. An index into the UTF-8 form would be off after the first non-ASCII character.
std::u16string u(std::string_view utf8) { return runtime::Utf16Map::toUtf16(utf8); }
std::vector<std::string> utf8(const std::vector<std::u16string>& list) {
    std::vector<std::string> out;
    for (const auto& s : list) out.push_back(runtime::Utf16Map::toUtf8(s));
    return out;
}

// Both are std::string rather than plain literals, so that "a" + EM + "b" concatenates; adding two
// literals would not compile.
const std::string NBSP = "\u00A0";
const std::string EM = "\u2014";

// The sizes guard against a character being added to or lost from a class unnoticed. The tests for
// a single character take a string, and both an empty one and one of two units answer false.
TEST(NarrationUtils, CharacterClassesHaveTheirSizesAndTakeOneUnitOnly) {
    EXPECT_EQ(NarrationUtils::endChars.size(), 12u);
    EXPECT_EQ(NarrationUtils::frontChars.size(), 9u);
    EXPECT_EQ(NarrationUtils::middleCharsBreaking.size(), 4u);
    EXPECT_EQ(NarrationUtils::middleCharsNonBreaking.size(), 2u);
    EXPECT_EQ(NarrationUtils::unwantedChars.size(), 20u);
    EXPECT_TRUE(NarrationUtils::isEndChar(u"\u2019"));
    EXPECT_TRUE(NarrationUtils::isMiddleCharNonBreaking(u":"));
    EXPECT_TRUE(NarrationUtils::isMiddleCharBreaking(u"\u00A0"));
    // The no-break space breaks words but can be tapped.
    EXPECT_FALSE(NarrationUtils::isNonClickChar(u"\u00A0"));
    EXPECT_TRUE(NarrationUtils::isNonClickChar(u"\n"));
    EXPECT_FALSE(NarrationUtils::isNonClickChar(u"\""));
    EXPECT_FALSE(NarrationUtils::isEndChar(u""));
    EXPECT_FALSE(NarrationUtils::isEndChar(u".."));
}

TEST(NarrationUtils, SeparatorOfAWordGroup) {
    // The em dash is reported although a no-break space is present too. The answer is one
    // separator for the whole group, and an empty string when there is none.
    EXPECT_EQ(NarrationUtils::getCharForSplit(u("a" + EM + "b" + NBSP + "c")), u"\u2014");
    EXPECT_EQ(NarrationUtils::getCharForSplit(u("a" + NBSP + "b")), u"\u00A0");
    EXPECT_EQ(NarrationUtils::getCharForSplit(u"ab"), u"");
}

// One sentence with its three results: words has the ^ markers cut out, display is the sentence as
// shown, and splitList keeps markers and empty pieces.
struct SplitCase {
    std::string sentence;
    std::vector<std::string> words;
    std::string display;
    std::vector<std::string> splitList;
};

// Display puts a space after each piece, the last included. "The End " splits into "The", "End"
// and "", which gives "The End" plus two spaces, while words drops the empty tail. In "read^2."
// the marker and its number go but the full stop stays, giving "read.".
TEST(NarrationUtils, WordListDisplaySentenceAndSplitListTable) {
    const std::vector<SplitCase> cases{
        {"The End ", {"The", "End"}, "The End  ", {"The", "End", ""}},
        {"read^2. and", {"read.", "and"}, "read. and ", {"read^2.", "and"}},
        {"read^2." + EM + "and", {"read.", "and"}, "read." + EM + "and ", {"read^2.", "and"}},
        {"and" + EM + "read^2 fast", {"and", "read", "fast"}, "and" + EM + "read fast ", {"and", "read^2", "fast"}},
        {"Mr." + NBSP + "Smith^2 came", {"Mr.", "Smith", "came"}, "Mr." + NBSP + "Smith came ", {"Mr.", "Smith^2", "came"}},
        {"The cat \nsat down.", {"The", "cat", "", "\nsat", "down."}, "The cat \nsat down. ", {"The", "cat", "\nsat", "down."}},
        {EM + "Hello there", {"Hello", "there"}, "Hello there ", {"", "Hello", "there"}},
        // Two dashes in a row show as one; an em dash wins over a no-break space.
        {"a" + EM + EM + "b", {"a", "b"}, "a" + EM + "b ", {"a", "", "b"}},
        {"x" + NBSP + "y" + EM + "z", {"x" + NBSP + "y", "z"}, "x" + NBSP + "y" + EM + "z ", {"x" + NBSP + "y", "z"}},
        // Two markers show the first piece alone; a marked part that is only "^" is an empty word.
        {"a^b^c.", {"a"}, "a ", {"a^b^c."}},
        {"^ go", {"", "go"}, " go ", {"^", "go"}},
        {"two  spaces", {"two", "spaces"}, "two  spaces ", {"two", "", "spaces"}},
        {"", {}, " ", {""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sentence);
        const auto stripped = NarrationUtils::stripAlternateTextReturnArrayAndSentence(u(c.sentence));
        EXPECT_EQ(utf8(stripped.words), c.words);
        EXPECT_EQ(runtime::Utf16Map::toUtf8(stripped.sentence), c.display);
        // The two lists need not have equal length or indexes: "The cat \nsat down." has five
        // words but four split pieces, as words holds an empty entry before "\nsat".
        EXPECT_EQ(utf8(NarrationUtils::stripEmDashTextIntoArray(u(c.sentence))), c.splitList);
    }
}

// The index counts pieces of the split list, not displayed words. In "Mr. Smith^2 came" with a
// no-break space, index 1 is "Smith^2"; the caret goes, the 2 stays, and lower case gives
// "smith2.mp3". A leading em dash makes piece 0 empty, so no name results, as with an index that
// is negative or past the end.
TEST(NarrationUtils, AudioFileNamesAndCleanWordsTable) {
    struct Case {
        std::string sentence;
        int index;
        std::string audio;
    };
    const std::vector<Case> cases{
        {"The End ", 0, "the.mp3"},
        {"The End ", 1, "end.mp3"},
        {"The End ", 2, ""},
        {"The End ", 5, ""},
        {"The End ", -1, ""},
        {"read^2. and", 0, "read2.mp3"},
        {"Mr." + NBSP + "Smith^2 came", 1, "smith2.mp3"},
        {"The cat \nsat down.", 2, "sat.mp3"},
        {EM + "Hello there", 0, ""},
        {"Don\u2019t", 0, "dont.mp3"},
        {"Caf\u00E9", 0, "cafe.mp3"},
        {"well-known", 0, "wellknown.mp3"},
        {"\u201CHi,\u201D", 0, "hi.mp3"},
        {"\u00D8re", 0, "0re.mp3"},
        // Characters beyond Latin-1 leave nothing to name a file after.
        {"\u732B", 0, ""},
        {"\u00A9!", 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sentence + " #" + std::to_string(c.index));
        EXPECT_EQ(runtime::Utf16Map::toUtf8(NarrationUtils::getAudioFileName(c.index, u(c.sentence))), c.audio);
    }
    // Drop cuts the marker with its number, while the default keeps "^2". Both remove the full
    // stop, and an index past the end gives an empty text.
    EXPECT_EQ(NarrationUtils::getCleanWordClicked(0, u"read^2. and", NarrationUtils::Variant::Drop), u"read");
    EXPECT_EQ(NarrationUtils::getCleanWordClicked(0, u"read^2. and"), u"read^2");
    EXPECT_EQ(NarrationUtils::getCleanWordClicked(9, u"read^2. and"), u"");
}

TEST(NarrationUtils, WordRangesTable) {
    struct Case {
        std::string text;
        int position, first, last;
    };
    const std::vector<Case> cases{
        {"He said \u201CHi\u201D", 9, 9, 11},
        {"\u201CHello,\u201D said the fox.", 1, 1, 6},
        {"don\u2019t stop", 0, 0, 5},
        {"the dogs\u2019 bone", 4, 4, 8},
        {"10:30 am", 0, 0, 5},
        // Only the first apostrophe is looked at, even when a later one stands before an end character.
        {"a\u2019b\u2019:x", 0, 0, 0},
        {"Wait\u2026what", 5, 5, 0},
        {"no end here", 8, 7, 0},
        {"(Hi) there", 1, 1, 3},
        // A front character at index 0 is skipped like any other.
        {".dot", 2, 1, 0},
        {"", 0, 0, 0},
        {"ab", 9, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text + " @" + std::to_string(c.position));
        EXPECT_EQ(NarrationUtils::getFirstCharIndex(u(c.text), c.position), c.first);
        EXPECT_EQ(NarrationUtils::getLastCharIndex(u(c.text), c.position), c.last);
    }
}

TEST(NarrationUtils, IndexesCountSixteenBitUnits) {
    // The owl emoji takes two units, so "sat" starts at unit 3, not at code point 2.
    const std::u16string text = u("\U0001F989 sat.");
    // Checked with ASSERT because the indexes below rest on it: two units for the emoji, one for
    // the space, and four for "sat.". Position 4 is the "a", so the word runs from 3 up to the
    // full stop at 6.
    ASSERT_EQ(text.size(), 7u);
    EXPECT_EQ(NarrationUtils::getFirstCharIndex(text, 4), 3);
    EXPECT_EQ(NarrationUtils::getLastCharIndex(text, 4), 6);
}

// NAR between underscores and nar between hyphens both count. Mixed case does not, nor do the
// letters inside a longer word.
TEST(NarrationUtils, NarrationSoundsAreToldApartCaseSensitively) {
    EXPECT_TRUE(NarrationUtils::isNarSound("p3_NAR_1"));
    EXPECT_TRUE(NarrationUtils::isNarSound("EndScreen_NAR_Sound"));
    EXPECT_TRUE(NarrationUtils::isNarSound("page-nar-2.mp3"));
    EXPECT_FALSE(NarrationUtils::isNarSound("p3-Nar-1"));
    EXPECT_FALSE(NarrationUtils::isNarSound("narrator"));
}

// The replacement stands in for Latin-1 signs without a letter form, such as U+00A9. U+0100 lies
// above that range and is dropped even when a replacement is given. U+00D8 folds to the digit 0,
// which agrees with "0re.mp3" in the audio table.
TEST(TextUtil, AccentFoldingTable) {
    EXPECT_EQ(TextUtil::removeAsciiAccents(u"Caf\u00E9 na\u00EFve"), u"Cafe naive");
    EXPECT_EQ(TextUtil::removeAsciiAccents(u"\u00D8re \u00DF \u00F7"), u"0re B t");
    EXPECT_EQ(TextUtil::removeAsciiAccents(u"a\u00A9b"), u"ab");
    EXPECT_EQ(TextUtil::removeAsciiAccents(u"a\u00A9b", u"?"), u"a?b");
    EXPECT_EQ(TextUtil::removeAsciiAccents(u"a\u0100b", u"?"), u"ab");
}

}  // namespace
