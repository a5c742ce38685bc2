#include <chrono>

#include <gtest/gtest.h>

#include "runtime/amf/Amf3.h"

using nlohmann::ordered_json;
using runtime::amf::Amf3Error;
namespace amf = runtime::amf;

namespace {
std::vector<std::uint8_t> bytes(std::initializer_list<int> b) { return {b.begin(), b.end()}; }
}  // namespace

TEST(Amf3, EncodesKnownValuesByteExactly) {
    struct Case {
        ordered_json value;
        std::vector<std::uint8_t> expected;
    } cases[] = {
        {nullptr, bytes({0x01})},
        {true, bytes({0x03})},
        {false, bytes({0x02})},
        {0, bytes({0x04, 0x00})},
        {128, bytes({0x04, 0x81, 0x00})},
        {-1, bytes({0x04, 0xFF, 0xFF, 0xFF, 0xFF})},
        {268435455, bytes({0x04, 0xBF, 0xFF, 0xFF, 0xFF})},
        // One past the 29-bit range becomes a double.
        {268435456, bytes({0x05, 0x41, 0xB0, 0, 0, 0, 0, 0, 0})},
        {0.5, bytes({0x05, 0x3F, 0xE0, 0, 0, 0, 0, 0, 0})},
        {"hello", bytes({0x06, 0x0B, 'h', 'e', 'l', 'l', 'o'})},
        {ordered_json::array({1, 2}), bytes({0x09, 0x05, 0x01, 0x04, 0x01, 0x04, 0x02})},
        {ordered_json{{"a", 1}}, bytes({0x0A, 0x0B, 0x01, 0x03, 'a', 0x04, 0x01, 0x01})},
        // The second object reuses the traits and the member name by reference.
        {ordered_json::array({ordered_json{{"a", 1}}, ordered_json{{"a", 2}}}),
         bytes({0x09, 0x05, 0x01, 0x0A, 0x0B, 0x01, 0x03, 'a', 0x04, 0x01, 0x01, 0x0A, 0x01, 0x00, 0x04, 0x02, 0x01})},
    };
    for (auto& c : cases) EXPECT_EQ(amf::encode(c.value), c.expected) << c.value.dump();
}

TEST(Amf3, RoundTripsNestedDataKeepingMemberOrder) {
    auto v = ordered_json::parse(R"({
        "updatedsince.json": {"response": {"status": "ok", "timestamp": 1700000000}},
        "zeta": [1, -5, 2.25, "x", "x", null, true, {"inner": []}],
        "alpha": {"é": "ü", "": "kept", "z": {"": 1}},
        "beta": {"é": "again", "": "same names", "z": null},
        "appVersion": "4.4", "partnerId": 5
    })");
    auto back = amf::decode(amf::encode(v));
    EXPECT_EQ(back, v);  // ordered: the member order too
    std::vector<std::string> keys;
    for (auto& [k, _] : back.items()) keys.push_back(k);
    EXPECT_EQ(keys, (std::vector<std::string>{"updatedsince.json", "zeta", "alpha", "beta", "appVersion", "partnerId"}));
    // An empty name first, then the usual objects after it.
    auto first = ordered_json::array({ordered_json{{"", 0}}, ordered_json{{"a", 1}}, ordered_json{{"a", 2}}});
    EXPECT_EQ(amf::decode(amf::encode(first)), first);
}

TEST(Amf3, ReadsSealedMembersMixedArraysAndReferences) {
    // Object with one sealed member "s" and a dynamic member, then a reference to it.
    auto data = bytes({0x09, 0x05, 0x01,
                       0x0A, 0x1B, 0x01, 0x03, 's', 0x04, 0x07, 0x03, 'd', 0x03, 0x01,
                       0x0A, 0x02});
    auto v = amf::decode(data);
    EXPECT_EQ(v, ordered_json::parse(R"([{"s":7,"d":true},{"s":7,"d":true}])"));
    // Mixed array: associative "k" plus one dense item.
    auto mixed = amf::decode(bytes({0x09, 0x03, 0x03, 'k', 0x02, 0x01, 0x06, 0x03, 'v'}));
    EXPECT_EQ(mixed, ordered_json::parse(R"({"k":false,"0":"v"})"));
    // Undefined reads as null.
    EXPECT_EQ(amf::decode(bytes({0x00})), nullptr);
}

TEST(Amf3, RejectsMalformedInputWithoutCrashing) {
    const std::vector<std::vector<std::uint8_t>> bad = {
        {},                                    // empty
        bytes({0x06, 0x0B, 'h', 'e'}),         // truncated string
        bytes({0x05, 0x3F}),                   // truncated double
        bytes({0x09, 0x7F, 0x01}),             // array longer than the data
        bytes({0x06, 0x02}),                   // string reference before any string
        bytes({0x0A, 0x00}),                   // object reference to nothing
        bytes({0x0A, 0x05}),                   // traits reference to nothing
        bytes({0x0A, 0x07, 0x01}),             // externalizable
        bytes({0x0C, 0x03, 0x00}),             // byte array
        bytes({0x11}),                         // unknown marker
        bytes({0x09, 0x03, 0x01, 0x09, 0x00}), // array that contains itself
    };
    for (auto& b : bad) EXPECT_THROW(amf::decode(b), Amf3Error) << b.size();
}

