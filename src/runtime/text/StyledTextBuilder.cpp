#include "runtime/text/StyledTextBuilder.h"

#include <algorithm>
#include <cmath>

#include "runtime/text/HtmlTextParser.h"
#include "runtime/text/TextScan.h"
#include "runtime/text/Utf16Map.h"

namespace runtime {

namespace {

using Token = HtmlTextParser::Token;

bool isOneOf(std::string_view name, std::initializer_list<std::string_view> names) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// Tags the field draws (or deliberately ignores) itself; others are custom.
bool isKnownTag(std::string_view n) {
    return isOneOf(n, {"b", "strong", "i", "em", "u", "br", "sbr", "p", "li", "font", "a", "span", "textformat",
                       "img", "html", "body"});
}
bool isVoidTag(std::string_view n) { return isOneOf(n, {"br", "sbr", "img"}); }

class Builder {
public:
    Builder(const TextFormat& base, const StyleSheet* sheet, bool condense)
        : _sheet(sheet), _condense(condense) {
        _stack.push_back({"", base.completed(), false, false, -1});
    }

    void startTag(const Token& t) {
        const std::string& name = t.text;
        if (name == "br" || name == "sbr") {
            if (hidden()) return;
            flushPending();
            emitBreak();
            return;
        }
        if (static_cast<int>(_stack.size()) > StyledTextBuilder::MAX_DEPTH) return;

        Element e{name, _stack.back().format, false, hidden(), -1};
        TextFormat& f = e.format;
        if (name == "b" || name == "strong") f.bold = true;
        else if (name == "i" || name == "em") f.italic = true;
        else if (name == "u") f.underline = true;
        else if (name == "p" || name == "li") {
            e.block = true;
            if (auto* a = t.attribute("align"))
                if (auto al = textFormatAlignFromString(*a)) f.align = al;
        } else if (name == "font") {
            if (auto* face = t.attribute("face"); face && !TextScan::trim(*face).empty())
                f.font = std::string(TextScan::trim(*face));
            if (auto* size = t.attribute("size")) {
                std::string_view s = TextScan::trim(*size);
                if (auto v = TextScan::leadingNumber(s)) {
                    bool relative = !s.empty() && (s.front() == '+' || s.front() == '-');
                    double px = relative ? *f.size + *v : *v;
                    if (px > 0) f.size = px;
                }
            }
            if (auto* color = t.attribute("color"))
                if (auto c = parseTextColor(*color)) f.color = c;
            if (auto* ls = t.attribute("letterspacing"))
                if (auto v = TextScan::leadingNumber(*ls)) f.letterSpacing = v;
            if (auto* k = t.attribute("kerning"))
                if (auto v = TextScan::parseBool(*k)) f.kerning = v;
        } else if (name == "a") {
            if (auto* href = t.attribute("href")) f.url = *href;
            if (auto* target = t.attribute("target")) f.target = *target;
        } else if (name == "textformat") {
            auto num = [&](const char* attr) { auto* v = t.attribute(attr); return v ? TextScan::leadingNumber(*v) : std::nullopt; };
            if (auto v = num("leftmargin")) f.leftMargin = v;
            if (auto v = num("rightmargin")) f.rightMargin = v;
            if (auto v = num("indent")) f.indent = v;
            if (auto v = num("leading")) f.leading = v;
            if (auto v = num("blockindent")) f.leftMargin = *f.leftMargin + *v;
        }

        // Style sheet: the tag's style, then each of its classes.
        std::optional<StyleSheet::Display> display;
        if (_sheet) {
            auto take = [&](const std::string& styleName) {
                if (const TextFormat* sf = _sheet->format(styleName)) f.apply(*sf);
                if (auto d = _sheet->display(styleName)) display = d;
            };
            take(name);
            if (name == "a") take("a:link");
            if (auto* cls = t.attribute("class")) {
                std::string list = TextScan::lower(*cls);
                std::size_t p = 0;
                while (p < list.size()) {
                    while (p < list.size() && TextScan::isSpace(list[p])) ++p;
                    std::size_t q = p;
                    while (q < list.size() && !TextScan::isSpace(list[q])) ++q;
                    if (q > p) take("." + list.substr(p, q - p));
                    p = q;
                }
            }
        }
        if (display == StyleSheet::Display::Block) e.block = true;
        else if (display == StyleSheet::Display::Inline) e.block = false;
        else if (display == StyleSheet::Display::None) e.hidden = true;

        if (!isKnownTag(name)) {
            e.customTag = static_cast<int>(_out.customTags.size());
            _out.customTags.push_back({name, t.attributes, _length, _length});
        }
        if (e.block && !e.hidden) {
            if (_pendingBreak) flushPending();
            else if (!_atParagraphStart) emitBreak();
        }
        bool selfClosing = t.selfClosing || isVoidTag(name);
        _stack.push_back(std::move(e));
        if (selfClosing) pop();
    }

