/*
 * Holds the digest, Base64, hex and random helpers to known answers and to their handling of bad
 * input. Digests are compared with published vectors, as hex text and in part as raw bytes. The
 * two decoders are strict: malformed text gives nullopt, not the part that could be read. Random
 * bytes have no expected value, so just their length and freshness are checked.
 */
#include <gtest/gtest.h>

#include "runtime/crypto/Base64.h"
#include "runtime/crypto/Digest.h"
#include "runtime/crypto/Hex.h"
#include "runtime/crypto/SecureRandom.h"

using namespace runtime;

namespace {
// Takes valid hex only, since decode() gives no string for anything else.
std::string bytes(std::string_view hex) { return *Hex::decode(hex); }
std::string repeat(char c, std::size_t n) { return std::string(n, c); }
}  // namespace

// RFC 4231, test cases 1 to 4, 6 and 7 (case 5 is a truncated output).
TEST(Digest, HmacSha256MatchesRfc4231) {
    struct Case {
        std::string key, data, mac;
    };
    // The bytes 0x01 to 0x19, built in a loop.
    std::string key4;
    for (int i = 1; i <= 25; ++i) key4 += static_cast<char>(i);
    const std::vector<Case> cases{
        {repeat('\x0b', 20), "Hi There", "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7"},
        {"Jefe", "what do ya want for nothing?", "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843"},
        {repeat('\xaa', 20), repeat('\xdd', 50), "773ea91e36800e46854db8ebd09181a72959098b3ef8c122d9635514ced565fe"},
        {key4, repeat('\xcd', 50), "82558a389a443c0ea4cc819899f2083a85f0faa3e578f8077a2e3ff46729665b"},
        {repeat('\xaa', 131), "Test Using Larger Than Block-Size Key - Hash Key First",
         "60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54"},
        {repeat('\xaa', 131),
         "This is a test using a larger than block-size key and a larger than block-size data. The key needs to be "
         "hashed before being used by the HMAC algorithm.",
         "9b09ffa71b942fcb27635fbcd5b0e944bfdc63644f0713938a7f51535c3a35e2"},
    };
    for (const auto& c : cases) {
        // The hex form must be lowercase to match; the raw form must be the same 32 bytes.
        EXPECT_EQ(Digest::hmacSha256Hex(c.key, c.data), c.mac);
        EXPECT_EQ(Digest::hmacSha256(c.key, c.data), bytes(c.mac));
    }
    // An empty key is accepted and still gives 32 bytes, which is 64 hex digits.
    EXPECT_EQ(Digest::hmacSha256Hex("", "message").size(), 64u);
    // Key and message are not interchangeable, so swapped arguments would change the result.
    EXPECT_NE(Digest::hmacSha256Hex("a", "b"), Digest::hmacSha256Hex("b", "a"));
}

TEST(Digest, Md5AndSha256MatchPublishedVectors) {
    // RFC 1321 appendix A.5.
    EXPECT_EQ(Digest::md5Hex(""), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(Digest::md5Hex("a"), "0cc175b9c0f1b6a831c399e269772661");
    EXPECT_EQ(Digest::md5Hex("message digest"), "f96b697d7cb7938d525a2f31aaf161d0");
    // These 80 characters exceed MD5's 64-byte block, so the digest has to carry its state from
    // one block to the next.
    EXPECT_EQ(Digest::md5Hex("12345678901234567890123456789012345678901234567890123456789012345678901234567890"),
              "57edf4a22be3c955ac49da2e2107b67a");
    // FIPS 180-2 examples.
    EXPECT_EQ(Digest::sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_EQ(Digest::sha256Hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(Digest::sha256("abc").size(), 32u);
}

// RFC 4648 section 10.
TEST(Base64, EncodesAndDecodesRfc4648Vectors) {
    // Lengths 0 to 6 cover each remainder of a division by three: one byte left over ends in "==",
    // two in "=", none without padding.
    const std::vector<std::pair<std::string, std::string>> vectors{
        {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"}};
    for (const auto& [plain, encoded] : vectors) {
        EXPECT_EQ(Base64::encode(plain), encoded);
        EXPECT_EQ(Base64::decode(encoded), plain);
    }
    // Every byte value, with zero and those above 127, where a C string or a signed char index
    // would go wrong.
    std::string all;
    for (int i = 0; i < 256; ++i) all += static_cast<char>(i);
    EXPECT_EQ(Base64::decode(Base64::encode(all)), all);
    // A signature: Base64 of a 64-character hex text.
    std::string sig = Base64::encode(Digest::hmacSha256Hex("k", "m"));
    // 64 is 21 groups of three and one byte over, so 22 groups of four characters, the last one
    // padded twice.
    EXPECT_EQ(sig.size(), 88u);
    EXPECT_EQ(sig.substr(86), "==");
}

TEST(Base64, DecodeRejectsGarbage) {
    // "Zh==" and "Zm9=" are well formed but have bits set that the padding leaves unused;
    // accepting them would give "f" and "fo" a second spelling. "Zm-_" uses the URL-safe alphabet,
    // which is refused too.
    for (const char* bad : {"Zg=", "Zg", "Z===", "====", "Zm9v!", "Zm 9v", "Zm9v\n", "Zh==", "Zm9=", "=Zg=",
                            "Zg==Zg==", "Zm-_", "\xc3\xa9\xc3\xa9"}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(Base64::decode(bad), std::nullopt);
    }
}

TEST(Hex, RoundTripsAndRejectsGarbage) {
    // The length is passed because the leading zero byte would end a C string.
    EXPECT_EQ(Hex::encode(std::string("\x00\x7f\xff", 3)), "007fff");
    EXPECT_EQ(Hex::decode("007FfF"), std::string("\x00\x7f\xff", 3));
    EXPECT_EQ(Hex::decode("abc"), std::nullopt);
    EXPECT_EQ(Hex::decode("zz"), std::nullopt);
}

TEST(SecureRandom, GivesFreshBytes) {
    EXPECT_EQ(SecureRandom::bytes(0).size(), 0u);
    auto a = SecureRandom::bytes(32), b = SecureRandom::bytes(32);
    EXPECT_EQ(a.size(), 32u);
    EXPECT_NE(a, b);
}
