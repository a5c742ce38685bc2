#pragma once

namespace story {

// "small" picks the small-screen variants; every other value behaves as large.
struct FormFactor {
    static constexpr const char* LARGE = "large";
    static constexpr const char* SMALL = "small";
    static constexpr const char* UNKNOWN = "unknown";
};

}  // namespace story
