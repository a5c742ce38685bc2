/*
 * Computes digests and HMACs through OpenSSL's one-shot calls and returns the raw bytes; the Hex
 * variants pass those through Hex::encode(). A failed OpenSSL call throws std::runtime_error.
 */
#include "runtime/crypto/Digest.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <stdexcept>

#include "runtime/crypto/Hex.h"

namespace runtime {

namespace {
std::string digest(const EVP_MD* md, std::string_view data) {
    // Room for the largest digest OpenSSL has; len then tells how much was used, 16 bytes for MD5
    // and 32 for SHA-256.
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    if (EVP_Digest(data.data(), data.size(), out, &len, md, nullptr) != 1)
        throw std::runtime_error("digest failed");
    // The length is passed along because a digest may contain zero bytes, which would cut a C
    // string short.
    return std::string(reinterpret_cast<const char*>(out), len);
}
}  // namespace

std::string Digest::md5(std::string_view data) { return digest(EVP_md5(), data); }
std::string Digest::md5Hex(std::string_view data) { return Hex::encode(md5(data)); }
std::string Digest::sha256(std::string_view data) { return digest(EVP_sha256(), data); }
std::string Digest::sha256Hex(std::string_view data) { return Hex::encode(sha256(data)); }

std::string Digest::hmacSha256(std::string_view key, std::string_view message) {
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    // OpenSSL wants a non-null key pointer even for an empty key.
    static const unsigned char empty = 0;
    // Only the pointer is replaced for an empty key; the length passed stays 0.
    const void* k = key.empty() ? static_cast<const void*>(&empty) : key.data();
    if (!HMAC(EVP_sha256(), k, static_cast<int>(key.size()), reinterpret_cast<const unsigned char*>(message.data()),
              message.size(), out, &len))
        throw std::runtime_error("HMAC failed");
    return std::string(reinterpret_cast<const char*>(out), len);
}

std::string Digest::hmacSha256Hex(std::string_view key, std::string_view message) {
    return Hex::encode(hmacSha256(key, message));
}

}  // namespace runtime
