#pragma once
#include <string>

#include <nlohmann/json.hpp>

namespace core {

// The base of the catalogue's listings (stories, categories, characters).
class ListingData {
public:
    using Json = nlohmann::ordered_json;

    static constexpr const char* FULL_ACCESS = "FULL_ACCESS";
    // The app is offline and nothing of the listing is saved: shown greyed out and disabled.
    static constexpr const char* OFFLINE = "OFFLINE";

    virtual ~ListingData() = default;

    std::string slug;
    std::string displayMode;
    std::string thumbnail;

    bool displayActive() const { return displayMode == FULL_ACCESS; }
    void setData(const Json* object);
};

}  // namespace core
