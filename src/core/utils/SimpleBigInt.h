#pragma once
// Small unsigned big-integer arithmetic on 16-bit limbs (limb 0 least
// significant). Leading zero limbs are kept: the limb count is part of a
// value's form and decides the length of its hexadecimal text.
#include <cstdint>
#include <string>
#include <vector>

namespace core {

class SimpleBigInt {
public:
    using Number = std::vector<std::uint32_t>;  // each limb 0..65535

    SimpleBigInt() = delete;

    static std::string padToNib(const std::string& text, std::size_t width = 4);
    // Throws std::invalid_argument on a non-hexadecimal digit.
    static Number hexToBigInt(const std::string& hex);
    static std::string bigIntToHex(const Number& n);
    // A non-negative whole value below 2^53.
    static Number numToBigInt(std::uint64_t value);
    static Number add(const Number& a, const Number& b);
    static Number mult(const Number& a, const Number& b);
    static std::string addNums(std::uint64_t a, std::uint64_t b);
    static std::string multNums(std::uint64_t a, std::uint64_t b);
    // Appends limbs read two bytes each (big-endian) from bytes[pos...]:
    // half the remaining bytes, capped at limbLimit when it is above 0.
    static void byteArrayToBigInt(Number& n, const std::vector<std::uint8_t>& bytes, std::size_t& pos,
                                  std::size_t limbLimit = 0);
    // For limbs 0, 2, 4, ... writes one 32-bit big-endian word: limb i in the
    // upper half, limb i + 1 (or 0) in the lower.
    static void bigIntToByteArray(std::vector<std::uint8_t>& out, const Number& n, std::size_t limbLimit = 0);
};

}  // namespace core
