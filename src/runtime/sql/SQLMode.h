#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace runtime {

// How a connection opens its database file.
enum class SQLMode {
    Read,    // read-only; the file must exist
    Update,  // read and write; the file must exist
    Create,  // read and write; a missing file is created (owner-only permissions)
};

// "read", "update", "create".
const char* toString(SQLMode mode);
// The mode for one of the three names; anything else gives nothing.
std::optional<SQLMode> sqlModeFromString(std::string_view name);

// How a transaction takes its locks when it begins.
enum class SQLTransactionLockType {
    Deferred,   // locks are taken by the first read or write
    Immediate,  // the write lock is taken at once
    Exclusive,  // no other connection may read or write until it ends
};

}  // namespace runtime
