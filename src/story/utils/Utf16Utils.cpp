/*
 * Converts text between UTF-8 bytes and UTF-16 units, reading one character per loop pass. The two
 * directions share no state. Malformed input is not reported: a bad spot becomes U+FFFD and
 * reading goes on behind it, so a damaged text does not survive a round trip unchanged.
 */
#include "story/utils/Utf16Utils.h"

#include <cstdint>

namespace story {

std::u16string Utf16Utils::fromUtf8(std::string_view text) {
    std::u16string out;
    out.reserve(text.size());
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    std::size_t i = 0;
    while (i < n) {
        const unsigned char c = s[i];
        std::uint32_t cp;
        std::size_t len;
        if (c < 0x80) {
            cp = c, len = 1;
        } else if ((c & 0xE0) == 0xC0) {
            cp = c & 0x1Fu, len = 2;
        } else if ((c & 0xF0) == 0xE0) {
            cp = c & 0x0Fu, len = 3;
        } else if ((c & 0xF8) == 0xF0) {
            cp = c & 0x07u, len = 4;
        } else {
            out.push_back(u'\uFFFD');
            ++i;
            continue;
        }
        // The length is tested before a continuation byte is read, so a sequence cut off at the
        // end of the text stays inside the buffer.
        bool ok = i + len <= n;
        for (std::size_t k = 1; ok && k < len; ++k) {
            if ((s[i + k] & 0xC0) != 0x80) ok = false;
            else cp = (cp << 6) | (s[i + k] & 0x3Fu);
        }
        // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
        static constexpr std::uint32_t minimum[5] = {0, 0, 0x80, 0x800, 0x10000};
        // minimum is indexed by len: C0 80 decodes to 0, which is under 0x80, and is refused.
        if (ok && (cp < minimum[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))) ok = false;
        if (!ok) {
            out.push_back(u'\uFFFD');
            // Steps over one byte, not len, so a good character right behind a broken lead byte is
            // still read. E2 82 at the end gives two U+FFFD.
            ++i;
            continue;
        }
        if (cp >= 0x10000) {
            // U+1F600 leaves 0xF600: its upper ten bits, 0x3D, give D83D, its lower ten, 0x200,
            // give DE00.
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
        i += len;
    }
    return out;
}

std::string Utf16Utils::toUtf8(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        std::uint32_t cp = text[i];
        // A high surrogate in last place fails the i + 1 test and falls to the next branch as a
        // lone one. D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            cp = 0xFFFD;
        }
        if (cp < 0x80) {
            out.push_back(static_cast<char>(cp));
        } else if (cp < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
    }
    return out;
}

}  // namespace story
