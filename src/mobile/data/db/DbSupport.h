#pragma once
#include <string>
#include <string_view>

#include "runtime/fs/File.h"

namespace mobile {

// The few outside services the database layer leans on, in one place: the
// cache root the database names are resolved against, the dotted version
// comparison of the schema stamps and the "is this text given" test. They
// stand in for the app's folder, system and validation helpers and forward
// to them once those exist; nothing else in the layer reaches the device
// folders directly.
class DbSupport {
public:
    DbSupport() = delete;

    // The writable cache root (created when missing).
    static runtime::File cacheDir();
    // A database name (one or more "/"-separated plain names) under the
    // cache root, through the runtime's checked join.
    static runtime::File databaseFile(std::string_view dbName);

    // 1 when a is newer, -1 when older, 0 when equal: the "."-separated parts
    // compared from the left as whole numbers (a part that is no number
    // counts 0), the shorter list padded with "0" parts.
    static int compareVersionStrings(std::string_view a, std::string_view b);

    // Not empty once white space is trimmed from both ends.
    static bool isPopulated(std::string_view text);
};

}  // namespace mobile
