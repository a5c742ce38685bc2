/*
 * Looks a setting up by key in three places, in this order: the in-process override map, the
 * environment, the caller's default. The named getters add their own key and compiled-in default,
 * and applyArguments() fills the map from the command line, so it has to run before the settings
 * it changes are read.
 */
#include "core/settings/Settings.h"

#include <cctype>
#include <cstdlib>

#include "runtime/net/URLSchemes.h"

namespace core {

namespace {
// Shared with the web service.
constexpr const char* kDefaultLoginSecret = "5fb0897f8b1068c1be8c9c79f245f358";
#ifdef PIVVORA_FACEBOOK_SECRET
constexpr const char* kDefaultFacebookSecret = PIVVORA_FACEBOOK_SECRET;
#else
constexpr const char* kDefaultFacebookSecret = "";
#endif
constexpr const char* kDefaultSupportEmail = "support@pivvora.com";
}  // namespace

std::string Settings::loginSecret() { return get(LOGIN_SECRET, kDefaultLoginSecret); }
std::string Settings::facebookSecret() { return get(FACEBOOK_SECRET, kDefaultFacebookSecret); }
std::string Settings::supportEmail() { return get(SUPPORT_EMAIL, kDefaultSupportEmail); }
std::string Settings::storeUrl() {
    std::string url = get(STORE_URL, "");
    return runtime::URLSchemes::isHttps(url) ? url : "";
}

std::map<std::string, std::string>& Settings::overrides() {
    static std::map<std::string, std::string> m;
    return m;
}

std::string Settings::get(const std::string& key, const std::string& defaultValue) {
    if (auto it = overrides().find(key); it != overrides().end()) return it->second;
    std::string env = "PIVVORA_";
    // The key "support.email" becomes PIVVORA_SUPPORT_EMAIL. The cast to unsigned char is needed
    // because std::toupper is undefined for negative values.
    for (char c : key) env += c == '.' ? '_' : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // A variable that is set but empty still wins over the default.
    if (const char* v = std::getenv(env.c_str())) return v;
    return defaultValue;
}

void Settings::set(const std::string& key, const std::string& value) { overrides()[key] = value; }
void Settings::clear(const std::string& key) { overrides().erase(key); }
void Settings::clearAll() { overrides().clear(); }

std::string Settings::applyArguments(std::vector<std::string>& args) {
    std::vector<std::string> rest;
    std::string error;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] != "--set") {
            rest.push_back(args[i]);
            continue;
        }
        if (i + 1 >= args.size()) {
            error = "--set needs key=value";
            break;
        }
        const std::string& pair = args[++i];
        // The first "=" splits the pair, so "a=b=c" gives the key "a" the value "b=c", and "a="
        // stores an empty value.
        auto eq = pair.find('=');
        if (eq == std::string::npos || eq == 0) {
            error = "--set needs key=value, got '" + pair + "'";
            // The scan goes on, so later pairs still apply.
            continue;
        }
        set(pair.substr(0, eq), pair.substr(eq + 1));
    }
    args = std::move(rest);
    return error;
}

}  // namespace core
