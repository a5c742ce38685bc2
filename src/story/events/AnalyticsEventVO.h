#pragma once
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace story {

// One analytics record: a record with a category is an event, one without is
// a screen view. Every field is optional.
class AnalyticsEventVO {
public:
    AnalyticsEventVO() = default;
    // Takes the keys "category", "action", "label", "value", "screen" and
    // "wordList" of a plain object; absent keys leave their fields unset.
    explicit AnalyticsEventVO(const nlohmann::ordered_json& object);

    // A text becomes a one-part path, a list is copied, anything else gives
    // an empty path.
    void setScreen(const nlohmann::ordered_json& value);

    std::string category;
    std::string action;
    std::string label;
    std::string value;
    // Unset on a record that was never given a screen: it has no path at all.
    std::optional<std::vector<std::string>> screen;
    // Lower-cased tapped narration words and their counts.
    std::optional<std::map<std::string, int>> wordList;
};

}  // namespace story
