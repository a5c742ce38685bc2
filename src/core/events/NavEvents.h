#pragma once

namespace core {

// Navigation names of the application shell on the core bus; each value is the constant's own name.
class NavEvents {
public:
    NavEvents() = delete;

    // SET_PAGE {pageIndex (0-based), numPages}; the others carry no data.
    static constexpr const char* SET_PAGE = "SET_PAGE";
    static constexpr const char* GO_HOME = "GO_HOME";
    static constexpr const char* CW_FWD = "CW_FWD";
    static constexpr const char* CW_BACK = "CW_BACK";
    static constexpr const char* BB_FWD = "BB_FWD";
    static constexpr const char* BB_BACK = "BB_BACK";
};

}  // namespace core
