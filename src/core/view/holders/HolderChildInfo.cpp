/*
 * Empties a child's registration record and describes it as text, where a click event is named
 * ahead of a click function.
 */
#include "core/view/holders/HolderChildInfo.h"

#include "core/view/holders/CoreDisplayObjectHolder.h"

namespace core {

void HolderChildInfo::reset() {
    child.reset();
    if (clickEvent) {
        clickEvent->data = nlohmann::ordered_json::object();
        clickEvent->refs = {};
    }
    clickEvent.reset();
    clickFunc = {};
    // The holder can own this record through holderInfo, so this also breaks an ownership cycle.
    holder.reset();
}

std::string HolderChildInfo::toString() const {
    std::string click = clickEvent ? clickEvent->type() : (clickFunc ? "function" : "null");
    return "holder: " + (holder ? holder->toString() : std::string("null")) + ", clickEvent type " + click +
           ", child.name " + (child ? child->name() : std::string("null"));
}

}  // namespace core
