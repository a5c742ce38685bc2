#pragma once
#include <string_view>

#include "runtime/fs/File.h"

namespace mobile {

// The outside services the database layer leans on, in one place: the cache
// root that database names are resolved against, and the "is this text
// given" test of the app's validation rules (which this layer needs before
// those rules have a home of their own).
class DbSupport {
public:
    DbSupport() = delete;

    // The writable cache root of the app's folder helpers (created when
    // missing).
    static runtime::File cacheDir();
    // A database name (one or more "/"-separated plain names) under the
    // cache root, through the runtime's checked join.
    static runtime::File databaseFile(std::string_view dbName);

    // Not empty once white space is trimmed from both ends.
    static bool isPopulated(std::string_view text);
};

}  // namespace mobile
