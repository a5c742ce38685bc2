#pragma once
#include <string>

namespace mobile {

// The look at a database file that its creator takes before the first
// statement. An existing file is opened for writing, which also rolls back
// what a crash left in its journal (a read-only connection could not, and
// would fail), checked with "PRAGMA quick_check" and made readable by its
// owner only. A file that is not a database or is damaged is moved aside,
// with its journal, to "<name>.damaged" (replacing an older one), and the
// creator goes on with a fresh file.
class DbFileCheck {
public:
    enum class Outcome {
        Missing,   // no file yet
        Sound,     // opened and checked
        Replaced,  // damaged or foreign; moved aside
        Unusable,  // cannot be opened for another reason (permissions, locks); left alone
    };

    static constexpr const char* DAMAGED_SUFFIX = ".damaged";

    DbFileCheck() = delete;

    // origin names the caller in the report ("DbCreator").
    static Outcome check(const std::string& dbName, const std::string& origin);
};

}  // namespace mobile
