/*
 * Turns a restrict text into an ordered list of allowing and refusing ranges and filters
 * characters through it. The constructor parses once; allows scans the ranges, filter adds the
 * fallback to the other letter case, and apply runs filter over a whole text. The ranges are not
 * sorted or merged, since their order decides overlaps.
 */
#include "runtime/text/TextRestrict.h"

#include "runtime/text/Utf16Map.h"

namespace runtime {

TextRestrict::TextRestrict(const std::optional<std::string>& spec) : _spec(spec) {
    if (!_spec) return;
    std::string s = Utf16Map::sanitize(*_spec);
    std::vector<std::pair<char32_t, bool>> chars;  // (code point, escaped)
    for (std::size_t i = 0; i < s.size();) {
        char32_t c = Utf16Map::decode(s, i);
        // A backslash that ends the text has nothing to escape and stays an ordinary character.
        if (c == '\\' && i < s.size()) chars.emplace_back(Utf16Map::decode(s, i), true);
        else chars.emplace_back(c, false);
    }
    // With "^a-z" the first "^" sets _startAllowed here and also flips allow to false in the loop,
    // which leaves one item refusing a to z.
    _startAllowed = !chars.empty() && chars[0] == std::make_pair(char32_t('^'), false);
    bool allow = true;
    for (std::size_t k = 0; k < chars.size(); ++k) {
        auto [c, escaped] = chars[k];
        if (c == '^' && !escaped) {
            allow = !allow;
            continue;
        }
        // "a-z": a range when an unescaped "-" stands between two characters.
        if (k + 2 < chars.size() && chars[k + 1] == std::make_pair(char32_t('-'), false)) {
            _items.push_back({c, chars[k + 2].first, allow});
            k += 2;
            continue;
        }
        _items.push_back({c, c, allow});
    }
}

bool TextRestrict::allows(char32_t c) const {
    if (!_spec) return true;
    bool result = _startAllowed;
    // There is no early exit: with "A-Z^Q", Q matches the allowing range and then the refusing
    // one, so it is refused.
    for (const Item& it : _items)
        if (c >= it.from && c <= it.to) result = it.allow;
    return result;
}

std::optional<char32_t> TextRestrict::filter(char32_t c) const {
    if (allows(c)) return c;
    if (_startAllowed) return std::nullopt;  // a list of refusals changes no letter case
    char32_t other = c;
    if (c >= 'a' && c <= 'z') other = c - 'a' + 'A';
    else if (c >= 'A' && c <= 'Z') other = c - 'A' + 'a';
    if (other != c && allows(other)) return other;
    return std::nullopt;
}

std::string TextRestrict::apply(std::string_view utf8) const {
    // Declared outside the block because utf8 may go on pointing into it.
    std::string clean;
    if (!Utf16Map::isValid(utf8)) {
        clean = Utf16Map::sanitize(utf8);
        utf8 = clean;
    }
    if (!_spec) return std::string(utf8);
    std::string out;
    for (std::size_t i = 0; i < utf8.size();) {
        if (auto c = filter(Utf16Map::decode(utf8, i))) Utf16Map::appendUtf8(out, *c);
    }
    return out;
}

}  // namespace runtime
