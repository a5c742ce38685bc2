#include "runtime/text/StyleSheet.h"

#include <algorithm>

#include "runtime/text/TextScan.h"

namespace runtime {

namespace {

// "font-size" -> "fontSize"; names already in camelCase stay.
std::string camelCase(std::string_view name) {
    std::string out;
    bool upper = false;
    for (char c : name) {
        if (c == '-') { upper = !out.empty(); continue; }
        if (upper && c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        upper = false;
        out += c;
    }
    return out;
}

std::string valueText(const nlohmann::ordered_json& v) {
    if (v.is_string()) return v.get<std::string>();
    if (v.is_number_integer()) return std::to_string(v.get<long long>());
    if (v.is_number()) return std::to_string(v.get<double>());
    if (v.is_boolean()) return v.get<bool>() ? "true" : "false";
    return {};
}

// Font lists may quote names with blanks: "'Comic Neue', sans-serif".
std::string fontList(std::string_view v) {
    std::string out;
    std::size_t start = 0;
    while (start <= v.size()) {
        std::size_t comma = v.find(',', start);
        std::string_view item = TextScan::trim(v.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
        if (item.size() >= 2 && (item.front() == '\'' || item.front() == '"') && item.back() == item.front())
            item = TextScan::trim(item.substr(1, item.size() - 2));
        if (!item.empty()) {
            if (!out.empty()) out += ',';
            out.append(item);
        }
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    return out;
}

}  // namespace

TextFormat StyleSheet::transform(const nlohmann::ordered_json& style) {
    TextFormat f;
    if (!style.is_object()) return f;
    for (auto it = style.begin(); it != style.end(); ++it) {
        const std::string& key = it.key();
        std::string v = valueText(it.value());
        std::string lv = TextScan::lower(TextScan::trim(v));
        auto num = TextScan::leadingNumber(v);
        if (key == "color") {
            if (auto c = parseTextColor(v)) f.color = c;
        } else if (key == "fontFamily") {
            std::string list = fontList(v);
            if (!list.empty()) f.font = list;
        } else if (key == "fontSize") {
            if (num && *num > 0) f.size = *num;
        } else if (key == "fontStyle") {
            if (lv == "italic" || lv == "oblique") f.italic = true;
            else if (lv == "normal") f.italic = false;
        } else if (key == "fontWeight") {
            if (lv == "bold" || lv == "bolder") f.bold = true;
            else if (lv == "normal" || lv == "lighter") f.bold = false;
            else if (num) f.bold = *num >= 600;
        } else if (key == "textDecoration") {
            if (lv == "underline") f.underline = true;
            else if (lv == "none") f.underline = false;
        } else if (key == "textAlign") {
            if (auto a = textFormatAlignFromString(lv)) f.align = a;
        } else if (key == "marginLeft") {
            if (num) f.leftMargin = *num;
        } else if (key == "marginRight") {
            if (num) f.rightMargin = *num;
        } else if (key == "textIndent") {
            if (num) f.indent = *num;
        } else if (key == "leading") {
            if (num) f.leading = *num;
        } else if (key == "letterSpacing") {
            if (num) f.letterSpacing = *num;
        } else if (key == "kerning") {
            if (auto b = TextScan::parseBool(v)) f.kerning = b;
        }
    }
    return f;
}

void StyleSheet::store(std::string name, nlohmann::ordered_json style) {
    Entry e;
    e.format = transform(style);
    if (style.contains("display")) {
        std::string d = TextScan::lower(TextScan::trim(valueText(style["display"])));
        if (d == "block") e.display = Display::Block;
        else if (d == "inline") e.display = Display::Inline;
        else if (d == "none") e.display = Display::None;
    }
    e.style = std::move(style);
    auto [it, added] = _styles.insert_or_assign(name, std::move(e));
    if (added) _order.push_back(std::move(name));
    ++_version;
}

bool StyleSheet::parseCSS(std::string_view css) {
    if (css.size() > MAX_CSS_BYTES) return false;
    // Comments go first, so braces and semicolons inside them do not count.
    std::string text;
    text.reserve(css.size());
    for (std::size_t i = 0; i < css.size();) {
        if (css.compare(i, 2, "/*") == 0) {
            std::size_t end = css.find("*/", i + 2);
            if (end == std::string_view::npos) break;
            i = end + 2;
            text += ' ';
        } else {
            text += css[i++];
        }
    }
    bool clean = true;
    std::string_view s = text;
    std::size_t pos = 0;
    while (pos < s.size()) {
        std::size_t open = s.find('{', pos);
        if (open == std::string_view::npos) {
            if (!TextScan::trim(s.substr(pos)).empty()) clean = false;
            break;
        }
        std::size_t close = s.find('}', open + 1);
        std::string_view selectors = s.substr(pos, open - pos);
        if (selectors.find('}') != std::string_view::npos) {  // a stray "}" before this rule
            clean = false;
            selectors = selectors.substr(selectors.rfind('}') + 1);
        }
        std::string_view body = s.substr(open + 1, close == std::string_view::npos ? std::string_view::npos : close - open - 1);
        pos = close == std::string_view::npos ? s.size() : close + 1;
        if (close == std::string_view::npos) clean = false;
        if (body.find('{') != std::string_view::npos) {  // nested blocks are not ours
            clean = false;
            continue;
        }

        nlohmann::ordered_json props = nlohmann::ordered_json::object();
        std::size_t p = 0;
        while (p <= body.size()) {
            std::size_t semi = body.find(';', p);
            std::string_view decl = body.substr(p, semi == std::string_view::npos ? std::string_view::npos : semi - p);
            decl = TextScan::trim(decl);
            if (!decl.empty()) {
                std::size_t colon = decl.find(':');
                std::string_view name = colon == std::string_view::npos ? std::string_view{} : TextScan::trim(decl.substr(0, colon));
                if (name.empty()) {
                    clean = false;
                } else {
                    // CSS spells names hyphenated in any case; camelCase names stay as written.
                    std::string key = name.find('-') != std::string_view::npos ? camelCase(TextScan::lower(name)) : std::string(name);
                    props[key] = std::string(TextScan::trim(decl.substr(colon + 1)));
                }
            }
            if (semi == std::string_view::npos) break;
            p = semi + 1;
        }

        std::size_t sp = 0;
        while (sp <= selectors.size()) {
            std::size_t comma = selectors.find(',', sp);
            std::string name = TextScan::lower(TextScan::trim(
                selectors.substr(sp, comma == std::string_view::npos ? std::string_view::npos : comma - sp)));
            if (name.empty()) {
                clean = false;
            } else if (_styles.size() >= MAX_STYLES && !_styles.count(name)) {
                clean = false;
            } else {
                auto it = _styles.find(name);
                nlohmann::ordered_json merged = it != _styles.end() ? it->second.style : nlohmann::ordered_json::object();
                for (auto pit = props.begin(); pit != props.end(); ++pit) merged[pit.key()] = pit.value();
                store(name, std::move(merged));
            }
            if (comma == std::string_view::npos) break;
            sp = comma + 1;
        }
    }
    return clean;
}

void StyleSheet::setStyle(std::string_view name, const nlohmann::ordered_json& style) {
    std::string key = TextScan::lower(TextScan::trim(name));
    if (!style.is_object()) {
        if (_styles.erase(key)) {
            std::erase(_order, key);
            ++_version;
        }
        return;
    }
    if (_styles.size() >= MAX_STYLES && !_styles.count(key)) return;
    store(std::move(key), style);
}

nlohmann::ordered_json StyleSheet::getStyle(std::string_view name) const {
    auto it = _styles.find(TextScan::lower(TextScan::trim(name)));
    return it == _styles.end() ? nlohmann::ordered_json() : it->second.style;
}

bool StyleSheet::hasStyle(std::string_view name) const { return _styles.count(TextScan::lower(TextScan::trim(name))) > 0; }

std::vector<std::string> StyleSheet::styleNames() const { return _order; }

void StyleSheet::clear() {
    if (_styles.empty()) return;
    _styles.clear();
    _order.clear();
    ++_version;
}

const TextFormat* StyleSheet::format(std::string_view name) const {
    auto it = _styles.find(std::string(name));
    return it == _styles.end() ? nullptr : &it->second.format;
}

std::optional<StyleSheet::Display> StyleSheet::display(std::string_view name) const {
    auto it = _styles.find(std::string(name));
    return it == _styles.end() ? std::nullopt : it->second.display;
}

}  // namespace runtime