    void endTag(const Token& t) {
        for (std::size_t k = _stack.size(); k-- > 1;) {
            if (_stack[k].name == t.text) {
                while (_stack.size() > k) pop();
                return;
            }
        }
    }

    void text(std::string_view s) {
        if (hidden() || s.empty()) return;
        std::string chunk;
        chunk.reserve(s.size());
        if (_condense) {
            for (char c : s) {
                if (TextScan::isSpace(c)) {
                    if (_lastWasSpace || (_atParagraphStart && !_pendingBreak && chunk.empty())) continue;
                    chunk += ' ';
                    _lastWasSpace = true;
                } else {
                    chunk += c;
                    _lastWasSpace = false;
                }
            }
            if (chunk.empty()) return;
            if (chunk == " " && _pendingBreak) return;  // only blanks between blocks
        } else {
            chunk = StyledTextBuilder::normalizeBreaks(s);
        }
        flushPending();
        if (_condense && _atParagraphStart && chunk.front() == ' ') chunk.erase(0, 1);
        if (chunk.empty()) return;
        append(chunk);
    }

    StyledText finish() {
        while (_stack.size() > 1) pop();
        trimCondensedSpace();
        _out.runs.unifyParagraphs(StyledTextBuilder::paragraphBreaks(_out.text));
        return std::move(_out);
    }

private:
    struct Element {
        std::string name;
        TextFormat format;
        bool block;
        bool hidden;
        int customTag;
    };

    bool hidden() const { return _stack.back().hidden; }

    void pop() {
        Element e = std::move(_stack.back());
        _stack.pop_back();
        if (e.customTag >= 0) _out.customTags[static_cast<std::size_t>(e.customTag)].endIndex = _length;
        if (e.block && !e.hidden) _pendingBreak = true;
    }

    void flushPending() {
        if (!_pendingBreak) return;
        _pendingBreak = false;
        emitBreak();
    }

    void trimCondensedSpace() {
        if (!_condense || _out.text.empty() || _out.text.back() != ' ') return;
        _out.text.pop_back();
        --_length;
        _out.runs.truncate(_length);
        for (auto& tag : _out.customTags) {
            tag.beginIndex = std::min(tag.beginIndex, _length);
            tag.endIndex = std::min(tag.endIndex, _length);
        }
    }

    void emitBreak() {
        trimCondensedSpace();
        append("\n");
    }

    void append(std::string_view s) {
        int n = Utf16Map::utf16Length(s);
        _out.text.append(s);
        _out.runs.append(n, _stack.back().format);
        _length += n;
        char last = s.back();
        _atParagraphStart = last == '\n';
        _lastWasSpace = last == ' ' || _atParagraphStart;
    }

    const StyleSheet* _sheet;
    bool _condense;
    std::vector<Element> _stack;
    StyledText _out;
    int _length = 0;
    bool _atParagraphStart = true;
    bool _pendingBreak = false;
    bool _lastWasSpace = true;
};

}  // namespace

std::string StyledTextBuilder::normalizeBreaks(std::string_view s) {
    if (s.find('\r') == std::string_view::npos) return std::string(s);
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\r') {
            out += '\n';
            if (i + 1 < s.size() && s[i + 1] == '\n') ++i;
        } else {
            out += s[i];
        }
    }
    return out;
}

std::vector<int> StyledTextBuilder::paragraphBreaks(std::string_view utf8) {
    std::vector<int> breaks;
    int idx = 0;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        auto c = static_cast<unsigned char>(utf8[i]);
        if (c == '\n') breaks.push_back(idx);
        if ((c & 0xC0) != 0x80) idx += c >= 0xF0 ? 2 : 1;
    }
    return breaks;
}

StyledText StyledTextBuilder::build(std::string_view html, const TextFormat& base, const StyleSheet* sheet,
                                    bool condenseWhite) {
    std::string clean;
    if (!Utf16Map::isValid(html)) {
        clean = Utf16Map::sanitize(html);
        html = clean;
    }
    Builder b(base, sheet, condenseWhite);
    for (const Token& t : HtmlTextParser::parse(html)) {
        switch (t.kind) {
            case Token::Kind::Text: b.text(t.text); break;
            case Token::Kind::StartTag: b.startTag(t); break;
            case Token::Kind::EndTag: b.endTag(t); break;
        }
    }
    return b.finish();
}

}  // namespace runtime
