#pragma once
// AMF 3 (Action Message Format 3) reading and writing of plain data: anonymous
// objects, dense arrays, strings, integers, doubles, booleans, null and
// undefined. Values travel as JSON; undefined reads as null.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace runtime::amf {

class Amf3Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct Amf3Limits {
    std::size_t maxDepth = 64;          // nesting of objects and arrays
    std::size_t maxValues = 2'000'000;  // values produced, references included
    std::size_t maxStringBytes = 64u << 20;  // one text
    std::size_t maxTextBytes = 256u << 20;   // every text and member name, references included
};

// Appends one value to out. Whole numbers that fit AMF's 29-bit integer are
// written as integers, other numbers as doubles. Repeated strings are written
// as references.
void encode(const nlohmann::ordered_json& value, std::vector<std::uint8_t>& out);
std::vector<std::uint8_t> encode(const nlohmann::ordered_json& value);

// Reads one value starting at `pos` and advances it. Throws Amf3Error on
// truncated or malformed input, unsupported types, reference cycles and when
// a limit is passed. A reference counts against the limits as the copy it
// becomes in the JSON. Text that is not UTF-8 reads with U+FFFD in place of
// each broken sequence.
nlohmann::ordered_json decode(const std::uint8_t* data, std::size_t size, std::size_t& pos,
                              const Amf3Limits& limits = {});
nlohmann::ordered_json decode(const std::vector<std::uint8_t>& bytes, const Amf3Limits& limits = {});

}  // namespace runtime::amf
