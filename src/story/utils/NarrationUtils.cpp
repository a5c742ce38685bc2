/*
 * Cuts a sentence into groups at spaces, then cuts each group at its em dashes or no-break spaces.
 * Two lists come out of this and their indexes can differ: the timed words skip empty pieces,
 * while the list behind clicked words and audio file names keeps them. The two index searches work
 * on raw text instead, finding where the word around a position begins and ends.
 */
#include "story/utils/NarrationUtils.h"

#include <algorithm>

#include "story/utils/TextUtil.h"

namespace story {

namespace {
constexpr char16_t SPACE = u' ';
constexpr char16_t EM_DASH = u'\u2014';
constexpr char16_t NBSP = u'\u00A0';

// Pieces between separators, empty pieces included (n separators give n + 1 pieces).
std::vector<std::u16string_view> splitAt(std::u16string_view text, char16_t sep) {
    // The pieces are views into text and must not outlive it.
    std::vector<std::u16string_view> out;
    std::size_t start = 0;
    while (true) {
        const auto pos = text.find(sep, start);
        if (pos == std::u16string_view::npos) {
            out.push_back(text.substr(start));
            return out;
        }
        out.push_back(text.substr(start, pos - start));
        start = pos + 1;
    }
}

// The em dash wins: a group holding both separators is cut at the em dash only, and the no-break
// space stays inside its piece.
char16_t separatorOf(std::u16string_view group) {
    if (group.find(EM_DASH) != std::u16string_view::npos) return EM_DASH;
    if (group.find(NBSP) != std::u16string_view::npos) return NBSP;
    return 0;
}
}  // namespace

std::u16string NarrationUtils::getCharForSplit(std::u16string_view group) {
    const char16_t sep = separatorOf(group);
    return sep ? std::u16string(1, sep) : std::u16string();
}

NarrationUtils::Stripped NarrationUtils::stripAlternateTextReturnArrayAndSentence(std::u16string_view sentence) {
    Stripped out;
    out.sentence.reserve(sentence.size() + 2);
    for (const auto group : splitAt(sentence, SPACE)) {
        // A line break puts an empty word ahead of the group's own words. It takes a place in the
        // list but adds nothing to the sentence.
        if (group.find(u'\n') != std::u16string_view::npos) out.words.emplace_back();
        const char16_t sep = separatorOf(group);
        std::vector<std::u16string_view> parts;
        if (sep) parts = splitAt(group, sep);
        else if (!group.empty()) parts.push_back(group);
        for (std::size_t i = 0; i < parts.size(); ++i) {
            const auto part = parts[i];
            if (part.find(specialChar) != std::u16string_view::npos) {
                const auto pieces = splitAt(part, specialChar);
                std::u16string shown(pieces[0]);
                // Only the part before "^" is shown, but closing punctuation after the other
                // recording's name is carried over: "one^uno," splits into "one" and "uno," and is
                // shown as "one,". With more than one "^" nothing is carried over.
                if (pieces.size() == 2 && !pieces[1].empty() && isEndChar(pieces[1].substr(pieces[1].size() - 1))) {
                    shown.push_back(pieces[1].back());
                }
                out.sentence += shown;
                out.words.push_back(std::move(shown));
            } else if (!part.empty()) {
                out.words.emplace_back(part);
                out.sentence += part;
            }
            if (sep && !part.empty() && i + 1 < parts.size()) out.sentence.push_back(sep);
        }
        out.sentence.push_back(SPACE);
    }
    return out;
}

// Empty pieces are kept and counted, so callers must index this list and not the timed words. With
// two spaces between "a" and "b" the items are "a", "" and "b", which puts "b" at 2.
std::vector<std::u16string> NarrationUtils::stripEmDashTextIntoArray(std::u16string_view sentence) {
    std::vector<std::u16string> out;
    for (const auto group : splitAt(sentence, SPACE)) {
        const char16_t sep = separatorOf(group);
        if (!sep) {
            out.emplace_back(group);
            continue;
        }
        for (const auto part : splitAt(group, sep)) out.emplace_back(part);
    }
    return out;
}

std::u16string NarrationUtils::cleanItem(std::u16string_view item, Variant variant) {
    // Without a "^" the find gives npos and the whole item stays. "^" is not among the unwanted
    // characters, so "one^uno," becomes "one^uno" with Keep and "one" with Drop.
    if (variant == Variant::Drop) item = item.substr(0, item.find(specialChar));
    std::u16string out;
    out.reserve(item.size());
    for (char16_t c : item) {
        if (unwantedChars.find(c) == std::u16string_view::npos) out.push_back(c);
    }
    return out;
}

std::u16string NarrationUtils::getCleanWordClicked(int index, std::u16string_view sentence, Variant variant) {
    if (index < 0) return {};
    const auto items = stripEmDashTextIntoArray(sentence);
    if (static_cast<std::size_t>(index) >= items.size()) return {};
    return cleanItem(items[static_cast<std::size_t>(index)], variant);
}

std::u16string NarrationUtils::audioFileNameOfItem(std::u16string_view item) {
    std::u16string clean = cleanItem(item, Variant::Keep);
    clean.erase(std::remove(clean.begin(), clean.end(), specialChar), clean.end());
    std::u16string name = TextUtil::removeAsciiAccents(clean);
    // Tested before the extension is added, so an item of punctuation alone gives "" and not
    // ".mp3".
    if (name.empty()) return {};
    for (char16_t& c : name) {
        if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
    }
    name += u".mp3";
    return name;
}

std::u16string NarrationUtils::getAudioFileName(int index, std::u16string_view sentence) {
    if (index < 0) return {};
    const auto items = stripEmDashTextIntoArray(sentence);
    if (static_cast<std::size_t>(index) >= items.size()) return {};
    return audioFileNameOfItem(items[static_cast<std::size_t>(index)]);
}

int NarrationUtils::getFirstCharIndex(std::u16string_view text, int position) {
    if (text.empty()) return 0;
    // A search start past either end is held to the text, as a backward search from there would be.
    // Walking back to the nearest front character finds the latest occurrence of any of them.
    auto i = static_cast<std::size_t>(std::clamp(position, 0, static_cast<int>(text.size()) - 1)) + 1;
    // The test comes before the decrement, so index 0 is examined too and the unsigned counter is
    // not used after wrapping. In "hi there" from position 5 the space at 2 is found and the word
    // starts at 3.
    while (i-- > 0) {
        if (frontChars.find(text[i]) != std::u16string_view::npos) return static_cast<int>(i + 1);
    }
    return 0;
}

int NarrationUtils::getLastCharIndex(std::u16string_view text, int position) {
    // Only the first occurrence of each end character after the position may
    // end the word; walking forward, the first of those that qualifies is the
    // smallest candidate. The walk stops once every end character has shown up.
    std::size_t seen = 0;
    bool seenChar[endChars.size()] = {};
    for (auto i = static_cast<std::size_t>(std::max(position, 0)); i < text.size(); ++i) {
        const auto cls = endChars.find(text[i]);
        if (cls == std::u16string_view::npos || seenChar[cls]) continue;
        seenChar[cls] = true;
        const bool nextIsEnd = i + 1 < text.size() && endChars.find(text[i + 1]) != std::u16string_view::npos;
        if (nextIsEnd || middleCharsNonBreaking.find(text[i]) == std::u16string_view::npos) return static_cast<int>(i);
        if (++seen == endChars.size()) break;
    }
    return 0;
}

bool NarrationUtils::isNarSound(std::string_view id) {
    for (std::string_view mark : {"-NAR-", "_NAR_", "-nar-", "_nar_"}) {
        if (id.find(mark) != std::string_view::npos) return true;
    }
    return false;
}

}  // namespace story
