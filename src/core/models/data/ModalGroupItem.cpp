/*
 * Reads one dialog step from JSON and answers which dialog it leads to. The constructor stores
 * either a text or an object of texts, and the lookups rely on that when they call
 * get<std::string>() without a type check.
 */
#include "core/models/data/ModalGroupItem.h"

namespace core {

ModalGroupItem::ModalGroupItem(const Json& data) {
    if (data.is_object()) {
        _simple = false;
        _data = Json::object();
        for (auto it = data.begin(); it != data.end(); ++it)
            if (it->is_string()) _data[it.key()] = *it;
    } else {
        _data = data.is_string() ? data : Json("");
    }
}

std::string ModalGroupItem::getId(const std::string& bttnId) {
    if (_simple) return _data.get<std::string>();
    // Calling without a button id reuses the last remembered one; a new id replaces it even when
    // the map lacks it.
    if (!bttnId.empty()) _lookupId = bttnId;
    if (_lookupId.empty()) return "";
    auto it = _data.find(_lookupId);
    return it != _data.end() ? it->get<std::string>() : "";
}

bool ModalGroupItem::hasId(const std::string& id) const {
    if (_simple) return _data.get<std::string>() == id;
    for (auto& v : _data)
        if (v.get<std::string>() == id) return true;
    return false;
}

ModalItemList modalItemsFromJson(const nlohmann::ordered_json& list) {
    ModalItemList items;
    if (!list.is_array()) return items;
    for (auto& entry : list) items.push_back(std::make_shared<ModalGroupItem>(entry));
    return items;
}

}  // namespace core
