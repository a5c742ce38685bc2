#pragma once
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <string_view>

namespace runtime {
class TextField;
}

namespace story {

// Text helpers of the story engine, shared by the whole app.
class TextUtil {
public:
    TextUtil() = delete;

    // Font roles.
    static constexpr const char* BODY_FONT = "BODY";
    static constexpr const char* UI_FONT = "UI";
    static constexpr const char* NARRATION_FONT = "NARRATION";
    // The platform's generic sans-serif device font, tried after every list.
    static constexpr const char* FALLBACK_FONT = "_sans";

    // Without leading and trailing white space (blanks, tabs, line breaks,
    // form feeds, vertical tabs, no-break spaces).
    static std::string trim(std::string_view text);
    // Whether text begins with prefix; without caseSensitive both are compared
    // in lower case.
    static bool starts(std::string_view text, std::string_view prefix, bool caseSensitive = false);
    // The title without one leading article ("the ", "a ", "las ", ...).
    static std::string getTitleSortString(std::string_view title);
    // Folds Latin-1 letters to plain ones, unit by unit: up to U+007F kept,
    // U+0080..U+00BF become `replacement`, U+00C0..U+00FF the accent table's
    // letter, anything above U+00FF dropped.
    static std::u16string removeAsciiAccents(std::u16string_view text, std::u16string_view replacement = {});
    static std::string removeAsciiAccents(std::string_view text, std::string_view replacement = {});

    // The role's comma-separated preference list; empty for an unknown role.
    static std::string_view fontListForType(std::string_view role);
    // The first font of the role's list that the device has, else the fallback.
    static std::string getAvailableDeviceFontByType(std::string_view role);
    // The font names the lookup above answers from: the device's (read once)
    // and those the loaded libraries carry.
    static std::set<std::string> availableFonts();
    // Tests stand in a device's font list; nullptr goes back to the platform's.
    static void setAvailableFontsForTesting(const std::set<std::string>* fonts);

    // Display-only fields in the role's device font.
    static std::shared_ptr<runtime::TextField> createTextField(std::uint32_t color = 0xFFFFFF,
                                                               std::string_view role = BODY_FONT, int size = 12,
                                                               bool bold = false, double leading = 0,
                                                               bool multiline = false, int width = 0);
    static std::shared_ptr<runtime::TextField> createCenteredTextField(std::uint32_t color = 0xFFFFFF, int width = 20,
                                                                       std::string_view role = BODY_FONT,
                                                                       int size = 12, bool bold = false,
                                                                       double leading = 0);
    static std::shared_ptr<runtime::TextField> createTextFieldWithBackground(
        std::uint32_t textColor = 0x000000, std::uint32_t backgroundColor = 0xFFFFFF,
        std::uint32_t borderColor = 0x000000, int width = 100, int height = 20, std::string_view role = BODY_FONT,
        int size = 12, bool bold = false);

    static constexpr std::string_view ACCENT_TABLE = "AAAAAAACEEEEIIIIDNOOOOOx0UUUUYDBaaaaaaaceeeeiiiienoooootouuuuyby";
};

}  // namespace story
