#pragma once
// Values the build compiles in but a deployment may change (service hosts,
// shared secrets): each has a compiled-in default, and can be overridden by
// an environment variable PIVVORA_<KEY> (upper case, "." as "_") or by a
// command-line argument --set key=value.
#include <map>
#include <string>
#include <vector>

namespace core {

class Settings {
public:
    Settings() = delete;

    // The override when there is one, else the default.
    static std::string get(const std::string& key, const std::string& defaultValue);
    static void set(const std::string& key, const std::string& value);
    static void clear(const std::string& key);
    static void clearAll();
    // Takes every "--set key=value" pair out of args; returns an error text
    // for a malformed pair, empty when all were fine.
    static std::string applyArguments(std::vector<std::string>& args);

    // Built-in secrets and account values, each under its key.
    // The proof constant of the anonymous session (32 hex digits).
    static constexpr const char* LOGIN_SECRET = "login.secret";
    static std::string loginSecret();
    // The HMAC key of signed social-network payloads; the build may compile
    // one in (-DPIVVORA_FACEBOOK_SECRET=...), else it is empty.
    static constexpr const char* FACEBOOK_SECRET = "facebook.secret";
    static std::string facebookSecret();
    // The maker's customer-support mailbox, the recipient of mail without one.
    static constexpr const char* SUPPORT_EMAIL = "support.email";
    static std::string supportEmail();
    // The app's page in a store, opened by the rating prompt: an https
    // address; none by default, and anything else reads as none.
    static constexpr const char* STORE_URL = "store.url";
    static std::string storeUrl();

private:
    static std::map<std::string, std::string>& overrides();
};

}  // namespace core
