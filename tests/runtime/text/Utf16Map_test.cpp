/*
 * Checks the mapping between UTF-8 byte offsets and UTF-16 unit indices, and the conversions
 * around it. A table of texts is mapped forward, back and through a full round trip; separate
 * tests cover offsets inside a character, indices out of range and malformed input in either
 * encoding.
 */
#include <gtest/gtest.h>

#include "CaseName.h"
#include "runtime/text/Utf16Map.h"

using namespace runtime;

namespace {

struct MapCase {
    const char* name;
    std::string utf8;
    int length;                     // UTF-16 units
    // Holds length + 1 entries, the last being the byte size of the text, so the end position can
    // be mapped too.
    std::vector<std::size_t> byteOf;  // for every index 0..length
};

class Utf16MapTable : public ::testing::TestWithParam<MapCase> {};

TEST_P(Utf16MapTable, IndicesMapBothWays) {
    const MapCase& c = GetParam();
    Utf16Map m(c.utf8);
    ASSERT_EQ(m.length(), c.length);
    EXPECT_EQ(Utf16Map::utf16Length(c.utf8), c.length);
    EXPECT_EQ(static_cast<int>(Utf16Map::toUtf16(c.utf8).size()), c.length);
    // Checks the table row itself, since the loop reads byteOf up to and including index length.
    ASSERT_EQ(c.byteOf.size(), static_cast<std::size_t>(c.length) + 1);
    for (int i = 0; i <= c.length; ++i) {
        EXPECT_EQ(m.byteOf(i), c.byteOf[static_cast<std::size_t>(i)]) << "index " << i;
        // Back from the byte: the character's first unit, never a low surrogate.
        int back = m.indexOfByte(c.byteOf[static_cast<std::size_t>(i)]);
        // In "a😀b" index 2 is the low surrogate: it maps to byte 1, and byte 1 maps back to index
        // 1.
        EXPECT_EQ(back, m.isLowSurrogate(i) ? i - 1 : i) << "index " << i;
    }
    EXPECT_EQ(Utf16Map::toUtf8(Utf16Map::toUtf16(c.utf8)), c.utf8);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, Utf16MapTable,
    ::testing::Values(
        MapCase{"empty", "", 0, {0}},
        MapCase{"ascii", "abc", 3, {0, 1, 2, 3}},
        // é is two bytes, one unit
        MapCase{"accent", "Caf\xC3\xA9!", 5, {0, 1, 2, 3, 5, 6}},
        // € is three bytes, one unit
        MapCase{"euro", "\xE2\x82\xAC" "1", 2, {0, 3, 4}},
        // 😀 is four bytes and a surrogate pair: both units start at byte 1
        MapCase{"emoji", "a\xF0\x9F\x98\x80" "b", 4, {0, 1, 1, 5, 6}},
        // e + combining acute: two units, like two characters
        MapCase{"combining", "e\xCC\x81", 2, {0, 1, 3}},
        MapCase{"two emoji", "\xF0\x9F\x98\x80\xF0\x9F\x90\xB1", 4, {0, 0, 4, 4, 8}}),
    CaseName());

TEST(Utf16Map, ByteInsideACharacterMapsToThatCharacter) {
    // The literal is split because b is a hex digit and would be read as part of the escape before
    // it. The emoji fills bytes 1 to 4, so b is byte 5 and unit 3.
    Utf16Map m("a\xF0\x9F\x98\x80" "b");
    EXPECT_EQ(m.indexOfByte(2), 1);
    EXPECT_EQ(m.indexOfByte(4), 1);
    EXPECT_EQ(m.indexOfByte(5), 3);
    // Positions out of range are clamped: past the end gives the length (4 units, 6 bytes), below
    // zero gives 0.
    EXPECT_EQ(m.indexOfByte(99), 4);
    EXPECT_EQ(m.byteOf(-3), 0u);
    EXPECT_EQ(m.byteOf(99), 6u);
}

TEST(Utf16Map, MalformedUtf8BecomesReplacementCharacters) {
    struct Case { std::string in, out; };
    const std::string fffd = "\xEF\xBF\xBD";
    // Each rejected byte yields its own replacement character, so the two overlong bytes become
    // two and the encoded surrogate's three become three.
    for (const Case& c : {Case{"ok", "ok"},
                          Case{"a\xFF" "b", "a" + fffd + "b"},
                          Case{"\xC3", fffd},                       // truncated
                          Case{"\xC0\xAF", fffd + fffd},            // overlong "/"
                          Case{"\xED\xA0\x80", fffd + fffd + fffd},  // encoded surrogate
                          Case{"\xF4\x90\x80\x80", fffd + fffd + fffd + fffd}}) {  // past U+10FFFF
        EXPECT_EQ(Utf16Map::sanitize(c.in), c.out) << c.in;
        EXPECT_TRUE(Utf16Map::isValid(Utf16Map::sanitize(c.in)));
    }
    EXPECT_FALSE(Utf16Map::isValid("\x80"));
}

TEST(Utf16Map, UnpairedSurrogatesBecomeReplacementCharacters) {
    std::u16string lone = u"a";
    lone += char16_t(0xD83D);
    lone += u"b";
    EXPECT_EQ(Utf16Map::toUtf8(lone), "a\xEF\xBF\xBD" "b");
}

}  // namespace
