#include <gtest/gtest.h>

#include <string>

#include "runtime/amf/Amf3.h"
#include "runtime/json/OrderedObjectBuilder.h"

using Json = nlohmann::ordered_json;
using runtime::OrderedObjectBuilder;

// The builder fills an object as operator[] would, member order included.
TEST(OrderedObjectBuilder, BehavesLikeIndexingTheObject) {
    Json built = Json{{"kept", 0}};
    Json expected = built;
    OrderedObjectBuilder members(built);
    for (const auto& [name, value] : {std::pair<std::string, int>{"b", 1}, {"a", 2}, {"kept", 3}, {"b", 4}, {"c", 5}}) {
        members.member(name) = value;
        expected[name] = value;
    }
    EXPECT_EQ(built.dump(), expected.dump());
    EXPECT_EQ(built.dump(), R"({"kept":3,"b":4,"a":2,"c":5})");
}

// AMF objects with many members decode through the builder: a repeated
// member keeps its first place and takes the last value.
TEST(OrderedObjectBuilder, AmfObjectsWithManyAndRepeatedMembers) {
    std::vector<std::uint8_t> bytes = {0x0A, 0x0B, 0x01};  // anonymous dynamic object
    auto name = [&](const std::string& n) {
        bytes.push_back(static_cast<std::uint8_t>((n.size() << 1) | 1));
        bytes.insert(bytes.end(), n.begin(), n.end());
    };
    for (int i = 0; i < 20000; ++i) {
        name("k" + std::to_string(i % 10000));
        bytes.push_back(0x04);  // integer
        bytes.push_back(static_cast<std::uint8_t>(i < 10000 ? 1 : 2));
    }
    bytes.push_back(0x01);
    Json decoded = runtime::amf::decode(bytes);
    ASSERT_EQ(decoded.size(), 10000u);
    EXPECT_EQ(decoded.begin().key(), "k0");
    EXPECT_EQ(decoded["k0"], 2);
    EXPECT_EQ(decoded["k9999"], 2);
}
