/*
 * Converts between bytes and Base64 text with OpenSSL's block functions, adding the strict checks
 * for decode() itself.
 */
#include "runtime/crypto/Base64.h"

#include <openssl/evp.h>

namespace runtime {

namespace {
int sextet(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}
}  // namespace

std::string Base64::encode(std::string_view bytes) {
    std::string out;
    // Three bytes make four characters, rounded up: 4 bytes give 4 * (6 / 3) = 8.
    out.resize(4 * ((bytes.size() + 2) / 3));
    if (out.empty()) return out;
    // EVP_EncodeBlock also writes a closing NUL, which lands on the string's own terminator.
    int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                            reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
    out.resize(static_cast<std::size_t>(n));
    return out;
}

std::optional<std::string> Base64::decode(std::string_view text) {
    if (text.size() % 4 != 0) return std::nullopt;
    if (text.empty()) return std::string();
    std::size_t pad = 0;
    if (text.back() == '=') pad = text[text.size() - 2] == '=' ? 2 : 1;
    // Checked here because EVP_DecodeBlock tolerates some surrounding white space.
    for (std::size_t i = 0; i < text.size() - pad; ++i)
        if (sextet(text[i]) < 0) return std::nullopt;
    // The bits after the last whole byte must be zero, or two different
    // texts would decode to the same bytes.
    if (pad == 2 && (sextet(text[text.size() - 3]) & 0x0f) != 0) return std::nullopt;
    if (pad == 1 && (sextet(text[text.size() - 2]) & 0x03) != 0) return std::nullopt;

    std::string out;
    out.resize(text.size() / 4 * 3);
    int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                            reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
    if (n < 0) return std::nullopt;
    // EVP_DecodeBlock counts padding as zero bytes.
    out.resize(static_cast<std::size_t>(n) - pad);
    return out;
}

}  // namespace runtime
