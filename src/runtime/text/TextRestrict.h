#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace runtime {

// The characters a user may type, in the platform's restrict syntax:
// - no restriction at all (nullopt) allows everything; an empty text allows nothing;
// - characters and ranges ("A-Z0-9") allow those characters;
// - "^" switches to characters that are refused, and back on the next "^";
//   a text that starts with "^" allows everything not refused after it;
// - "\\" makes the next character literal ("\\-", "\\^", "\\\\").
// When several items name a character, the last one decides. With a list
// of allowed characters (a text not starting with "^"), a typed letter that
// is refused but whose other case is allowed is turned into that case, so
// "A-Z" takes lower-case typing as capitals.
class TextRestrict {
public:
    TextRestrict() = default;  // allows everything
    explicit TextRestrict(const std::optional<std::string>& spec);

    bool allows(char32_t c) const;
    // c itself, its other case when only that is allowed, or nullopt.
    std::optional<char32_t> filter(char32_t c) const;
    // The UTF-8 text with refused characters removed (and case changed as above).
    std::string apply(std::string_view utf8) const;
    bool unrestricted() const { return !_spec; }

private:
    struct Item {
        char32_t from, to;
        bool allow;
    };
    std::optional<std::string> _spec;
    bool _startAllowed = false;
    std::vector<Item> _items;
};

}  // namespace runtime
