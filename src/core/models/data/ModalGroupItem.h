#pragma once
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace core {

// One step of a dialog group: a dialog id (a plain item) or a map from button id to dialog id (a choice).
class ModalGroupItem {
public:
    using Json = nlohmann::ordered_json;

    // A text makes a plain item; an object a choice (its non-text values are dropped); anything else a
    // plain item with no id.
    explicit ModalGroupItem(const Json& data);

    // A plain item's id; a choice remembers a non-empty button id, then gives the dialog mapped to the
    // remembered button, or "".
    std::string getId(const std::string& bttnId = "");
    bool hasId(const std::string& id) const;
    bool simple() const { return _simple; }
    const Json& data() const { return _data; }

private:
    Json _data;
    bool _simple = true;
    std::string _lookupId;
};

using ModalGroupItemPtr = std::shared_ptr<ModalGroupItem>;
using ModalItemList = std::vector<ModalGroupItemPtr>;

// Builds items from a plain list of ids and choice maps; a non-list gives none.
ModalItemList modalItemsFromJson(const nlohmann::ordered_json& list);

}  // namespace core
