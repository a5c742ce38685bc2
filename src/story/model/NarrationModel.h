#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace story {

// One narration: the sentence as written and as shown, its timed words, and
// the word cursor the narration box moves while the words light up. The
// shown sentence, the words and every index are in 16-bit units.
class NarrationModel {
public:
    // `data` is a narration entry {"sentence", "times"}; null gives no words.
    explicit NarrationModel(const nlohmann::ordered_json& data);

    const std::string& sentenceFromJson() const { return _sentenceFromJson; }
    const std::u16string& sentenceNoAltText() const { return _sentenceNoAltText; }
    const std::string& times() const { return _times; }
    const std::vector<std::u16string>& words() const { return _words; }
    const std::vector<std::int32_t>& wordsTimes() const { return _wordsTimes; }
    std::int32_t numWords() const { return static_cast<std::int32_t>(_words.size()); }

    // The cursor word's time in ms, or -1 once the highlighting is over.
    std::int32_t nextWordTimePosition() const;
    // First and last index of the cursor word in the shown sentence; nothing
    // when there is no cursor word.
    std::optional<std::pair<int, int>> nextWordTextDelimiters() const;
    void advance();
    void reset();
    void outputWordList(const std::string& pageId) const;

    const std::string& textboxForceUp() const { return _textboxForceUp; }
    void setTextboxForceUp(std::string v) { _textboxForceUp = std::move(v); }

    void destroy();

private:
    std::string _sentenceFromJson;
    std::u16string _sentenceNoAltText;
    std::string _times;
    std::vector<std::u16string> _words;
    std::vector<std::int32_t> _wordsTimes;
    std::size_t _cursor = 0;
    std::u16string _usedWords;
    std::string _textboxForceUp;
};

}  // namespace story
