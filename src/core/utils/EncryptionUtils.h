#pragma once
// How the app feeds digests and encodings to its server protocols: request
// signatures, the anonymous-session proof, the signature URL escape and
// time-based UUIDs.
#include <cstdint>
#include <string>

namespace core {

class EncryptionUtils {
public:
    EncryptionUtils() = delete;

    // Days between the UUID epoch (1582-10-15) and the Unix epoch, in ms.
    static constexpr std::uint64_t UUID_EPOCH_OFFSET_MS = 12'219'292'800'000ULL;
    static constexpr std::uint64_t UUID_INTERVALS_PER_MS = 10'000;

    // The secret the login service mixes into the anonymous-session proof;
    // the setting "login.secret" overrides the built-in value.
    static std::string loginSecret();

    // HMAC-SHA256 of message keyed with key (message first), lower-case hex.
    static std::string hash_hmac_sha256(const std::string& message, const std::string& key);
    static std::string base64_encode(const std::string& text);
    static std::string MD5_hash(const std::string& text);
    // URL escape over UTF-16 code units: letters, digits and @*_-./ pass,
    // other units below 256 become %XX, the rest %uXXXX.
    static std::string phpEscape(const std::string& text);
    // The same with "+" kept as well: the escape() of ECMAScript.
    static std::string ecmaEscape(const std::string& text);
    // A version 1 (time-based) UUID with a random clock sequence and node.
    static std::string generateUuid();
    // The same from given inputs: ms since the Unix epoch and 12 random bytes.
    static std::string uuidFrom(std::uint64_t unixMs, const std::uint8_t random[12]);

private:
    static std::string escapeUnits(const std::string& text, bool keepPlus);
};

}  // namespace core
