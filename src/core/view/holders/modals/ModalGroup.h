#pragma once
#include "core/models/data/ModalGroupDO.h"

namespace core {

// A dialog group: moves through its steps and publishes the step number and count as the text
// substitutions "ob_steps_number" and "ob_steps_total".
class ModalGroup {
public:
    void setData(ModalItemList items, int index);
    int index() const { return _data.index; }
    int length() const { return _data.length(); }
    // The new current item when the move succeeds, else none.
    ModalGroupItemPtr navigate(int delta = 0);
    ModalGroupItemPtr setIndex(int i);
    ModalGroupItemPtr getItem(int offset = 0);
    ModalGroupItemPtr getItemByIndex(int i);
    int getIndexFromId(const std::string& id) const { return _data.getIndexFromId(id); }
    // The item delta steps away exists and, forward, is plain.
    bool canGo(int delta) const;
    void destroy() {}

private:
    void publish();
    ModalGroupDO _data;
};

}  // namespace core
