#pragma once
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

namespace core {

class ListingData;

// One promotion of the billboard.
class PromoDO {
public:
    PromoDO() = default;
    // Takes slug, short title, display mode and thumbnail of a story or
    // category, and a category's position.
    explicit PromoDO(const ListingData& listing);

    std::string slug;
    std::string type;
    std::int32_t position = -1;
    std::string shortTitle;
    std::string displayMode;
    std::string thumbnail;

    // Copies every property of the same name that the entry holds.
    void copyFrom(const nlohmann::ordered_json& entry);
};

}  // namespace core
