/*
 * Translates between byte offsets in UTF-8 text and UTF-16 indices, and converts text between the
 * two encodings. assign walks the text once and fills two parallel tables, which byteOf,
 * indexOfByte and isLowSurrogate then read. The map keeps no copy of the text, so assign must run
 * again after a change. decode trusts its input to be well formed; isValid and sanitize, both
 * resting on sequenceLength, are what establish that.
 */
#include "runtime/text/Utf16Map.h"

#include <algorithm>

namespace runtime {

namespace {

// Length of the well-formed UTF-8 sequence at s[i], or 0 when malformed
// (overlong forms, surrogates and values past U+10FFFF included).
std::size_t sequenceLength(std::string_view s, std::size_t i) {
    auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char c = b(i);
    if (c < 0x80) return 1;
    std::size_t n;
    // lo and hi bound the second byte, where the special cases show. After 0xE0 a byte below 0xA0
    // would be overlong, after 0xED one above 0x9F would be a surrogate, and after 0xF4 one above
    // 0x8F would pass U+10FFFF.
    unsigned char lo = 0x80, hi = 0xBF;
    if (c >= 0xC2 && c <= 0xDF) n = 2;
    else if (c >= 0xE0 && c <= 0xEF) {
        n = 3;
        if (c == 0xE0) lo = 0xA0;
        if (c == 0xED) hi = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        n = 4;
        if (c == 0xF0) lo = 0x90;
        if (c == 0xF4) hi = 0x8F;
    } else {
        return 0;
    }
    // This test must come before the reads below; a sequence cut off by the end of the text counts
    // as malformed.
    if (i + n > s.size()) return 0;
    if (b(i + 1) < lo || b(i + 1) > hi) return 0;
    for (std::size_t k = 2; k < n; ++k)
        if (b(i + k) < 0x80 || b(i + k) > 0xBF) return 0;
    return n;
}

}  // namespace

char32_t Utf16Map::decode(std::string_view s, std::size_t& i) {
    auto c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) { ++i; return c; }
    std::size_t n = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
    // The shift leaves the lead byte's payload: 0x1F, 0x0F or 0x07 for 2, 3 or 4 bytes. For E2 82
    // AC the value goes from 2 to 0x82 and then to 0x20AC, the euro sign.
    char32_t cp = c & (0x7F >> n);
    for (std::size_t k = 1; k < n && i + k < s.size(); ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    i += n;
    return cp;
}

// The value is not checked, so a caller must not pass a surrogate or anything past U+10FFFF.
void Utf16Map::appendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

bool Utf16Map::isValid(std::string_view utf8) {
    for (std::size_t i = 0; i < utf8.size();) {
        std::size_t n = sequenceLength(utf8, i);
        if (n == 0) return false;
        i += n;
    }
    return true;
}

std::string Utf16Map::sanitize(std::string_view utf8) {
    if (isValid(utf8)) return std::string(utf8);
    std::string out;
    out.reserve(utf8.size() + 8);
    for (std::size_t i = 0; i < utf8.size();) {
        std::size_t n = sequenceLength(utf8, i);
        if (n == 0) {
            appendUtf8(out, 0xFFFD);
            // Moves on by one byte only, so that a good character right after a bad byte is kept.
            // A cut-off E2 82 therefore gives two replacement characters.
            ++i;
        } else {
            out.append(utf8.substr(i, n));
            i += n;
        }
    }
    return out;
}

void Utf16Map::assign(std::string_view utf8) {
    _byteOf.clear();
    _low.clear();
    _byteOf.reserve(utf8.size() + 1);
    for (std::size_t i = 0; i < utf8.size();) {
        auto start = static_cast<std::uint32_t>(i);
        char32_t cp = decode(utf8, i);
        _byteOf.push_back(start);
        _low.push_back(false);
        // Such a character takes two UTF-16 units, so it gets two entries with the same offset.
        // For "a" followed by U+1F600 the offsets are 0, 1, 1 and the closing 5.
        if (cp >= 0x10000) {
            _byteOf.push_back(start);
            _low.push_back(true);
        }
    }
    // The closing entry lets byteOf(length()) give the size of the text, and it is why length()
    // subtracts one.
    _byteOf.push_back(static_cast<std::uint32_t>(utf8.size()));
    _low.push_back(false);
}

std::size_t Utf16Map::byteOf(int i) const {
    i = std::clamp(i, 0, length());
    return _byteOf[static_cast<std::size_t>(i)];
}

int Utf16Map::indexOfByte(std::size_t b) const {
    // Takes the last entry whose offset is not beyond b, then steps back from a low surrogate to
    // its pair's first unit. With offsets 0, 1, 1, 5, byte 3 first gives index 2 and then 1.
    auto it = std::upper_bound(_byteOf.begin(), _byteOf.end(), static_cast<std::uint32_t>(std::min<std::size_t>(b, _byteOf.back())));
    int idx = static_cast<int>(it - _byteOf.begin()) - 1;
    while (idx > 0 && _low[static_cast<std::size_t>(idx)]) --idx;
    return std::max(idx, 0);
}

bool Utf16Map::isLowSurrogate(int i) const {
    return i >= 0 && i < length() && _low[static_cast<std::size_t>(i)];
}

std::u16string Utf16Map::toUtf16(std::string_view utf8) {
    std::string clean;
    if (!isValid(utf8)) {
        clean = sanitize(utf8);
        utf8 = clean;
    }
    std::u16string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        char32_t cp = decode(utf8, i);
        if (cp >= 0x10000) {
            // U+1F600 becomes 0xF600, whose upper bits give 0xD83D and whose lower ten bits give
            // 0xDE00.
            cp -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (cp >> 10));
            out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
        } else {
            out += static_cast<char16_t>(cp);
        }
    }
    return out;
}

std::string Utf16Map::toUtf8(std::u16string_view s) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        char32_t c = s[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (s[i + 1] - 0xDC00);
            // The low half has been used up, so the loop must not see it again as an unpaired one.
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = 0xFFFD;
        }
        appendUtf8(out, c);
    }
    return out;
}

int Utf16Map::utf16Length(std::string_view utf8) {
    int n = 0;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        auto c = static_cast<unsigned char>(utf8[i]);
        // Continuation bytes are skipped and a four-byte lead counts as two units, so the length
        // is found without decoding. The text must be valid UTF-8 for this to agree with length().
        if ((c & 0xC0) != 0x80) n += c >= 0xF0 ? 2 : 1;
    }
    return n;
}

}  // namespace runtime
