/*
 * Keeps a dialog group's position inside its list: a move is refused, leaving index as it was,
 * when it would land outside.
 */
#include "core/models/data/ModalGroupDO.h"

namespace core {

bool ModalGroupDO::shiftIndex(int delta) {
    if (delta > 0) {
        // With no current item, as in an empty group, setIndex alone decides.
        auto current = getItem();
        if (current && !current->simple()) return false;
    }
    return setIndex(index + delta);
}

bool ModalGroupDO::setIndex(int i) {
    if (i < 0 || i >= length()) return false;
    index = i;
    return true;
}

ModalGroupItemPtr ModalGroupDO::getItemByIndex(int i) const {
    return i >= 0 && i < length() ? itemList[i] : nullptr;
}

int ModalGroupDO::getIndexFromId(const std::string& id) const {
    for (int i = 0; i < length(); ++i)
        if (itemList[i]->hasId(id)) return i;
    return -1;
}

}  // namespace core
