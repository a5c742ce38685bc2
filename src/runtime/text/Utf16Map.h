#pragma once
// Text is kept as UTF-8 (what pango works in) while every index the display
// list hands out counts UTF-16 code units, as on the platform we replace.
// A Utf16Map translates between the two for one string.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace runtime {

class Utf16Map {
public:
    Utf16Map() { _byteOf.push_back(0); }
    // `utf8` must be valid UTF-8 (see sanitize).
    explicit Utf16Map(std::string_view utf8) { assign(utf8); }
    void assign(std::string_view utf8);

    // Number of UTF-16 units.
    int length() const { return static_cast<int>(_byteOf.size()) - 1; }
    // Byte offset of the character holding UTF-16 index i; an index on the
    // second half of a surrogate pair gives the pair's first byte. Indices are
    // clamped to 0..length().
    std::size_t byteOf(int i) const;
    // UTF-16 index of the character starting at (or holding) byte b.
    int indexOfByte(std::size_t b) const;
    // True when index i is the second unit of a surrogate pair.
    bool isLowSurrogate(int i) const;

    // Valid UTF-8: every malformed byte sequence becomes U+FFFD.
    static std::string sanitize(std::string_view utf8);
    static bool isValid(std::string_view utf8);
    static std::u16string toUtf16(std::string_view utf8);
    // Unpaired surrogates become U+FFFD.
    static std::string toUtf8(std::u16string_view utf16);
    static int utf16Length(std::string_view utf8);
    static void appendUtf8(std::string& out, char32_t cp);
    // Decodes the code point at s[i] (valid UTF-8) and advances i.
    static char32_t decode(std::string_view s, std::size_t& i);

private:
    // _byteOf[i] is the byte offset of UTF-16 unit i; the last entry is the
    // string's size. Low surrogates repeat their pair's offset.
    std::vector<std::uint32_t> _byteOf;
    std::vector<bool> _low;
};

}  // namespace runtime
