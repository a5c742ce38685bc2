#pragma once
#include <string>
#include <utility>
#include <vector>

namespace contentservice {

// The signature of the reporting server's requests. The Authorization
// header reads "hmac " + the user's API key + ":" + the Base64 of the hex
// HMAC-SHA256, keyed with the user's lower-cased signing name, of three
// lines: the configuration's signing string, the HTTP method, and the path
// followed by "?" and the request's parameters as escaped name=value pairs
// in sorted order (no "?" without parameters).
class RequestSignature {
public:
    using Params = std::vector<std::pair<std::string, std::string>>;

    RequestSignature() = delete;

    static std::string canonicalText(const std::string& cbs, const std::string& method, const std::string& path,
                                     const Params& params);
    static std::string sign(const std::string& canonical, const std::string& signingName);

    // Splits "hmac KEY:SIGNATURE"; false for any other form.
    static bool parseHeader(const std::string& header, std::string& apiKey, std::string& signature);
    // Compares without leaking where the texts differ.
    static bool equalTexts(const std::string& a, const std::string& b);
};

}  // namespace contentservice
