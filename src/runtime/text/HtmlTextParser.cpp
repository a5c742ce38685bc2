/*
 * Splits markup into a flat token list in one forward pass, and escapes text for the way back. The
 * main loop gathers raw text in a buffer and, at a "<", tries a comment, then a declaration, then
 * a tag; what fits none of these joins the buffer as text. The buffer is decoded and emitted just
 * before a recognised construct, so tokens keep document order. Entities are decoded only after
 * the markup is split, so an escaped "<" cannot open a tag.
 */
#include "runtime/text/HtmlTextParser.h"

#include <algorithm>

#include "runtime/text/TextScan.h"
#include "runtime/text/Utf16Map.h"

namespace runtime {

namespace {

bool isNameStart(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isNameChar(char c) { return isNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '_' || c == ':' || c == '.'; }

// Reads a tag starting at html[i] == '<'. On success fills tok, sets i past
// the '>' and returns true; otherwise leaves i unchanged.
bool readTag(std::string_view html, std::size_t& i, HtmlTextParser::Token& tok) {
    // Works on a copy of the position, so that after a failure the caller can still treat the "<"
    // as text. A failure may leave tok partly filled; it is meaningful only when the result is
    // true.
    std::size_t p = i + 1;
    bool closing = false;
    if (p < html.size() && html[p] == '/') { closing = true; ++p; }
    if (p >= html.size() || !isNameStart(html[p])) return false;
    std::size_t nameStart = p;
    while (p < html.size() && isNameChar(html[p])) ++p;
    tok = {};
    tok.kind = closing ? HtmlTextParser::Token::Kind::EndTag : HtmlTextParser::Token::Kind::StartTag;
    tok.text = TextScan::lower(html.substr(nameStart, p - nameStart));
    while (true) {
        while (p < html.size() && TextScan::isSpace(html[p])) ++p;
        if (p >= html.size()) return false;
        char c = html[p];
        if (c == '>') { ++p; break; }
        if (c == '/' && p + 1 < html.size() && html[p + 1] == '>') { tok.selfClosing = true; p += 2; break; }
        // An attribute name may start with a digit or a hyphen, unlike a tag name. A "/" that is
        // not followed by ">" also ends here and fails the whole tag.
        if (!isNameChar(c)) return false;
        std::size_t an = p;
        while (p < html.size() && isNameChar(html[p])) ++p;
        std::string name = TextScan::lower(html.substr(an, p - an));
        while (p < html.size() && TextScan::isSpace(html[p])) ++p;
        // Stays empty for an attribute written without "=", which is still recorded.
        std::string value;
        if (p < html.size() && html[p] == '=') {
            ++p;
            while (p < html.size() && TextScan::isSpace(html[p])) ++p;
            if (p >= html.size()) return false;
            if (html[p] == '"' || html[p] == '\'') {
                char q = html[p++];
                // Searching for the matching quote lets a ">" inside the value pass as data.
                std::size_t end = html.find(q, p);
                if (end == std::string_view::npos) return false;
                value = HtmlTextParser::decodeEntities(html.substr(p, end - p));
                p = end + 1;
            } else {
                std::size_t vs = p;
                // A "/" ends an unquoted value only when ">" follows: from a/b/> the value is
                // "a/b" and the tag is self-closing.
                while (p < html.size() && !TextScan::isSpace(html[p]) && html[p] != '>' &&
                       !(html[p] == '/' && p + 1 < html.size() && html[p + 1] == '>'))
                    ++p;
                value = HtmlTextParser::decodeEntities(html.substr(vs, p - vs));
            }
        }
        // Attributes on an end tag are read just to find where the tag stops, then dropped.
        if (!closing) tok.attributes.emplace_back(std::move(name), std::move(value));
    }
    i = p;
    return true;
}

}  // namespace

const std::string* HtmlTextParser::Token::attribute(std::string_view name) const {
    // With duplicate names the first one wins. The pointer refers into this token, so it lasts
    // only while the attributes stay unchanged.
    for (auto& [k, v] : attributes)
        if (k == name) return &v;
    return nullptr;
}

std::string HtmlTextParser::decodeEntities(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        if (s[i] != '&') { out += s[i++]; continue; }
        std::size_t semi = s.find(';', i + 1);
        // The cap keeps a plain "&" from pairing with a far-off semicolon. The longest Unicode
        // reference without leading zeros, "&#x10FFFF;", has its semicolon at distance 9 and fits.
        if (semi == std::string_view::npos || semi - i > 12) { out += s[i++]; continue; }
        std::string_view name = s.substr(i + 1, semi - i - 1);
        char32_t cp = 0;
        if (name == "lt") cp = '<';
        else if (name == "gt") cp = '>';
        else if (name == "amp") cp = '&';
        else if (name == "quot") cp = '"';
        else if (name == "apos") cp = '\'';
        else if (name == "nbsp") cp = 0xA0;
        else if (name.size() > 1 && name[0] == '#') {
            bool hex = name[1] == 'x' || name[1] == 'X';
            std::string_view digits = name.substr(hex ? 2 : 1);
            char32_t v = 0;
            bool ok = !digits.empty();
            for (char c : digits) {
                int d = -1;
                if (c >= '0' && c <= '9') d = c - '0';
                else if (hex && c >= 'a' && c <= 'f') d = c - 'a' + 10;
                else if (hex && c >= 'A' && c <= 'F') d = c - 'A' + 10;
                // Testing v before the multiplication bounds it: at most 0x10FFFF * 16 + 15, which
                // fits in 32 bits. The range test after the loop rejects such a result.
                if (d < 0 || v > 0x10FFFF) { ok = false; break; }
                v = v * (hex ? 16 : 10) + static_cast<char32_t>(d);
            }
            // NUL, surrogates and values past Unicode would make invalid text.
            if (ok && v != 0 && v <= 0x10FFFF && !(v >= 0xD800 && v <= 0xDFFF)) cp = v;
        }
        // Zero means nothing was recognised. Only the "&" is copied, so the scan can still find an
        // entity right behind it: "&x&lt;" becomes "&x<".
        if (cp == 0) { out += s[i++]; continue; }
        Utf16Map::appendUtf8(out, cp);
        i = semi + 1;
    }
    return out;
}

std::string HtmlTextParser::escape(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (char c : s) {
        // One pass over the input never sees its own output, so "&lt;" becomes "&amp;lt;" and
        // decodes back to "&lt;". Apostrophes are left alone, so an attribute value written this
        // way needs double quotes.
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            default: out += c;
        }
    }
    return out;
}

