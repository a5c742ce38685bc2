#pragma once
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "runtime/text/StyleSheet.h"
#include "runtime/text/TextField.h"

namespace core {

// Where user-visible copy becomes a field's text: fills "#key#" placeholders
// from one process-wide table, styles text with one of six sheets, turns
// taps on "kind|value" links into core-bus requests, and gives the copy's
// number words.
class HtmlTextUtil {
public:
    HtmlTextUtil() = delete;

    static constexpr char textSubDelim = '#';
    static constexpr int MAX_PASSES = 5;

    // Style indices.
    static constexpr int CSS_INDEX_TITLE = 0;
    static constexpr int CSS_INDEX_BUTTON = 1;
    static constexpr int CSS_INDEX_BODY = 2;
    static constexpr int CSS_INDEX_BADGE = 3;
    static constexpr int CSS_INDEX_LOADED = 4;
    static constexpr int CSS_INDEX_STORYINFO = 5;
    static constexpr int CSS_INDEX_COUNT = 6;

    // The copy entry holding the comma-separated number words.
    static constexpr const char* NUMBERS_TO_WORDS = "NUMBERS_TO_WORDS";

    // How substituted values enter the text.
    enum class Values { AsIs, Escaped };

    // Makes the table (with "" -> "#") and the empty slots, once.
    static void init();
    // Copies every entry into the table; numbers are written in decimal.
    static void textSubstitutions(const nlohmann::ordered_json& map);
    static void setSubstitution(const std::string& key, const std::string& value);
    // A non-empty text at index i replaces sheet i; others leave their slot.
    static void setCssInfo(const std::vector<std::string>& list);
    static void setCssInfo(const nlohmann::ordered_json& list);
    static runtime::StyleSheetPtr getSheet(int index);

    // Fills placeholders (with plural choices "a|b|c|d" after a number), at
    // most five passes. Escaped values cannot bring markup into styled text.
    static std::string replaceText(std::string_view text, Values values = Values::AsIs);
    // Substitutes, styles and sets the field's text and hooks up its links.
    // Values are escaped when the copy is styled, and a plain copy stays plain
    // whatever the values hold: links and tags come from the copy only.
    static void setFieldText(const runtime::TextFieldPtr& tf, std::optional<std::string_view> text,
                             int styleIndex = CSS_INDEX_BODY);
    static bool hasHyperLink(const runtime::TextField& tf);
    // The copy's word for n, else its decimal digits.
    static std::string getWordForNumber(long long n);

    // The dialog copy store answers copy lookups by id; nullopt when missing.
    using CopyLookup = std::function<std::optional<std::string>(const std::string& id)>;
    static void setCopyLookup(CopyLookup lookup);

    // A tapped link's target, "kind|value": "email", "url" or "modal".
    static void onLinkTapped(const std::string& target);

    // Forgets the table, sheets and number words (tests only: the app keeps
    // them for the whole process).
    static void resetForTesting();
};

}  // namespace core
