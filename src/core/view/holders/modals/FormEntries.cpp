/*
 * Builds the one shared set of entries on first call.
 */
#include "core/view/holders/modals/FormEntries.h"

namespace core {

FormEntries& FormEntries::typed() {
    static FormEntries entries;
    return entries;
}

}  // namespace core
