/*
 * Picks the billboard's promotion list out of the categories reply. setData files each matching
 * array under its full key, and the getters look a group up by prefix plus suffix, falling back to
 * the default group and then to an empty array.
 */
#include "core/models/data/Promos.h"

#include "core/settings/UserSettings.h"

namespace core {

void Promos::setData(const Json& categories) {
    if (!categories.is_object()) return;
    const std::string defaultKey = std::string(PROMO_BOARD) + DEFAULT_SUFFIX;
    for (const auto& [key, value] : categories.items()) {
        // rfind from position 0 matches only at the start of the key.
        if (key.rfind(PROMO_BOARD, 0) != 0 || !value.is_array()) continue;
        // The bare key is the default group; it wins over an explicit default key.
        if (key == PROMO_BOARD)
            _groups[defaultKey] = value;
        else if (key != defaultKey || !categories.contains(PROMO_BOARD))
            _groups[key] = value;
    }
}

Promos::Json Promos::group(const std::string& key) const {
    auto it = _groups.find(key);
    return it == _groups.end() ? Json() : it->second;
}

Promos::Json Promos::getDefaultPromos() const {
    Json list = group(std::string(PROMO_BOARD) + DEFAULT_SUFFIX);
    return list.is_array() ? list : Json::array();
}

Promos::Json Promos::getPromos() const {
    const char* suffix = UserSettings::appLaunches() == 1 ? ANONYMOUS_USER_SUFFIX : DEFAULT_SUFFIX;
    Json list = group(std::string(PROMO_BOARD) + suffix);
    // An absent group comes back as null, which is no array.
    return list.is_array() ? list : getDefaultPromos();
}

}  // namespace core
