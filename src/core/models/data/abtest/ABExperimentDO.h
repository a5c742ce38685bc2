#pragma once
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace core {

// One experiment definition as the server sends it.
class ABExperimentDO {
public:
    ABExperimentDO() = default;
    explicit ABExperimentDO(const nlohmann::ordered_json& raw);

    // The experiment's alias, or its slug when the alias is empty.
    std::string alias() const { return _alias.empty() ? slug : _alias; }
    // The number of variations; 0 without a list.
    int numVariations() const { return variations ? static_cast<int>(variations->size()) : 0; }

    std::string experiment_name;
    std::string platform;
    std::string slug;
    std::string var_name;
    // Variation number n (from 1) is element n - 1; none without a list.
    std::optional<std::vector<std::string>> variations;
    nlohmann::ordered_json raw_data;

private:
    std::string _alias;
};

}  // namespace core
