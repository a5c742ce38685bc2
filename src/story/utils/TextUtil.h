#pragma once
#include <string>
#include <string_view>

namespace story {

// Text helpers of the story engine.
class TextUtil {
public:
    // Folds Latin-1 letters to plain ones, unit by unit: up to U+007F kept,
    // U+0080..U+00BF become `replacement`, U+00C0..U+00FF the accent table's
    // letter, anything above U+00FF dropped.
    static std::u16string removeAsciiAccents(std::u16string_view text, std::u16string_view replacement = {});

    static constexpr std::string_view ACCENT_TABLE = "AAAAAAACEEEEIIIIDNOOOOOx0UUUUYDBaaaaaaaceeeeiiiienoooootouuuuyby";
};

}  // namespace story
