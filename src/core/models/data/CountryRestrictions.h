#pragma once
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace core {

// A story's country lists. With either list set an unknown country is restricted.
class CountryRestrictions {
public:
    static constexpr const char* UNKNOWN_COUNTRY = "UNK";

    CountryRestrictions() = default;
    explicit CountryRestrictions(const nlohmann::ordered_json& object) { setData(object); }

    std::vector<std::string> whitelist;
    std::vector<std::string> blacklist;

    void setData(const nlohmann::ordered_json& object);
    bool restricted(const std::string& country) const;
};

}  // namespace core
