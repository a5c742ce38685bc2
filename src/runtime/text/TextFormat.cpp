/*
 * Turns loose text and JSON values into formatting properties and combines sets of them. Each
 * property is an optional, and the merging code depends on that: apply lets set values win,
 * intersect drops values that differ, and completed fills the gaps with defaults. setProperty uses
 * the two parsers here for colours and alignments, and reports bad input by returning false.
 */
#include "runtime/text/TextFormat.h"

#include <cmath>

#include "runtime/text/TextScan.h"

namespace runtime {

// Case and surrounding blanks are dropped before matching, so " Centre " gives Center.
std::optional<TextFormatAlign> textFormatAlignFromString(std::string_view s) {
    std::string l = TextScan::lower(TextScan::trim(s));
    if (l == "left" || l == "start") return TextFormatAlign::Left;
    if (l == "center" || l == "centre") return TextFormatAlign::Center;
    if (l == "right" || l == "end") return TextFormatAlign::Right;
    if (l == "justify") return TextFormatAlign::Justify;
    return std::nullopt;
}

const char* toString(TextFormatAlign a) {
    switch (a) {
        case TextFormatAlign::Left: return "left";
        case TextFormatAlign::Center: return "center";
        case TextFormatAlign::Right: return "right";
        case TextFormatAlign::Justify: return "justify";
    }
    // Reached only by a value outside the four enumerators.
    return "left";
}

std::optional<std::uint32_t> parseTextColor(std::string_view s) {
    s = TextScan::trim(s);
    if (s.starts_with('#')) s.remove_prefix(1);
    else if (s.starts_with("0x") || s.starts_with("0X")) s.remove_prefix(2);
    // Eight hex digits are the most that fit in 32 bits, so the accumulation below cannot
    // overflow.
    if (s.empty() || s.size() > 8) return std::nullopt;
    std::uint32_t v = 0;
    for (char c : s) {
        int d;
        if (c >= '0' && c <= '9') d = c - '0';
        else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
        else return std::nullopt;
        v = v * 16 + static_cast<std::uint32_t>(d);
    }
    // Each short digit is doubled by multiplying by 17: "#1af" gives 1, 10 and 15, then 0x11, 0xAA
    // and 0xFF, so 0x11AAFF. The digit count alone decides this, so "1af" and "0x1af" expand too.
    if (s.size() == 3) {  // #RGB
        std::uint32_t r = (v >> 8) & 0xF, g = (v >> 4) & 0xF, b = v & 0xF;
        v = (r * 17) << 16 | (g * 17) << 8 | (b * 17);
    }
    // With eight digits the top byte is dropped: "80112233" gives 0x112233.
    return v & 0xFFFFFF;
}

namespace {
template <class T>
void over(std::optional<T>& mine, const std::optional<T>& theirs) {
    if (theirs) mine = theirs;
}
template <class T>
void keepEqual(std::optional<T>& mine, const std::optional<T>& theirs) {
    if (mine != theirs) mine.reset();
}
template <class T>
void fill(std::optional<T>& v, T dflt) {
    if (!v) v = std::move(dflt);
}
}  // namespace

void TextFormat::apply(const TextFormat& o) {
    over(font, o.font);
    over(size, o.size);
    over(color, o.color);
    over(bold, o.bold);
    over(italic, o.italic);
    over(underline, o.underline);
    over(url, o.url);
    over(target, o.target);
    over(letterSpacing, o.letterSpacing);
    over(kerning, o.kerning);
    over(align, o.align);
    over(leftMargin, o.leftMargin);
    over(rightMargin, o.rightMargin);
    over(indent, o.indent);
    over(leading, o.leading);
}

void TextFormat::intersect(const TextFormat& o) {
    keepEqual(font, o.font);
    keepEqual(size, o.size);
    keepEqual(color, o.color);
    keepEqual(bold, o.bold);
    keepEqual(italic, o.italic);
    keepEqual(underline, o.underline);
    keepEqual(url, o.url);
    keepEqual(target, o.target);
    keepEqual(letterSpacing, o.letterSpacing);
    keepEqual(kerning, o.kerning);
    keepEqual(align, o.align);
    keepEqual(leftMargin, o.leftMargin);
    keepEqual(rightMargin, o.rightMargin);
    keepEqual(indent, o.indent);
    keepEqual(leading, o.leading);
}

// Tests presence, not value: a size of 0 or a bold of false still counts as set.
bool TextFormat::isComplete() const {
    return font && size && color && bold && italic && underline && url && target && letterSpacing && kerning &&
           align && leftMargin && rightMargin && indent && leading;
}

TextFormat TextFormat::completed() const {
    TextFormat f = *this;
    // The type is spelled out because the literal would otherwise deduce a different T from the
    // optional's; the colour below needs it for the same reason.
    fill<std::string>(f.font, "Times New Roman");
    fill(f.size, 12.0);
    fill<std::uint32_t>(f.color, 0);
    fill(f.bold, false);
    fill(f.italic, false);
    fill(f.underline, false);
    fill<std::string>(f.url, "");
    fill<std::string>(f.target, "");
    fill(f.letterSpacing, 0.0);
    fill(f.kerning, false);
    fill(f.align, TextFormatAlign::Left);
    fill(f.leftMargin, 0.0);
    fill(f.rightMargin, 0.0);
    fill(f.indent, 0.0);
    fill(f.leading, 0.0);
    return f;
}

// Character properties stay unset in the result, so applying it to another format leaves that
// format's font, size and colour as they were.
TextFormat TextFormat::paragraphPart() const {
    TextFormat f;
    f.align = align;
    f.leftMargin = leftMargin;
    f.rightMargin = rightMargin;
    f.indent = indent;
    f.leading = leading;
    return f;
}

bool TextFormat::setProperty(std::string_view name, const nlohmann::ordered_json& v) {
    // The slot is written only after the value has passed every check, which keeps the old value
    // on failure. Strings go through leadingNumber, and infinities and NaN are refused.
    auto number = [&](std::optional<double>& slot) {
        if (v.is_null()) { slot.reset(); return true; }
        std::optional<double> n;
        if (v.is_number()) n = v.get<double>();
        else if (v.is_string()) n = TextScan::leadingNumber(v.get<std::string>());
        if (!n || !std::isfinite(*n)) return false;
        slot = *n;
        return true;
    };
    auto flag = [&](std::optional<bool>& slot) {
        if (v.is_null()) { slot.reset(); return true; }
        if (v.is_boolean()) { slot = v.get<bool>(); return true; }
        // Any nonzero number counts as true, so 2 and -1 both switch the flag on.
        if (v.is_number()) { slot = v.get<double>() != 0; return true; }
        if (v.is_string()) {
            auto b = TextScan::parseBool(v.get<std::string>());
            if (!b) return false;
            slot = *b;
            return true;
        }
        return false;
    };
    auto text = [&](std::optional<std::string>& slot) {
        if (v.is_null()) { slot.reset(); return true; }
        if (!v.is_string()) return false;
        slot = v.get<std::string>();
        return true;
    };
    if (name == "font") return text(font);
    if (name == "size") return number(size);
    if (name == "color") {
        if (v.is_null()) { color.reset(); return true; }
        // Integers are masked rather than range-checked: -1 becomes 0xFFFFFF and 0x1FF0000 becomes
        // 0xFF0000.
        if (v.is_number_integer() || v.is_number_unsigned()) {
            color = static_cast<std::uint32_t>(v.get<std::int64_t>()) & 0xFFFFFF;
            return true;
        }
        // Fractional colours lose their fraction, so 255.9 gives 0x0000FF; unlike integers,
        // negative ones are refused.
        if (v.is_number()) {
            double d = v.get<double>();
            if (!std::isfinite(d) || d < 0) return false;
            color = static_cast<std::uint32_t>(d) & 0xFFFFFF;
            return true;
        }
        if (!v.is_string()) return false;
        auto c = parseTextColor(v.get<std::string>());
        if (!c) return false;
        color = c;
        return true;
    }
    if (name == "bold") return flag(bold);
    if (name == "italic") return flag(italic);
    if (name == "underline") return flag(underline);
    if (name == "url") return text(url);
    if (name == "target") return text(target);
    if (name == "letterSpacing") return number(letterSpacing);
    if (name == "kerning") return flag(kerning);
    if (name == "align") {
        if (v.is_null()) { align.reset(); return true; }
        if (!v.is_string()) return false;
        auto a = textFormatAlignFromString(v.get<std::string>());
        if (!a) return false;
        align = a;
        return true;
    }
    if (name == "leftMargin") return number(leftMargin);
    if (name == "rightMargin") return number(rightMargin);
    if (name == "indent") return number(indent);
    if (name == "leading") return number(leading);
    return false;
}

}  // namespace runtime
