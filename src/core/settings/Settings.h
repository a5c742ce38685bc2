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

private:
    static std::map<std::string, std::string>& overrides();
};

}  // namespace core
