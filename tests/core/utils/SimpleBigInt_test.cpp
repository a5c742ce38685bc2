/*
 * Checks big-number arithmetic on 16-bit limbs through its hex text and byte forms. Numbers are
 * built from hex or integers, combined, and turned back into text whose length shows the limb
 * count, since each limb prints as four digits.
 */
#include <gtest/gtest.h>

#include "core/utils/SimpleBigInt.h"

using core::SimpleBigInt;

TEST(SimpleBigInt, HexTextKeepsLimbWidth) {
    struct Case { std::string in, padded, back; } cases[] = {
        {"1", "0001", "0001"},
        {"ffff", "ffff", "ffff"},
        {"10000", "00010000", "00010000"},
        {"", "", ""},
        {"ABCDE", "000ABCDE", "000abcde"},
    };
    for (auto& c : cases) {
        // Padding keeps the letter case of its input, while the round trip through limbs prints
        // lower case.
        EXPECT_EQ(SimpleBigInt::padToNib(c.in), c.padded);
        EXPECT_EQ(SimpleBigInt::bigIntToHex(SimpleBigInt::hexToBigInt(c.in)), c.back);
    }
    EXPECT_EQ(SimpleBigInt::padToNib("1", 20), std::string(15, '0') + "1");  // at most 15 zeros
    EXPECT_THROW(SimpleBigInt::hexToBigInt("12g4"), std::invalid_argument);
}

TEST(SimpleBigInt, ArithmeticCarriesIntoNewLimbs) {
    EXPECT_EQ(SimpleBigInt::bigIntToHex(SimpleBigInt::add(SimpleBigInt::hexToBigInt("ffff"), SimpleBigInt::hexToBigInt("1"))),
              "00010000");
    EXPECT_EQ(SimpleBigInt::multNums(65535, 65535), "fffe0001");
    EXPECT_EQ(SimpleBigInt::addNums(1, 2), "0003");
    // The UUID timestamp: (ms + offset) * 10000 + s needs more than 53 bits.
    std::uint64_t ms = 1'700'000'000'000ULL + 12'219'292'800'000ULL;
    auto t = SimpleBigInt::add(SimpleBigInt::mult(SimpleBigInt::numToBigInt(ms), SimpleBigInt::numToBigInt(10000)),
                               SimpleBigInt::numToBigInt(1234));
    unsigned __int128 exact = static_cast<unsigned __int128>(ms) * 10000 + 1234;
    char buf[40];
    // The value takes 57 bits, so the cast to 64 bits loses nothing. Its 15 hex digits are padded
    // to 16 to match four whole limbs.
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(exact));
    EXPECT_EQ(SimpleBigInt::bigIntToHex(t), buf);
}

TEST(SimpleBigInt, ByteStreamsAreBigEndianWords) {
    std::vector<std::uint8_t> out;
    SimpleBigInt::bigIntToByteArray(out, {1, 2, 3});
    EXPECT_EQ(out, (std::vector<std::uint8_t>{0, 1, 0, 2, 0, 3, 0, 0}));

    // Reading appends to the limbs already there and moves pos two bytes per word, so the second
    // call goes on at byte 4.
    SimpleBigInt::Number n{7};
    std::size_t pos = 0;
    SimpleBigInt::byteArrayToBigInt(n, out, pos, 2);
    EXPECT_EQ(n, (SimpleBigInt::Number{7, 1, 2}));
    EXPECT_EQ(pos, 4u);
    SimpleBigInt::byteArrayToBigInt(n, out, pos);
    EXPECT_EQ(n, (SimpleBigInt::Number{7, 1, 2, 3, 0}));
}
