/*
 * The cast sits here because it needs CoreButton's full definition, which the header only
 * forward-declares.
 */
#include "core/view/holders/ClickInfo.h"

#include "core/view/holders/components/CoreButton.h"

namespace core {

std::shared_ptr<CoreButton> ClickInfo::coreButton() const { return std::dynamic_pointer_cast<CoreButton>(_button.lock()); }

}  // namespace core
