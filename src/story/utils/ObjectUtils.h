#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace story {

// Helpers for loose key-value data (JSON from story descriptions and server
// replies): merging and copying, safe reads, and the description conventions
// (what counts as given, how values read as text and numbers).
class ObjectUtils {
public:
    using Json = nlohmann::ordered_json;

    enum class ListMerge { Append, ByIndex };

    // Outside JSON is refused above these, before any tree is built.
    struct ParseLimits {
        std::size_t maxBytes = 16u * 1024u * 1024u;
        int maxDepth = 64;
    };

    // Merges source into target in place; only maps into maps and lists into
    // lists, anything else leaves target unchanged.
    static void combineObj(Json& target, const Json& source, ListMerge lists = ListMerge::Append);
    static Json copyObj(const Json& value) { return value; }
    static Json copy(const Json& map) { return map; }
    // The value under key; def when obj is missing or not a map, lacks the
    // key, or holds null or "" there (0 and false come back as they are).
    static Json getSafeParameter(const Json* obj, std::string_view key, const Json& def = "");
    // Copies each named property that source holds with a value other than null.
    static void copyObjectProps(const Json& source, Json& target, const std::vector<std::string>& names);
    static void copyObjectProps(const Json& source, const std::function<void(const std::string&, const Json&)>& setProperty,
                                const std::vector<std::string>& names);

    // --- description conventions ------------------------------------------
    // Given: present and none of null, false, 0 and "".
    static bool isGiven(const Json& value);
    // The value under key when obj is a map and the value is given, else nullptr.
    static const Json* given(const Json& obj, std::string_view key);
    // The value's text form: texts as they are, numbers in decimal, booleans
    // as "true"/"false"; null, lists and maps give "".
    static std::string toText(const Json& value);
    // toText of the given value under key, else def.
    static std::string givenText(const Json& obj, std::string_view key, std::string_view def = {});
    // Given and, lower-cased, equal to lowerWord.
    static bool givenFlagIs(const Json& obj, std::string_view key, std::string_view lowerWord);
    // Number value: numbers as they are, texts by the usual text-to-number
    // rule (blanks around, decimal or 0x hex; "" is 0), booleans 1/0,
    // null 0; anything else NaN.
    static double toNumber(const Json& value);
    static double textToNumber(std::string_view text);
    // 32-bit integer value: the number cut toward zero and wrapped; NaN and
    // infinities give 0.
    static std::int32_t toInt32(const Json& value);
    static std::int32_t numberToInt32(double v);
    static std::string toLowerCase(std::string_view text);

    // Parses outside JSON within the limits; nothing for bad or oversized input.
    static std::optional<Json> parseJson(std::string_view text, const ParseLimits& limits);
    static std::optional<Json> parseJson(std::string_view text) { return parseJson(text, ParseLimits()); }
    // Whether brackets nest deeper than maxDepth (texts inside strings ignored).
    static bool exceedsDepth(std::string_view text, int maxDepth);
};

}  // namespace story
