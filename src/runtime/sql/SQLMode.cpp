/*
 * Maps open modes to lower-case names and back by exact match, so "Read" gives nothing.
 */
#include "runtime/sql/SQLMode.h"

namespace runtime {

const char* toString(SQLMode mode) {
    switch (mode) {
        case SQLMode::Read: return "read";
        case SQLMode::Update: return "update";
        case SQLMode::Create: return "create";
    }
    // Reached only by a value outside the three enumerators.
    return "read";
}

std::optional<SQLMode> sqlModeFromString(std::string_view name) {
    if (name == "read") return SQLMode::Read;
    if (name == "update") return SQLMode::Update;
    if (name == "create") return SQLMode::Create;
    return std::nullopt;
}

}  // namespace runtime
