/*
 * Builds an item's content on its first showing, forgets it on destruction and offers the list
 * index as an operation callable by name.
 */
#include "core/view/holders/components/ScrollingItemBase.h"

namespace core {

void ScrollingItemBase::show(bool visible, bool) {
    if (visible && !_initted) init();
    CoreDisplayObjectContainerHolder::show(visible);
}

void ScrollingItemBase::destroy() {
    _data.reset();
    _initted = false;
    CoreDisplayObjectContainerHolder::destroy();
}

// The table is built once, on top of the base's operations. A missing or non-numeric argument
// leaves the index as it was.
const HolderOperations& ScrollingItemBase::operations() const {
    static const HolderOperations table{
        CoreDisplayObjectContainerHolder::operations(),
        {{"setListIndex", {1, [](CoreDisplayObjectHolder& h, const HolderOperations::Args& a) {
              if (!a.empty() && a[0].is_number()) static_cast<ScrollingItemBase&>(h).setListIndex(a[0].get<int>());
          }}}}};
    return table;
}

}  // namespace core
