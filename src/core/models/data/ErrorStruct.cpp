/*
 * Formats an error as code, comma and text; a default one gives "0, ".
 */
#include "core/models/data/ErrorStruct.h"

namespace core {

std::string ErrorStruct::toString() const {
    std::string out = std::to_string(_code);
    out += ", ";
    out += _error;
    return out;
}

}  // namespace core
