#pragma once
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace core {

// The variation this installation takes part in, kept as JSON text of
// exactly these six fields in the settings store.
class ABVariationDO {
public:
    // Fills the fields that the object holds with the right type.
    void setDataByObject(const nlohmann::ordered_json& object);
    nlohmann::ordered_json toObject() const;
    std::string toJsonText() const { return toObject().dump(); }
    // A stored text read back; nullopt when it is no JSON object.
    static std::optional<ABVariationDO> fromJsonText(const std::string& text);

    std::string experiment_name;
    std::string slug;
    std::string alias;
    std::string platform;
    int variationID = 0;
    int numVariations = 0;
};

}  // namespace core
