/*
 * Pins the exact output of the hashing, encoding, escaping and identifier helpers, using published
 * vectors or values that can be derived by hand. The helpers are static and need no fixture; the
 * login secret alone goes through shared settings, so its test puts them back afterwards.
 */
#include <gtest/gtest.h>

#include <regex>

#include "core/settings/Settings.h"
#include "core/utils/EncryptionUtils.h"

using core::EncryptionUtils;

// Both arguments are strings, so swapping message and key would still compile; the last check
// shows that the order changes the result.
TEST(EncryptionUtils, HmacTakesMessageFirst) {
    // RFC 4231 test case 2: key "Jefe".
    EXPECT_EQ(EncryptionUtils::hash_hmac_sha256("what do ya want for nothing?", "Jefe"),
              "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843");
    EXPECT_EQ(EncryptionUtils::hash_hmac_sha256("message", "").size(), 64u);
    EXPECT_NE(EncryptionUtils::hash_hmac_sha256("a", "b"), EncryptionUtils::hash_hmac_sha256("b", "a"));
}

TEST(EncryptionUtils, Base64AndMd5OfUtf8Text) {
    auto hex64 = EncryptionUtils::hash_hmac_sha256("x", "y");
    auto b = EncryptionUtils::base64_encode(hex64);
    // The input is the 64 characters of hex text, not the 32 bytes they stand for. 64 is 21 groups
    // of three plus one byte, so 22 groups of four characters come out, 88 in all, the last padded
    // with two equals signs.
    EXPECT_EQ(b.size(), 88u);
    EXPECT_EQ(b.substr(86), "==");
    EXPECT_EQ(EncryptionUtils::MD5_hash(""), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(EncryptionUtils::MD5_hash("The quick brown fox jumps over the lazy dog"), "9e107d9d372bb6826bd81d3542a419d6");
}

// Units below 256 become a percent sign and two digits, larger ones %u and four. The emoji is
// U+1F600: less 0x10000 that is 0xF600, which splits into D83D and DE00.
TEST(EncryptionUtils, PhpEscapeWorksOnUtf16Units) {
    struct Case { const char* in; const char* out; } cases[] = {
        {"a+b c/d", "a%2Bb%20c/d"},
        {"*-._", "*-._"},
        {"~", "%7E"},
        {"\xC3\xA9", "%E9"},                  // é
        {"\xE2\x82\xAC", "%u20AC"},           // euro sign
        {"\xF0\x9F\x98\x80", "%uD83D%uDE00"}, // emoji: one group per surrogate
        {"user@mail.example", "user@mail.example"},
        {"\xFF", "%FF"},                      // a stray byte escapes as itself
    };
    for (auto& c : cases) EXPECT_EQ(EncryptionUtils::phpEscape(c.in), c.out) << c.in;
}

TEST(EncryptionUtils, UuidLayout) {
    std::regex shape("^[0-9a-f]{8}-[0-9a-f]{4}-1[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$");
    auto a = EncryptionUtils::generateUuid();
    auto b = EncryptionUtils::generateUuid();
    EXPECT_TRUE(std::regex_match(a, shape)) << a;
    EXPECT_NE(a, b);
    int firstNodeDigit = std::stoi(a.substr(24, 1), nullptr, 16);
    EXPECT_EQ(firstNodeDigit & 1, 1);

    // Fixed inputs: t = (0 + offset) * 10000 + 0 = 0x01B21DD213814000.
    std::uint8_t zeros[12] = {};
    // The low 32 bits come first, 13814000, then 1dd2, then 01b2 with the version 1 in its top
    // digit, giving 11b2. The 8 in the fourth group is the variant bit, set even over zero bytes.
    EXPECT_EQ(EncryptionUtils::uuidFrom(0, zeros), "13814000-1dd2-11b2-8000-100000000000");
}

TEST(EncryptionUtils, LoginSecretIsASetting) {
    auto builtIn = EncryptionUtils::loginSecret();
    EXPECT_EQ(builtIn.size(), 32u);
    core::Settings::set("login.secret", "0123456789abcdef0123456789abcdef");
    EXPECT_EQ(EncryptionUtils::loginSecret(), "0123456789abcdef0123456789abcdef");
    // Settings are shared by the whole process, so the override is removed again. The next line
    // also shows that the value is read afresh on each call.
    core::Settings::clear("login.secret");
    EXPECT_EQ(EncryptionUtils::loginSecret(), builtIn);
}
