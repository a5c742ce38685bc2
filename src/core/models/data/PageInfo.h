#pragma once
#include <string>

#include <nlohmann/json.hpp>

namespace core {

// The page that the book shows or is to show: a view mode (home, category
// or story) and the category or story slug ("" for the home page).
class PageInfo {
public:
    PageInfo() = default;
    explicit PageInfo(const nlohmann::ordered_json& data) { setData(data); }

    // Copies "type", "slug" and "index"; each missing or empty one takes its default.
    void setData(const nlohmann::ordered_json& data);
    void reset();

    bool operator==(const PageInfo&) const = default;

    std::string type;
    std::string slug;
    int index = 0;
};

}  // namespace core
