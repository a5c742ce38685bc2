#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace story {

// How a narration sentence is cut into words: which characters end, begin or
// split words, how "^" lets a shown word name another recording, which
// audio file belongs to a word, and which sounds are narration. Texts are
// 16-bit units and every index counts them.
class NarrationUtils {
public:
    static constexpr char16_t specialChar = u'^';

    // Character classes, one character per unit; order carries no meaning.
    static constexpr std::u16string_view unwantedChars =
        u" .,\u2014!?\u201D\u2019\u2026):\u201C\u2018;(-\u2013'/\n";
    static constexpr std::u16string_view frontChars = u" \u00A0.\u2014\u2026\u201C\u2018;(";
    static constexpr std::u16string_view endChars = u" \u00A0.,\u2014!?\u201D\u2019\u2026):";
    static constexpr std::u16string_view middleCharsBreaking = u" \u00A0\u2014\u2026";
    static constexpr std::u16string_view middleCharsNonBreaking = u"\u2019:";

    enum class Variant { Keep, Drop };

    // The timed words (one per time of the narration) and the sentence as shown.
    struct Stripped {
        std::vector<std::u16string> words;
        std::u16string sentence;
    };

    // Membership of a one-unit text; any other length gives false.
    static bool isNonClickChar(std::u16string_view c) { return inClass(unwantedChars, c); }
    static bool isMiddleCharBreaking(std::u16string_view c) { return inClass(middleCharsBreaking, c); }
    static bool isMiddleCharNonBreaking(std::u16string_view c) { return inClass(middleCharsNonBreaking, c); }
    static bool isEndChar(std::u16string_view c) { return inClass(endChars, c); }

    // The separator of a word group: em dash, else no-break space, else "".
    static std::u16string getCharForSplit(std::u16string_view group);
    static Stripped stripAlternateTextReturnArrayAndSentence(std::u16string_view sentence);
    static std::vector<std::u16string> stripEmDashTextIntoArray(std::u16string_view sentence);
    static std::u16string getCleanWordClicked(int index, std::u16string_view sentence, Variant variant = Variant::Keep);
    // "" for an index outside the split list or a word with nothing audible.
    static std::u16string getAudioFileName(int index, std::u16string_view sentence);
    // The audio file name of one item of the split list; callers naming every
    // word of a sentence split it once and use this.
    static std::u16string audioFileNameOfItem(std::u16string_view item);
    static int getFirstCharIndex(std::u16string_view text, int position);
    // Exclusive end of the word at position, or 0 when nothing ends it.
    static int getLastCharIndex(std::u16string_view text, int position);
    // Case-sensitive: "-NAR-", "_NAR_", "-nar-" or "_nar_" anywhere.
    static bool isNarSound(std::string_view id);

private:
    static bool inClass(std::u16string_view cls, std::u16string_view c) {
        return c.size() == 1 && cls.find(c[0]) != std::u16string_view::npos;
    }
    static std::u16string cleanItem(std::u16string_view item, Variant variant);
};

}  // namespace story
