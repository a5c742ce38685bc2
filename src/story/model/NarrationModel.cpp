/*
 * Splits a narration sentence into words and shown text, reads the comma-separated word times, and
 * moves a cursor over both. The cursor and the text of the words already passed change together in
 * advance, because the length of that text is what locates the cursor word in the shown sentence.
 * The time and the delimiters of a word are therefore read before advancing.
 */
#include "story/model/NarrationModel.h"

#include "story/utils/AppDebugger.h"
#include "story/utils/NarrationUtils.h"
#include "story/utils/ObjectUtils.h"
#include "runtime/text/Utf16Map.h"

namespace story {

NarrationModel::NarrationModel(const nlohmann::ordered_json& data) {
    if (data.is_null()) {
        AppDebugger::getInstance().warn("Will not initialize Narration Model because data is null",
                                        "[NarrationModel] constructor");
        return;
    }
    _sentenceFromJson = ObjectUtils::givenText(data, "sentence");
    _times = ObjectUtils::givenText(data, "times");
    // Without a sentence the times are not parsed either, although times() still returns their
    // text.
    if (_sentenceFromJson.empty()) return;

    auto stripped = NarrationUtils::stripAlternateTextReturnArrayAndSentence(runtime::Utf16Map::toUtf16(_sentenceFromJson));
    _words = std::move(stripped.words);
    _sentenceNoAltText = std::move(stripped.sentence);
    // Without times the highlighting is over at once, which is what a narration box wants.
    if (!_times.empty()) {
        std::string_view rest = _times;
        // "0,350,900" gives three times. The piece after the last comma is always read, so a
        // trailing comma adds one more entry, made from empty text.
        while (true) {
            const auto comma = rest.find(',');
            _wordsTimes.push_back(ObjectUtils::numberToInt32(ObjectUtils::textToNumber(rest.substr(0, comma))));
            if (comma == std::string_view::npos) break;
            rest.remove_prefix(comma + 1);
        }
    }
}

std::int32_t NarrationModel::nextWordTimePosition() const {
    // The shorter list ends the highlighting: five words with three times give -1 from the fourth
    // word on.
    if (_cursor < _words.size() && _cursor < _wordsTimes.size()) return _wordsTimes[_cursor];
    return -1;
}

std::optional<std::pair<int, int>> NarrationModel::nextWordTextDelimiters() const {
    if (_cursor >= _words.size()) {
        AppDebugger::getInstance().warn("Error trying to get the next word delimiters :: error: no word at the cursor",
                                        "[NarrationModel] nextWordTextDelimiters");
        return std::nullopt;
    }
    const auto& word = _words[_cursor];
    // The passed words, each with one space after it, are as long as the cursor word's offset. In
    // "The cat", one advance leaves "The " with length 4, so start is 4, at the c, and end is 7.
    std::size_t start = _usedWords.size();
    const std::size_t end = start + word.size();
    // Steps over one separator that the passed text does not account for, such as a line break
    // beside a space.
    if (start < _sentenceNoAltText.size() && (_sentenceNoAltText[start] == u' ' || _sentenceNoAltText[start] == u'\n')) {
        ++start;
    }
    const int position = static_cast<int>(start);
    const int first = NarrationUtils::getFirstCharIndex(_sentenceNoAltText, position);
    // Only an empty word gets here, when the step over a separator has moved start past its end;
    // it yields a range of one index.
    if (start > end) return std::make_pair(first, first);
    return std::make_pair(first, NarrationUtils::getLastCharIndex(_sentenceNoAltText, position));
}

void NarrationModel::advance() {
    // An empty word adds no text and no space, since it takes up no room in the shown sentence,
    // but the cursor still passes it to stay level with the times.
    if (_cursor < _words.size() && !_words[_cursor].empty()) {
        _usedWords += _words[_cursor];
        _usedWords.push_back(u' ');
    }
    ++_cursor;
}

void NarrationModel::reset() {
    _cursor = 0;
    _usedWords.clear();
}

void NarrationModel::outputWordList(const std::string& pageId) const {
    auto& log = AppDebugger::getInstance();
    constexpr const char* ORIGIN = "[NarrationModel] outputWordList";
    // The listing is long; build it only when someone will read it.
    if (log.isLogged(LogLevels::LOG)) {
        log.log("pageID: " + pageId, ORIGIN);
        if (!_words.empty()) {
            std::string items;
            bool firstItem = true;
            for (std::size_t i = 0; i < _words.size(); ++i) {
                std::string item;
                if (_words[i].empty()) {
                    item = i < _wordsTimes.size() ? " EMPTY: " + std::to_string(_wordsTimes[i]) + " " : " EMPTY: no time ";
                } else if (i < _wordsTimes.size()) {
                    item = " " + runtime::Utf16Map::toUtf8(_words[i]) + ": " + std::to_string(_wordsTimes[i]) + " ";
                } else {
                    // A word without a time is left out of the listing, whereas an empty word is
                    // listed either way.
                    continue;
                }
                if (!firstItem) items.push_back(',');
                items += item;
                firstItem = false;
            }
            log.log("words with times: " + items, ORIGIN);
        }
        log.log("words list length: " + std::to_string(_words.size()), ORIGIN);
        log.log("times list length: " + std::to_string(_wordsTimes.size()), ORIGIN);
    }
    // Stands outside the level test, so a mismatch is reported even when the listing is not built.
    if (_words.size() != _wordsTimes.size()) {
        log.warn("Words list length does not match Times list length: " + std::to_string(_words.size()) + "/" +
                     std::to_string(_wordsTimes.size()),
                 ORIGIN);
    }
}

// The sentence texts remain readable; only the words, the times and the cursor state go.
void NarrationModel::destroy() {
    _words.clear();
    _wordsTimes.clear();
    _cursor = 0;
    _usedWords.clear();
}

}  // namespace story
