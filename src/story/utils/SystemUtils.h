#pragma once
#include <string_view>

namespace story {

// Facts about the host the app runs on, and dotted version comparison.
class SystemUtils {
public:
    SystemUtils() = delete;

    // 1 when a is newer than b, -1 when older, 0 when no compared part
    // differs. Both are split at "."; the shorter list is padded with "0";
    // parts compare as whole numbers (a part that is no number counts 0).
    // A depth above 0 compares only that many leading parts.
    static int compareVersionStrings(std::string_view a, std::string_view b, int depth = 0);
};

}  // namespace story
