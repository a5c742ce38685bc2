#pragma once
#include <array>
#include <string_view>

namespace mobile {

// Tracker type names; the analytics database keeps a type row for the first two.
class AnxTypes {
public:
    AnxTypes() = delete;

    static constexpr const char* ANX_TYPE_GOOGLE = "ANX_TYPE_GOOGLE";
    static constexpr const char* ANX_TYPE_PIVVORA = "ANX_TYPE_PIVVORA";
    static constexpr const char* ANX_TYPE_COUCHBASE = "ANX_TYPE_COUCHBASE";

    // The types the analytics queue has a row for, so only their hits can be
    // stored and read back.
    static constexpr std::array<const char*, 2> QUEUED_TYPES{ANX_TYPE_PIVVORA, ANX_TYPE_GOOGLE};
    static bool isQueued(std::string_view type) {
        for (const char* t : QUEUED_TYPES)
            if (type == t) return true;
        return false;
    }
};

}  // namespace mobile
