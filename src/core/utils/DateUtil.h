#pragma once
#include <chrono>
#include <string>

namespace core {

// Clock times for analytics data.
class DateUtil {
public:
    DateUtil() = delete;

    // The local clock time as HH:MM:SS.
    static std::string getFormattedTime(std::chrono::system_clock::time_point when);
};

}  // namespace core
