#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace runtime {

enum class TextFormatAlign { Left, Center, Right, Justify };
// "left", "center", "right", "justify"; "start" and "end" read as left and
// right; anything else gives nullopt.
std::optional<TextFormatAlign> textFormatAlignFromString(std::string_view s);
const char* toString(TextFormatAlign a);

// Character and paragraph formatting of a text field. An unset property
// means "not given" when a format is applied, and "mixed" when a format is
// read back from a range whose characters differ.
struct TextFormat {
    // A font name, or a comma-separated list tried in order.
    std::optional<std::string> font;
    std::optional<double> size;  // pixels
    std::optional<std::uint32_t> color;  // 0xRRGGBB
    std::optional<bool> bold, italic, underline;
    std::optional<std::string> url, target;
    std::optional<double> letterSpacing;
    std::optional<bool> kerning;
    // Paragraph properties: they always cover whole paragraphs.
    std::optional<TextFormatAlign> align;
    std::optional<double> leftMargin, rightMargin, indent, leading;

    bool operator==(const TextFormat&) const = default;

    TextFormat() = default;
    TextFormat(std::string fontName, double sizePx, std::uint32_t rgb, bool isBold = false)
        : font(std::move(fontName)), size(sizePx), color(rgb), bold(isBold) {}

    // The properties `over` gives replace these.
    void apply(const TextFormat& over);
    // Every property set: what a field's characters carry.
    bool isComplete() const;
    // This format's properties over the platform's defaults (Times New Roman,
    // 12 px, black, left, no margins): a complete format.
    TextFormat completed() const;
    // Keeps only the properties equal in both (reading a mixed range).
    void intersect(const TextFormat& other);
    bool hasParagraphProperties() const {
        return align || leftMargin || rightMargin || indent || leading;
    }
    // Only the paragraph properties.
    TextFormat paragraphPart() const;

    // Sets one property by its name ("font", "size", "color", "bold",
    // "italic", "underline", "url", "target", "letterSpacing", "kerning",
    // "align", "leftMargin", "rightMargin", "indent", "leading") from loose
    // data; colours may be numbers or "#RRGGBB"/"0xRRGGBB" texts. A null
    // value clears the property. Returns false for an unknown name or a value
    // of the wrong kind, leaving the format unchanged.
    bool setProperty(std::string_view name, const nlohmann::ordered_json& value);
};

// Parses "#RRGGBB", "0xRRGGBB" or "RRGGBB" (also with 3 digits after "#").
std::optional<std::uint32_t> parseTextColor(std::string_view s);

}  // namespace runtime
