/*
 * Decides whether a country is barred by a story's two lists. setData replaces both lists
 * together, and a non-object leaves them as they were.
 */
#include "core/models/data/CountryRestrictions.h"

#include <algorithm>

#include "story/utils/ObjectUtils.h"

namespace core {

namespace {
std::vector<std::string> textList(const nlohmann::ordered_json& object, const char* key) {
    std::vector<std::string> out;
    auto it = object.find(key);
    if (it == object.end() || !it->is_array()) return out;
    for (const auto& v : *it) out.push_back(story::ObjectUtils::toText(v));
    return out;
}
bool holds(const std::vector<std::string>& list, const std::string& s) {
    return std::find(list.begin(), list.end(), s) != list.end();
}
}  // namespace

void CountryRestrictions::setData(const nlohmann::ordered_json& object) {
    if (!object.is_object()) return;
    whitelist = textList(object, "white_list");
    blacklist = textList(object, "black_list");
}

// The blacklist wins when a country is on both. With whitelist {"US"} alone, "US" passes while
// "CA" and "UNK" are restricted; with both lists empty nothing is. Codes are compared exactly,
// case included.
bool CountryRestrictions::restricted(const std::string& country) const {
    const bool unknown = country.empty() || country == UNKNOWN_COUNTRY;
    if (!blacklist.empty() && (unknown || holds(blacklist, country))) return true;
    if (!whitelist.empty() && (unknown || !holds(whitelist, country))) return true;
    return false;
}

}  // namespace core