std::vector<HtmlTextParser::Token> HtmlTextParser::parse(std::string_view html) {
    std::vector<Token> tokens;
    std::string pending;  // raw text not yet decoded
    auto flush = [&] {
        if (pending.empty()) return;
        Token t;
        t.text = decodeEntities(pending);
        tokens.push_back(std::move(t));
        pending.clear();
    };
    // A tag never runs longer than this; a stray "<" therefore costs a
    // bounded look-ahead, whatever follows it.
    constexpr std::size_t kMaxTag = 2048;
    for (std::size_t i = 0; i < html.size();) {
        if (html[i] != '<') { pending += html[i++]; continue; }
        if (html.compare(i, 4, "<!--") == 0) {
            std::size_t end = html.find("-->", i + 4);
            flush();
            // A comment that is never closed swallows the rest of the input.
            i = end == std::string_view::npos ? html.size() : end + 3;
            continue;
        }
        if (i + 1 < html.size() && (html[i + 1] == '!' || html[i + 1] == '?')) {
            // Cutting the view at its end only keeps indexes absolute, so the position found can
            // be assigned to i directly.
            std::size_t end = html.substr(0, std::min(html.size(), i + kMaxTag)).find('>', i + 2);
            if (end != std::string_view::npos) {
                flush();
                i = end + 1;
                continue;
            }
        }
        Token tok;
        if (readTag(html.substr(0, std::min(html.size(), i + kMaxTag)), i, tok)) {
            flush();
            tokens.push_back(std::move(tok));
        } else {
            // Just the "<" becomes text; the characters after it are scanned again, so a real tag
            // may start right behind it.
            pending += html[i++];
        }
    }
    flush();
    return tokens;
}

}  // namespace runtime
