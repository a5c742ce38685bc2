#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "runtime/text/TextFormat.h"

namespace runtime {

// Named styles for styled text, read from CSS-like text or set one by one.
// A style is an object of property names (camelCase: fontSize, color,
// fontFamily, fontWeight, fontStyle, textDecoration, textAlign, marginLeft,
// marginRight, textIndent, leading, letterSpacing, kerning, display) to
// values. Names are tag names ("p", "h1", "a:link") or ".class" names and
// compare without regard to letter case.
class StyleSheet {
public:
    enum class Display { Inline, Block, None };

    // Text larger than this is refused: style text comes from the server.
    static constexpr std::size_t MAX_CSS_BYTES = 1 << 20;
    static constexpr std::size_t MAX_STYLES = 4096;

    StyleSheet() = default;
    static std::shared_ptr<StyleSheet> create() { return std::make_shared<StyleSheet>(); }

    // Adds the rules of the text ("sel1, sel2 { prop: value; ... }", with
    // comments). Properties may be written hyphenated (font-size) or in
    // camelCase. A rule for a name that exists already adds to it, later
    // properties winning. Malformed rules are skipped; returns false when
    // anything was skipped or the text was too large (nothing is read then).
    bool parseCSS(std::string_view css);
    // Replaces a style; a null or non-object value removes it.
    void setStyle(std::string_view name, const nlohmann::ordered_json& style);
    // A copy of the style, or null when there is none.
    nlohmann::ordered_json getStyle(std::string_view name) const;
    bool hasStyle(std::string_view name) const;
    std::vector<std::string> styleNames() const;
    void clear();

    // The text format a style stands for.
    static TextFormat transform(const nlohmann::ordered_json& style);
    // The cached format of a named style, or nullptr.
    const TextFormat* format(std::string_view name) const;
    // Display kind of a named style, or nullopt when it does not say.
    std::optional<Display> display(std::string_view name) const;

    // Bumped on every change, so fields can tell that their text needs styling again.
    std::uint64_t version() const { return _version; }

private:
    struct Entry {
        nlohmann::ordered_json style;
        TextFormat format;
        std::optional<Display> display;
    };
    void store(std::string name, nlohmann::ordered_json style);

    std::unordered_map<std::string, Entry> _styles;
    std::vector<std::string> _order;
    std::uint64_t _version = 1;
};

using StyleSheetPtr = std::shared_ptr<StyleSheet>;

}  // namespace runtime
