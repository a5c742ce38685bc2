/*
 * Passes digest and Base64 work to the runtime, and builds a URL escape and time-based UUIDs
 * itself. Both public escapes share one routine, which decodes UTF-8 to code points, splits these
 * into UTF-16 units and writes each unit plainly or as a percent escape. For UUIDs, one function
 * gathers the clock and random bytes, and the other does the layout from its arguments alone, so
 * equal inputs give equal results.
 */
#include "core/utils/EncryptionUtils.h"

#include <chrono>
#include <cstdio>

#include "core/settings/Settings.h"
#include "core/utils/SimpleBigInt.h"
#include "runtime/crypto/Base64.h"
#include "runtime/crypto/Digest.h"
#include "runtime/crypto/SecureRandom.h"

namespace core {

namespace {
// Decodes UTF-8 into code points; a byte that starts no valid sequence
// stands for itself, so every input has an escape.
template <class Fn>
void forEachCodePoint(const std::string& s, Fn fn) {
    std::size_t i = 0, n = s.size();
    while (i < n) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        std::uint32_t cp = c;
        std::size_t len = 1;
        if (c >= 0xC0 && c < 0xF8) {
            len = c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
            // The mask keeps the payload bits of the lead byte: 0x1F, 0x0F or 0x07 for lengths 2,
            // 3 and 4. Bytes E2 82 AC start as 2, become 0x82, then 0x20AC.
            cp = c & (0x7F >> len);
            bool ok = i + len <= n;
            for (std::size_t k = 1; ok && k < len; ++k) {
                unsigned char cc = static_cast<unsigned char>(s[i + k]);
                if ((cc & 0xC0) != 0x80) ok = false;
                cp = (cp << 6) | (cc & 0x3F);
            }
            // Falling back to length 1 means that the bytes after a bad lead byte are examined
            // again on their own.
            if (!ok || cp > 0x10FFFF) {
                cp = c;
                len = 1;
            }
        }
        fn(cp);
        i += len;
    }
}
}  // namespace

std::string EncryptionUtils::loginSecret() { return Settings::loginSecret(); }

// The runtime call takes the key first, so the two arguments swap places here.
std::string EncryptionUtils::hash_hmac_sha256(const std::string& message, const std::string& key) {
    return runtime::Digest::hmacSha256Hex(key, message);
}

std::string EncryptionUtils::base64_encode(const std::string& text) { return runtime::Base64::encode(text); }

std::string EncryptionUtils::MD5_hash(const std::string& text) { return runtime::Digest::md5Hex(text); }

std::string EncryptionUtils::phpEscape(const std::string& text) { return escapeUnits(text, false); }

std::string EncryptionUtils::ecmaEscape(const std::string& text) { return escapeUnits(text, true); }

std::string EncryptionUtils::escapeUnits(const std::string& text, bool keepPlus) {
    std::string out;
    char buf[16];  // room for any 32-bit unit, though only 16-bit ones come
    auto unit = [&](std::uint32_t u) {
        bool plain = (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '@' ||
                     u == '*' || u == '_' || u == '-' || u == '.' || u == '/' || (keepPlus && u == '+');
        if (plain) out += static_cast<char>(u);
        else if (u < 256) { std::snprintf(buf, sizeof buf, "%%%02X", u); out += buf; }
        else { std::snprintf(buf, sizeof buf, "%%u%04X", u); out += buf; }
    };
    forEachCodePoint(text, [&](std::uint32_t cp) {
        if (cp < 0x10000) {
            unit(cp);
        } else {
            // Code points above 16 bits become a surrogate pair: U+1F600 leaves 0xF600, which
            // gives D83D and DE00, written "%uD83D%uDE00".
            cp -= 0x10000;
            unit(0xD800 + (cp >> 10));
            unit(0xDC00 + (cp & 0x3FF));
        }
    });
    return out;
}

std::string EncryptionUtils::uuidFrom(std::uint64_t unixMs, const std::uint8_t r[12]) {
    auto be16 = [&](int i) { return static_cast<std::uint32_t>(r[i]) << 8 | r[i + 1]; };
    std::uint64_t r32 = static_cast<std::uint64_t>(r[0]) << 24 | r[1] << 16 | r[2] << 8 | r[3];
    // Scales 32 random bits to a fraction of a millisecond: 0x80000000 gives 5000. UUIDs made
    // within one millisecond are therefore not in order of creation.
    std::uint64_t spread = r32 * UUID_INTERVALS_PER_MS >> 32;  // 0..9999 within the millisecond
    auto t = SimpleBigInt::add(SimpleBigInt::mult(SimpleBigInt::numToBigInt(unixMs + UUID_EPOCH_OFFSET_MS),
                                                  SimpleBigInt::numToBigInt(UUID_INTERVALS_PER_MS)),
                               SimpleBigInt::numToBigInt(spread));
    std::string h = SimpleBigInt::bigIntToHex(t);
    if (h.size() < 16) h = std::string(16 - h.size(), '0') + h;
    h = h.substr(h.size() - 16);
    std::uint32_t clockSeq = (be16(10) & 0x3FFF) | 0x8000;
    std::uint32_t node0 = be16(8) | 0x1000;
    char buf[64];
    // The time goes in lowest part first, and its top hex digit gives way to the version digit 1:
    // 01b21dd213814000 starts the UUID 13814000-1dd2-11b2.
    std::snprintf(buf, sizeof buf, "%s-%s-1%s-%04x-%04x%04x%04x", h.substr(8, 8).c_str(), h.substr(4, 4).c_str(),
                  h.substr(1, 3).c_str(), clockSeq, node0, be16(6), be16(4));
    return buf;
}

std::string EncryptionUtils::generateUuid() {
    std::string bytes = runtime::SecureRandom::bytes(12);
    std::uint8_t r[12];
    for (int i = 0; i < 12; ++i) r[i] = static_cast<std::uint8_t>(bytes[i]);
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                  std::chrono::system_clock::now().time_since_epoch()).count();
    return uuidFrom(static_cast<std::uint64_t>(ms), r);
}

}  // namespace core
