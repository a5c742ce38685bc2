/*
 * Keeps a position in a list of dialog items and republishes the step texts on each successful
 * move and on each lookup; a refused move returns null and leaves the texts as they were.
 */
#include "core/view/holders/modals/ModalGroup.h"

#include <string>

#include "core/utils/HtmlTextUtil.h"
#include "core/models/enum/TextSubstitutionEnum.h"

namespace core {

void ModalGroup::setData(ModalItemList items, int index) {
    _data.itemList = std::move(items);
    _data.index = index;
}

void ModalGroup::publish() {
    // The index counts from zero, so index 0 of 4 items reads as step 1 of 4.
    HtmlTextUtil::setSubstitution(TextSubstitutionEnum::OB_STEPS_NUMBER, std::to_string(_data.index + 1));
    HtmlTextUtil::setSubstitution(TextSubstitutionEnum::OB_STEPS_TOTAL, std::to_string(_data.length()));
}

ModalGroupItemPtr ModalGroup::navigate(int delta) {
    if (!_data.shiftIndex(delta)) return nullptr;
    publish();
    return _data.getItem();
}

ModalGroupItemPtr ModalGroup::setIndex(int i) {
    if (!_data.setIndex(i)) return nullptr;
    publish();
    return _data.getItem();
}

ModalGroupItemPtr ModalGroup::getItem(int offset) {
    publish();
    return _data.getItem(offset);
}

ModalGroupItemPtr ModalGroup::getItemByIndex(int i) {
    publish();
    return _data.getItemByIndex(i);
}

bool ModalGroup::canGo(int delta) const {
    auto item = _data.getItem(delta);
    // Staying or going back needs just an existing item; going forward also needs a simple one.
    return item && (delta <= 0 || item->simple());
}

}  // namespace core
