#pragma once
// Small, locale-independent scanning helpers shared by the style-sheet and
// markup readers (outside input: no exceptions, no locale surprises).
#include <optional>
#include <string>
#include <string_view>

namespace runtime {

class TextScan {
public:
    static bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }
    static std::string lower(std::string_view s);
    // Lower case by the Unicode tables ("ÉTÉ" gives "été"); text that is not
    // valid UTF-8 is lowered in its ASCII letters only.
    static std::string lowerUnicode(std::string_view s);
    static std::string_view trim(std::string_view s);
    static bool equalsIgnoreCase(std::string_view a, std::string_view b);
    // The number at the start of s after blanks ("12px" gives 12, "-3.5" gives
    // -3.5); nullopt when s does not start with one.
    static std::optional<double> leadingNumber(std::string_view s);
    // "true"/"false" in any case, "1"/"0", "yes"/"no".
    static std::optional<bool> parseBool(std::string_view s);
};

}  // namespace runtime
