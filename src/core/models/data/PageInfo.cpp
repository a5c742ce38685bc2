/*
 * Fills a page description from JSON, starting from the defaults, so nothing of the previous page
 * survives, even when the data is no object.
 */
#include "core/models/data/PageInfo.h"

namespace core {

void PageInfo::setData(const nlohmann::ordered_json& data) {
    reset();
    if (!data.is_object()) return;
    if (auto it = data.find("type"); it != data.end() && it->is_string()) type = it->get<std::string>();
    if (auto it = data.find("slug"); it != data.end() && it->is_string()) slug = it->get<std::string>();
    // A fractional number is cut: 2.7 gives 2.
    if (auto it = data.find("index"); it != data.end() && it->is_number()) index = it->get<int>();
}

void PageInfo::reset() {
    type.clear();
    slug.clear();
    index = 0;
}

}  // namespace core
