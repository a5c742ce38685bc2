/*
 * Does unsigned arithmetic on vectors of 16-bit limbs and converts them to and from hexadecimal
 * text and bytes. Plain numbers enter through their hexadecimal text, so addNums and multNums run
 * number, text, limbs, arithmetic and text again. Nothing trims high zero limbs, and the byte
 * functions take limbs in vector order, not from the most significant down.
 */
#include "core/utils/SimpleBigInt.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>

namespace core {

// Zeros go in front, so the value stays the same: "12345" at width 4 becomes "00012345". Empty
// text stays empty.
std::string SimpleBigInt::padToNib(const std::string& text, std::size_t width) {
    if (width == 0) return text;
    std::size_t rem = text.size() % width;
    if (rem == 0) return text;
    std::size_t zeros = std::min<std::size_t>(width - rem, 15);
    return std::string(zeros, '0') + text;
}

SimpleBigInt::Number SimpleBigInt::hexToBigInt(const std::string& hex) {
    std::string p = padToNib(hex);
    Number n;
    // Walks from the end in groups of four digits, so the least significant limb is pushed first:
    // "00012345" gives 0x2345, then 0x0001. The padding above makes sure no digits are left over,
    // and empty text gives no limbs.
    for (std::size_t end = p.size(); end >= 4; end -= 4) {
        std::uint32_t limb = 0;
        for (std::size_t i = end - 4; i < end; ++i) {
            char c = p[i];
            int d = (c >= '0' && c <= '9') ? c - '0' : (c >= 'a' && c <= 'f') ? c - 'a' + 10
                  : (c >= 'A' && c <= 'F') ? c - 'A' + 10 : -1;
            if (d < 0) throw std::invalid_argument("hexToBigInt: not a hexadecimal digit in '" + hex + "'");
            limb = limb * 16 + static_cast<std::uint32_t>(d);
        }
        n.push_back(limb);
    }
    return n;
}

std::string SimpleBigInt::bigIntToHex(const Number& n) {
    std::string s;
    char buf[8];
    for (auto it = n.rbegin(); it != n.rend(); ++it) {
        // The mask keeps the text at four digits, which fit the buffer with the terminator; the
        // fixed width keeps zeros inside the number, so limbs 0 and 1 give "00010000".
        std::snprintf(buf, sizeof buf, "%04x", static_cast<unsigned>(*it & 0xFFFF));
        s += buf;
    }
    return s;
}

SimpleBigInt::Number SimpleBigInt::numToBigInt(std::uint64_t value) {
    char buf[24];
    // Zero prints as "0" and so becomes one zero limb, not an empty number.
    std::snprintf(buf, sizeof buf, "%llx", static_cast<unsigned long long>(value));
    return hexToBigInt(buf);
}

SimpleBigInt::Number SimpleBigInt::add(const Number& a, const Number& b) {
    Number r;
    std::size_t n = std::max(a.size(), b.size());
    std::uint32_t carry = 0;
    for (std::size_t i = 0; i < n; ++i) {
        // The shorter number counts as zero beyond its end. 0xFFFF plus 1 gives 0x10000: limb 0 is
        // stored and the carry becomes a second limb of 1.
        std::uint32_t s = (i < a.size() ? a[i] : 0) + (i < b.size() ? b[i] : 0) + carry;
        r.push_back(s & 0xFFFF);
        carry = s >> 16;
    }
    if (carry) r.push_back(carry);
    return r;
}

SimpleBigInt::Number SimpleBigInt::mult(const Number& a, const Number& b) {
    Number sum;
    for (std::size_t j = 0; j < b.size(); ++j) {
        // The j leading zero limbs shift the row by its place, as in long multiplication, so add
        // can sum the rows directly.
        Number row(j, 0);
        std::uint32_t carry = 0;
        for (std::uint32_t limb : a) {
            std::uint32_t p = limb * b[j] + carry;  // fits: 0xFFFF * 0xFFFF + 0xFFFF < 2^32
            row.push_back(p & 0xFFFF);
            carry = p >> 16;
        }
        if (carry) row.push_back(carry);
        sum = add(sum, row);
    }
    return sum;
}

std::string SimpleBigInt::addNums(std::uint64_t a, std::uint64_t b) { return bigIntToHex(add(numToBigInt(a), numToBigInt(b))); }
std::string SimpleBigInt::multNums(std::uint64_t a, std::uint64_t b) { return bigIntToHex(mult(numToBigInt(a), numToBigInt(b))); }

void SimpleBigInt::byteArrayToBigInt(Number& n, const std::vector<std::uint8_t>& bytes, std::size_t& pos,
                                     std::size_t limbLimit) {
    // A position at or past the end reads nothing, and an odd last byte stays unread with pos
    // pointing at it.
    std::size_t remaining = pos < bytes.size() ? bytes.size() - pos : 0;
    std::size_t count = remaining / 2;
    if (limbLimit > 0) count = std::min(count, limbLimit);
    for (std::size_t i = 0; i < count; ++i) {
        n.push_back(static_cast<std::uint32_t>(bytes[pos]) << 8 | bytes[pos + 1]);
        pos += 2;
    }
}

void SimpleBigInt::bigIntToByteArray(std::vector<std::uint8_t>& out, const Number& n, std::size_t limbLimit) {
    std::size_t count = n.size();
    if (limbLimit > 0) count = std::min(count, limbLimit);
    // Limbs 0x1234, 0x5678 and 0x9abc give 12 34 56 78 9a bc 00 00: an odd count is filled up to a
    // whole word.
    for (std::size_t i = 0; i < count; i += 2) {
        std::uint32_t hi = n[i] & 0xFFFF, lo = i + 1 < n.size() ? n[i + 1] & 0xFFFF : 0;
        std::uint32_t w = hi << 16 | lo;
        for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<std::uint8_t>(w >> s));
    }
}

}  // namespace core
