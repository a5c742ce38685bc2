#pragma once
#include <string>
#include <string_view>

namespace runtime {

// Message digests and HMAC over OpenSSL. Raw results are byte strings; the
// Hex variants are lower-case hexadecimal. HMAC takes the key first.
class Digest {
public:
    static std::string md5(std::string_view data);
    static std::string md5Hex(std::string_view data);
    static std::string sha256(std::string_view data);
    static std::string sha256Hex(std::string_view data);
    static std::string hmacSha256(std::string_view key, std::string_view message);
    static std::string hmacSha256Hex(std::string_view key, std::string_view message);
};

}  // namespace runtime
