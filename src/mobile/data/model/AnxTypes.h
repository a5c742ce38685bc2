#pragma once

namespace mobile {

// Tracker type names; the analytics database keeps a type row for the first two.
class AnxTypes {
public:
    AnxTypes() = delete;

    static constexpr const char* ANX_TYPE_GOOGLE = "ANX_TYPE_GOOGLE";
    static constexpr const char* ANX_TYPE_PIVVORA = "ANX_TYPE_PIVVORA";
    static constexpr const char* ANX_TYPE_COUCHBASE = "ANX_TYPE_COUCHBASE";
};

}  // namespace mobile
