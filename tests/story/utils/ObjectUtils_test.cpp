/*
 * Pins the loose value rules that story data relies on: which JSON values count as given, how they
 * turn into text and numbers, how two trees merge, and which input the parser refuses. Most tests
 * run a table through one or two calls, with the dumped value or a title as trace. The rules
 * differ between helpers, so a value such as 0 can be absent for one and present for another.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "story/utils/ObjectUtils.h"

using namespace story;
using Json = nlohmann::ordered_json;

namespace {

// Null, false, zero of either sign and the empty text are not given. Text is judged by length
// alone, so "0", "false" and a single space are given, and so are empty lists and maps.
TEST(ObjectUtils, GivenRuleTable) {
    struct Case {
        Json value;
        bool given;
    };
    const std::vector<Case> cases{
        {Json(), false},  {false, false},   {0, false},        {0.0, false},         {-0.0, false},
        {"", false},      {true, true},     {1, true},         {-3, true},           {0.25, true},
        {"0", true},      {"false", true},  {" ", true},       {Json::array(), true}, {Json::object(), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value.dump());
        EXPECT_EQ(ObjectUtils::isGiven(c.value), c.given);
        // Wrapping the value under a key runs the same table through given(), whose non-null
        // result has to agree with isGiven().
        const Json holder = {{"k", c.value}};
        EXPECT_EQ(ObjectUtils::given(holder, "k") != nullptr, c.given);
    }
    EXPECT_EQ(ObjectUtils::given(Json{{"k", 1}}, "other"), nullptr);
    // Looking up a key in a list yields null instead of an exception.
    EXPECT_EQ(ObjectUtils::given(Json::array({1}), "k"), nullptr);
    // Zero is not given, so the default takes its place. The flag comparison below it ignores
    // case.
    EXPECT_EQ(ObjectUtils::givenText(Json{{"k", 0}}, "k", "default"), "default");
    EXPECT_TRUE(ObjectUtils::givenFlagIs(Json{{"k", "TRUE"}}, "k", "true"));
    EXPECT_FALSE(ObjectUtils::givenFlagIs(Json{{"k", "yes"}}, "k", "true"));
}

// A whole double prints without a fraction, and null and lists become the empty text. The largest
// unsigned 64-bit value has to keep its digits, which a detour through double would lose.
TEST(ObjectUtils, TextFormTable) {
    struct Case {
        Json value;
        std::string text;
    };
    const std::vector<Case> cases{
        {"abc", "abc"}, {5, "5"}, {-5, "-5"}, {5.0, "5"}, {7.9, "7.9"}, {true, "true"},
        {false, "false"}, {Json(), ""}, {Json::array({1}), ""}, {18446744073709551615u, "18446744073709551615"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value.dump());
        EXPECT_EQ(ObjectUtils::toText(c.value), c.text);
    }
}

// A text must be numeric as a whole, so "7px" and "1e" give NaN, though surrounding spaces are
// allowed and an empty text is 0. The integer form drops the fraction towards zero and turns NaN
// and infinity into 0. Wrapping is modulo 2^32: 4294967297 becomes 1, and -2147483649 becomes
// 2147483647.
TEST(ObjectUtils, NumberAndIntegerTable) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        Json value;
        double number;
        std::int32_t integer;
    };
    const std::vector<Case> cases{
        {7, 7, 7},
        {7.9, 7.9, 7},
        {-7.9, -7.9, -7},
        {"7", 7, 7},
        {" 7 ", 7, 7},
        {"7.9", 7.9, 7},
        {"-.5", -0.5, 0},
        {"1e3", 1000, 1000},
        {"0x1F", 31, 31},
        {"", 0, 0},
        {"seven", nan, 0},
        {"7px", nan, 0},
        {"1e", nan, 0},
        {"Infinity", std::numeric_limits<double>::infinity(), 0},
        {"1e999", std::numeric_limits<double>::infinity(), 0},
        {true, 1, 1},
        {Json(), 0, 0},
        {Json::object(), nan, 0},
        // Integers wrap to 32 bits.
        {4294967297.0, 4294967297.0, 1},
        {2147483648, 2147483648.0, -2147483647 - 1},
        {"-2147483649", -2147483649.0, 2147483647},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value.dump());
        const double n = ObjectUtils::toNumber(c.value);
        // NaN is unequal to itself, so EXPECT_EQ could not match it.
        if (std::isnan(c.number)) {
            EXPECT_TRUE(std::isnan(n));
        } else {
            EXPECT_EQ(n, c.number);
        }
        EXPECT_EQ(ObjectUtils::toInt32(c.value), c.integer);
    }
}

// A null in the source has two meanings. In a list merged by index it leaves the target's entry
// alone, so [1,2,3] with [null,null,"x"] gives [1,2,"x"]; under a map key it overwrites. Append
// copies nulls too and gives six entries. When the two kinds do not match, the target stays as it
// was unless it is an empty value.
TEST(ObjectUtils, CombineTable) {
    struct Case {
        const char* title;
        Json target, source;
        ObjectUtils::ListMerge lists;
        Json expected;
    };
    using LM = ObjectUtils::ListMerge;
    const std::vector<Case> cases{
        {"by index a null keeps the entry, a text replaces", Json::array({1, 2, 3}), Json::array({Json(), Json(), "x"}),
         LM::ByIndex, Json::array({1, 2, "x"})},
        {"without the flag lists append", Json::array({1, 2, 3}), Json::array({Json(), Json(), "x"}), LM::Append,
         Json::array({1, 2, 3, Json(), Json(), "x"})},
        {"by index maps at one index merge", Json::array({{{"a", 1}, {"b", 2}}}), Json::array({{{"b", 3}}}), LM::ByIndex,
         Json::array({{{"a", 1}, {"b", 3}}})},
        {"by index the list grows", Json::array({1}), Json::array({Json(), Json(), 3}), LM::ByIndex, Json::array({1, Json(), 3})},
        {"maps merge deep", {{"a", {{"b", 1}, {"c", 2}}}}, {{"a", {{"c", 3}, {"d", 4}}}}, LM::Append,
         {{"a", {{"b", 1}, {"c", 3}, {"d", 4}}}}},
        {"lists inside maps follow the flag", {{"l", {1}}}, {{"l", {2}}}, LM::Append, {{"l", {1, 2}}}},
        {"a null replaces a list", {{"l", {1}}}, {{"l", Json()}}, LM::Append, {{"l", Json()}}},
        {"an empty target value is replaced", {{"a", ""}}, {{"a", {{"b", 1}}}}, LM::Append, {{"a", {{"b", 1}}}}},
        {"a map into a list changes nothing", Json::array({1}), {{"a", 1}}, LM::Append, Json::array({1})},
        {"two texts change nothing", "a", "b", LM::Append, "a"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        // The merge writes into its first argument, and the table is const, so it works on a copy.
        Json target = c.target;
        ObjectUtils::combineObj(target, c.source, c.lists);
        EXPECT_EQ(target, c.expected);
    }
}

// Here 0 and false are returned as they are, unlike under the given rule; the default replaces
// null, an empty text, a missing key or a null reply. Without a stated default the result is an
// empty text.
TEST(ObjectUtils, SafeParametersAndPropertyCopies) {
    const Json reply = {{"code", 0}, {"ok", false}, {"empty", ""}, {"none", nullptr}, {"name", "x"}};
    EXPECT_EQ(ObjectUtils::getSafeParameter(&reply, "code", "0"), 0);
    EXPECT_EQ(ObjectUtils::getSafeParameter(&reply, "ok"), false);
    EXPECT_EQ(ObjectUtils::getSafeParameter(&reply, "empty", "d"), "d");
    EXPECT_EQ(ObjectUtils::getSafeParameter(&reply, "none", "d"), "d");
    EXPECT_EQ(ObjectUtils::getSafeParameter(&reply, "missing"), "");
    EXPECT_EQ(ObjectUtils::getSafeParameter(nullptr, "code", "0"), "0");

    Json target = {{"keep", 1}};
    // Key "b" is null and "d" is missing, so neither reaches the target, while the 0 under "c"
    // does. Keys already in the target stay.
    ObjectUtils::copyObjectProps(Json{{"a", {1, 2}}, {"b", nullptr}, {"c", 0}}, target, {"a", "b", "c", "d"});
    EXPECT_EQ(target, (Json{{"keep", 1}, {"a", {1, 2}}, {"c", 0}}));

    Json original = {{"list", {{{"inner", 1}}}}};
    Json copied = ObjectUtils::copyObj(original);
    // Writing two levels down shows that the copy is deep; a shared inner map would change the
    // original as well.
    copied["list"][0]["inner"] = 2;
    EXPECT_EQ(original["list"][0]["inner"], 1);
}

TEST(ObjectUtils, ParsingRefusesHostileInput) {
    EXPECT_TRUE(ObjectUtils::parseJson(R"({"a": [1, {"b": "[[[["}]})").has_value());
    EXPECT_FALSE(ObjectUtils::parseJson("{\"a\": ").has_value());
    EXPECT_FALSE(ObjectUtils::parseJson("").has_value());

    ObjectUtils::ParseLimits limits;
    // Depth counts open brackets, so three nested lists pass and a fourth is refused.
    limits.maxDepth = 3;
    EXPECT_TRUE(ObjectUtils::parseJson("[[[1]]]", limits).has_value());
    EXPECT_FALSE(ObjectUtils::parseJson("[[[[1]]]]", limits).has_value());
    // Brackets inside texts, escaped quotes included, do not count.
    EXPECT_TRUE(ObjectUtils::parseJson(R"(["\"[[[[[["])", limits).has_value());
    // This text is well formed and is refused by the default limits for its nesting alone.
    EXPECT_FALSE(ObjectUtils::parseJson(std::string(100000, '[') + std::string(100000, ']')).has_value());

    // Resetting first removes the depth limit of 3, so that the next two results depend on size: 7
    // bytes pass a limit of 8, and 9 bytes do not.
    limits = {};
    limits.maxBytes = 8;
    EXPECT_TRUE(ObjectUtils::parseJson("[1,2,3]", limits).has_value());
    EXPECT_FALSE(ObjectUtils::parseJson("[1,2,3,4]", limits).has_value());
}

}  // namespace
