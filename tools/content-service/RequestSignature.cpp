/*
 * Builds the text that a reporting request signs, computes its signature and takes apart the
 * header that carries it. The canonical text goes into signing, and the result can be compared
 * with the signature split from the header; no state is kept between calls.
 */
#include "RequestSignature.h"

#include <algorithm>
#include <cctype>

#include "core/utils/EncryptionUtils.h"

namespace contentservice {

using core::EncryptionUtils;

std::string RequestSignature::canonicalText(const std::string& cbs, const std::string& method, const std::string& path,
                                            const Params& params) {
    std::vector<std::string> pairs;
    pairs.reserve(params.size());
    for (const auto& [name, value] : params)
        pairs.push_back(EncryptionUtils::phpEscape(name) + "=" + EncryptionUtils::phpEscape(value));
    // Sorts whole escaped pairs, not names alone: "a1=x" comes before "a=x", since '1' sorts
    // before '='. Repeated names all stay, ordered by value.
    std::sort(pairs.begin(), pairs.end());
    std::string query;
    for (const auto& pair : pairs) query += (query.empty() ? "?" : "&") + pair;
    return cbs + "\n" + method + "\n" + path + query;
}

std::string RequestSignature::sign(const std::string& canonical, const std::string& signingName) {
    std::string key = signingName;
    std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) { return std::tolower(c); });
    return EncryptionUtils::base64_encode(EncryptionUtils::hash_hmac_sha256(canonical, key));
}

// Splits at the first colon, so later ones stay in the signature. For "hmac abc:" it sets the key
// to "abc" yet returns false, so use the outputs only after true.
bool RequestSignature::parseHeader(const std::string& header, std::string& apiKey, std::string& signature) {
    static const std::string prefix = "hmac ";
    if (header.rfind(prefix, 0) != 0) return false;
    const auto colon = header.find(':', prefix.size());
    if (colon == std::string::npos) return false;
    apiKey = header.substr(prefix.size(), colon - prefix.size());
    signature = header.substr(colon + 1);
    return !apiKey.empty() && !signature.empty();
}

bool RequestSignature::equalTexts(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    unsigned char diff = 0;
    for (std::size_t i = 0; i < a.size(); ++i) diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

}  // namespace contentservice
