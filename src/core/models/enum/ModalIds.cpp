/*
 * Sorts ids into kinds by their opening text; an id that matches no KIND_LIST entry is of one kind
 * with itself alone.
 */
#include "core/models/enum/ModalIds.h"

namespace core {

std::string ModalIds::kindOf(const std::string& id) {
    for (const char* prefix : KIND_LIST)
        if (id.rfind(prefix, 0) == 0) return prefix;
    return "";
}

bool ModalIds::sameKind(const std::string& a, const std::string& b) {
    if (a == b) return true;
    const std::string kind = kindOf(a);
    return !kind.empty() && kind == kindOf(b);
}

}  // namespace core
