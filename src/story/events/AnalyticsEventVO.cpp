/*
 * Fills a record from loose JSON, handling each known key on its own, so one absent key does not
 * affect the rest. Input that is not an object leaves the record as if default-built.
 */
#include "story/events/AnalyticsEventVO.h"

namespace story {

namespace {

// Record texts come from our own code as texts; a number (a duration) is
// written out rather than dropped.
std::string textOf(const nlohmann::ordered_json& v) {
    if (v.is_string()) return v.get<std::string>();
    if (v.is_null()) return "";
    // dump() writes JSON text: 12 becomes "12" and true becomes "true".
    return v.dump();
}

}  // namespace

AnalyticsEventVO::AnalyticsEventVO(const nlohmann::ordered_json& object) {
    if (!object.is_object()) return;
    if (auto it = object.find("category"); it != object.end()) category = textOf(*it);
    if (auto it = object.find("action"); it != object.end()) action = textOf(*it);
    if (auto it = object.find("label"); it != object.end()) label = textOf(*it);
    if (auto it = object.find("value"); it != object.end()) value = textOf(*it);
    if (auto it = object.find("screen"); it != object.end()) setScreen(*it);
    if (auto it = object.find("wordList"); it != object.end() && it->is_object()) {
        std::map<std::string, int> counts;
        for (auto& [word, count] : it->items())
            if (count.is_number_integer()) counts[word] = count.get<int>();
        // Set even if no count was an integer, so the result can be an empty map rather than
        // unset.
        wordList = std::move(counts);
    }
}

void AnalyticsEventVO::setScreen(const nlohmann::ordered_json& v) {
    std::vector<std::string> parts;
    if (v.is_string()) {
        parts.push_back(v.get<std::string>());
    } else if (v.is_array()) {
        for (auto& part : v) parts.push_back(textOf(part));
    }
    // Replaces any earlier path; null input stores an empty path, not an unset one.
    screen = std::move(parts);
}

}  // namespace story
