#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/models/data/BaseDO.h"

namespace core {

class ListingData;

// One promotion of the billboard.
class PromoDO : public BaseDO {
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
    // A film promotion's address (type "video"); empty for the others.
    std::string url;

    static constexpr const char* TYPE_VIDEO = "video";

    // Copies every property of the same name that the entry holds; an entry
    // that is not an object changes nothing.
    void copyFrom(const nlohmann::ordered_json& entry);

protected:
    std::vector<std::string> propList() const override {
        return {"slug", "type", "position", "shortTitle", "displayMode", "thumbnail", "url"};
    }
    void declareProperties(Properties& p) override {
        p.add("slug", slug);
        p.add("type", type);
        p.add("position", position);
        p.add("shortTitle", shortTitle);
        p.add("displayMode", displayMode);
        p.add("thumbnail", thumbnail);
        p.add("url", url);
    }
};

}  // namespace core
