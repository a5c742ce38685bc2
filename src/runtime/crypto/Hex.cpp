/*
 * Converts bytes to hexadecimal text and back, two digits per byte with the high half first.
 */
#include "runtime/crypto/Hex.h"

namespace runtime {

int Hex::digitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string Hex::encode(std::string_view bytes) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string out;
    out.resize(bytes.size() * 2);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // A plain char may be signed, so a byte from 0x80 up would give a negative index without
        // this cast.
        auto b = static_cast<unsigned char>(bytes[i]);
        out[2 * i] = digits[b >> 4];
        out[2 * i + 1] = digits[b & 0x0f];
    }
    return out;
}

std::optional<std::string> Hex::decode(std::string_view text) {
    if (text.size() % 2 != 0) return std::nullopt;
    std::string out;
    out.resize(text.size() / 2);
    for (std::size_t i = 0; i < out.size(); ++i) {
        int hi = digitValue(text[2 * i]);
        int lo = digitValue(text[2 * i + 1]);
        if (hi < 0 || lo < 0) return std::nullopt;
        // For "4f", hi is 4 and lo is 15, giving 64 | 15 = 79.
        out[i] = static_cast<char>((hi << 4) | lo);
    }
    return out;
}

}  // namespace runtime
