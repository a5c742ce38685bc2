// Fuzz target for the AMF 3 reader: any bytes either read as a value that
// is plain, valid JSON within the limits, and that writes and reads back as
// itself, or are refused with Amf3Error.
#include <cstdio>
#include <cstdlib>
#include <string>

#include <nlohmann/json.hpp>

#include "runtime/amf/Amf3.h"
#include "support/FuzzTarget.h"

using Json = nlohmann::ordered_json;
namespace amf = runtime::amf;

namespace {

// Values and depth of a decoded value.
void measure(const Json& v, std::size_t depth, std::size_t& values, std::size_t& deepest) {
    // The root counts as one value at depth 0, so [1, [2]] gives 4 values and a depth of 2. Both
    // totals must start at zero, as they are only added to or raised.
    ++values;
    deepest = std::max(deepest, depth);
    if (v.is_structured())
        for (auto& child : v) measure(child, depth + 1, values, deepest);
}

// Decodes one value under the given limits and checks it. Refused bytes end the run quietly; an
// exception of another type is not caught and surfaces as a failure.
void readWith(const std::uint8_t* data, std::size_t size, const amf::Amf3Limits& limits) {
    std::size_t pos = 0;
    Json value;
    try {
        value = amf::decode(data, size, pos, limits);
    } catch (const amf::Amf3Error&) {
        return;
    }
    // Bytes may be left over after the value, so pos has to lie within the data but need not reach
    // its end.
    testsupport::fuzzCheck(pos <= size, "read inside the data");
    std::size_t values = 0, deepest = 0;
    measure(value, 0, values, deepest);
    testsupport::fuzzCheck(values <= limits.maxValues, "values within the limit");
    testsupport::fuzzCheck(deepest <= limits.maxDepth, "depth within the limit");
    try {
        value.dump();  // strict: throws on text that is not UTF-8
    } catch (const nlohmann::json::exception&) {
        testsupport::fuzzCheck(false, "a decoded value writes as JSON");
    }
    auto back = amf::decode(amf::encode(value));
    // An ordered_json object compares its members in order, so their order has to survive the trip
    // as well as their values.
    testsupport::fuzzCheck(back == value, "written and read back unchanged");
}

}  // namespace

PIVVORA_FUZZ_TARGET(amf3Fuzz) {
    readWith(data, size, {});
    // The same bytes are read a second time under narrow limits, because small inputs seldom reach
    // the default ones. Seven nested arrays already go past a depth of 6.
    amf::Amf3Limits tight;
    tight.maxDepth = 6;
    tight.maxValues = 300;
    tight.maxStringBytes = 64;
    tight.maxTextBytes = 512;
    readWith(data, size, tight);
    return 0;
}

#ifndef PIVVORA_LIBFUZZER
#include <gtest/gtest.h>

#include "story/utils/ObjectUtils.h"
#include "support/FuzzDriver.h"

namespace {

std::string amfText(const Json& value) {
    auto bytes = amf::encode(value);
    return std::string(bytes.begin(), bytes.end());
}

TEST(Amf3Fuzz, SeedsAndTheirMutationsNeverCrash) {
    std::vector<std::string> seeds;
    // The service samples are JSON text, so they are parsed and encoded first to give the target
    // real AMF bytes.
    for (const auto& text : testsupport::loadFuzzSeeds(std::string(PIVVORA_TEST_DATA) + "/services")) {
        auto parsed = story::ObjectUtils::parseJson(text);
        ASSERT_TRUE(parsed);
        seeds.push_back(amfText(*parsed));
    }
    // Shared and nested references, sealed members, dates, a mixed array.
    seeds.push_back(std::string("\x09\x07\x01\x09\x03\x01\x04\x05\x09\x02\x09\x02", 12));
    // The literal is split before d because a hex escape takes in every hex digit that follows,
    // and d is one.
    seeds.push_back(std::string("\x0A\x1B\x01\x03s\x04\x07\x03" "d\x03\x01", 11));
    // The explicit length keeps the zero bytes, at which a string made from a plain literal would
    // end.
    seeds.push_back(std::string("\x09\x05\x01\x08\x01\x42\x70\x00\x00\x00\x00\x00\x00\x08\x02", 15));
    seeds.push_back(std::string("\x09\x03\x03k\x02\x01\x06\x03v", 9));
    seeds.push_back(amfText(Json{{"", 1}, {"a", {{"", "x"}}}}));

    // The codec turns bytes into a tree and back. Mutated bytes are often refused, so its reading
    // half answers with nullopt instead of letting Amf3Error leave the mutator.
    testsupport::FuzzCodec codec{[](const std::string& bytes) -> std::optional<Json> {
                                     try {
                                         return amf::decode(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
                                     } catch (const amf::Amf3Error&) {
                                         return std::nullopt;
                                     }
                                 },
                                 amfText};
    testsupport::FuzzMutator mutator(20261227, codec,
                                     {nullptr, true, 0, -1, 268435456, 0.5, "", "x", std::string("\xC3\x28", 2),
                                      Json::array(), Json::object(), Json{{"", nullptr}}},
                                     testsupport::literalBytes("\x00\x01\x02\x03\x04\x05\x06\x08\x09\x0A\x0B\x0C\x7F\x80\xC3\xED\xFF"));
    testsupport::runFuzzTarget(&amf3Fuzz, seeds, mutator, 4000);
}

}  // namespace
#endif
