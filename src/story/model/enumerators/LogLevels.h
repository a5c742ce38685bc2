#pragma once
#include <array>
#include <string_view>

namespace story {

// Levels of the engine log; a level number indexes its label.
struct LogLevels {
    static constexpr int LOG = 0;
    static constexpr int DEBUG = 1;
    static constexpr int COMPONENT = 2;
    static constexpr int INFO = 3;
    static constexpr int WARN = 4;
    static constexpr int ERROR = 5;
    static constexpr int FATAL = 6;

    static constexpr std::array<std::string_view, 7> LABELS{"Log", "Debug", "Component", "Info", "Warn", "Error", "Fatal"};
};

}  // namespace story
