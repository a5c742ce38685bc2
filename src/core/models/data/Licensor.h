#pragma once
#include <string>

#include <nlohmann/json.hpp>

namespace core {

// A licensor of the story info panel: a name, a value and a logo URL.
class Licensor {
public:
    Licensor() = default;
    explicit Licensor(const nlohmann::ordered_json* object);
    virtual ~Licensor() = default;

    std::string key;
    std::string value;
    std::string logo;
};

}  // namespace core