TEST(Amf3, LimitsDepthAndReferenceBlowUp) {
    std::vector<std::uint8_t> deep;
    for (int i = 0; i < 100; ++i) { deep.push_back(0x09); deep.push_back(0x03); deep.push_back(0x01); }
    deep.push_back(0x01);
    EXPECT_THROW(amf::decode(deep), Amf3Error);

    // A list of 31 levels where each level holds two references to the level
    // before it: expanding every reference would make 2^30 values.
    std::vector<std::uint8_t> doc = {0x09, 0x3F, 0x01};  // object 0: 31 items
    doc.insert(doc.end(), {0x09, 0x03, 0x01, 0x04, 0x01});  // object 1: [1]
    for (int level = 2; level <= 31; ++level) {
        std::uint8_t ref = static_cast<std::uint8_t>((level - 1) << 1);
        doc.insert(doc.end(), {0x09, 0x05, 0x01, 0x09, ref, 0x09, ref});
    }
    runtime::amf::Amf3Limits limits;
    limits.maxValues = 100000;
    try {
        amf::decode(doc, limits);
        FAIL() << "expected a limit error";
    } catch (const Amf3Error& e) {
        EXPECT_NE(std::string(e.what()).find("too many values"), std::string::npos) << e.what();
    }
}

// A data-cache file where member n holds a list around a reference to the
// list of member n-1: 45 KB that would expand to a value 15,001 levels deep
// and n^2/2 copies. Refused on the spot.
TEST(Amf3, ChainedReferencesAreRefusedAtOnce) {
    std::vector<std::uint8_t> file = {0x0A, 0x0B, 0x01};  // object 0: dynamic, anonymous
    auto u29 = [&](std::uint32_t v) {
        if (v < 0x80) {
            file.push_back(static_cast<std::uint8_t>(v));
        } else if (v < 0x4000) {
            file.push_back(static_cast<std::uint8_t>((v >> 7) | 0x80));
            file.push_back(static_cast<std::uint8_t>(v & 0x7F));
        } else {
            file.push_back(static_cast<std::uint8_t>((v >> 14) | 0x80));
            file.push_back(static_cast<std::uint8_t>(((v >> 7) & 0x7F) | 0x80));
            file.push_back(static_cast<std::uint8_t>(v & 0x7F));
        }
    };
    for (std::uint32_t n = 1; n <= 15000; ++n) {
        std::string key = "k" + std::to_string(n);
        u29(static_cast<std::uint32_t>(key.size() << 1) | 1);
        file.insert(file.end(), key.begin(), key.end());
        file.insert(file.end(), {0x09, 0x03, 0x01});  // a list of one item
        if (n == 1) {
            file.push_back(0x01);
        } else {
            file.push_back(0x09);
            u29((n - 1) << 1);  // the list of member n-1
        }
    }
    file.push_back(0x01);
    ASSERT_GT(file.size(), 40000u);

    const auto start = std::chrono::steady_clock::now();
    try {
        amf::decode(file);
        FAIL() << "a value nested past the limit was accepted";
    } catch (const Amf3Error& e) {
        EXPECT_NE(std::string(e.what()).find("nesting deeper"), std::string::npos) << e.what();
    }
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
}

TEST(Amf3, SharedValuesCountAsTheCopiesTheyBecome) {
    // One list of 50 items, then 40 references to it: 2,000-odd values.
    std::vector<std::uint8_t> doc = {0x09, 0x53, 0x01, 0x09, 0x65, 0x01};  // [ [50 items], 40 x ref ]
    for (int i = 0; i < 50; ++i) doc.insert(doc.end(), {0x04, 0x07});
    for (int i = 0; i < 40; ++i) doc.insert(doc.end(), {0x09, 0x02});
    auto v = amf::decode(doc);
    ASSERT_EQ(v.size(), 41u);
    EXPECT_EQ(v[40], v[0]);
    EXPECT_EQ(v[40].size(), 50u);
    runtime::amf::Amf3Limits limits;
    limits.maxValues = 2000;
    EXPECT_THROW(amf::decode(doc, limits), Amf3Error);

    // A long text named again and again by reference.
    std::vector<std::uint8_t> texts = {0x09, 0x82, 0x11, 0x01, 0x06, 0x9F, 0x21};  // [ "x" * 2000, 135 x ref ]
    texts.insert(texts.end(), 2000, 'x');
    for (int i = 0; i < 135; ++i) texts.insert(texts.end(), {0x06, 0x00});
    ASSERT_EQ(amf::decode(texts).size(), 136u);
    limits = {};
    limits.maxTextBytes = 100000;
    EXPECT_THROW(amf::decode(texts, limits), Amf3Error);
}

TEST(Amf3, BrokenUtf8ReadsAsReplacementCharacters) {
    // {"\xC3": "a\xED\xA0\x80b"}: a cut sequence as a name, a surrogate in a text.
    auto v = amf::decode(bytes({0x0A, 0x0B, 0x01, 0x03, 0xC3, 0x06, 0x0B, 'a', 0xED, 0xA0, 0x80, 'b', 0x01}));
    EXPECT_EQ(v, ordered_json::parse("{\"\xEF\xBF\xBD\": \"a\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD" "b\"}"));
    EXPECT_NO_THROW(v.dump());
}
