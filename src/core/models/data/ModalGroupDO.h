#pragma once
#include "core/models/data/ModalGroupItem.h"

namespace core {

// The state of one dialog group: its steps and the current position.
class ModalGroupDO {
public:
    ModalItemList itemList;
    int index = 0;

    int length() const { return static_cast<int>(itemList.size()); }
    // Back or stay: always tried; forward only from a plain item.
    bool shiftIndex(int delta);
    // Sets index when 0 <= i < length.
    bool setIndex(int i);
    ModalGroupItemPtr getItemByIndex(int i) const;
    ModalGroupItemPtr getItem(int offset = 0) const { return getItemByIndex(index + offset); }
    // The first position whose item has the id, else -1.
    int getIndexFromId(const std::string& id) const;
};

}  // namespace core
