#include "core/settings/Settings.h"

#include <cctype>
#include <cstdlib>

namespace core {

std::map<std::string, std::string>& Settings::overrides() {
    static std::map<std::string, std::string> m;
    return m;
}

std::string Settings::get(const std::string& key, const std::string& defaultValue) {
    if (auto it = overrides().find(key); it != overrides().end()) return it->second;
    std::string env = "PIVVORA_";
    for (char c : key) env += c == '.' ? '_' : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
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
        auto eq = pair.find('=');
        if (eq == std::string::npos || eq == 0) {
            error = "--set needs key=value, got '" + pair + "'";
            continue;
        }
        set(pair.substr(0, eq), pair.substr(eq + 1));
    }
    args = std::move(rest);
    return error;
}

}  // namespace core
