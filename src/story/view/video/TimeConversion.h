#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace story {

// Times as the video controls show them ("mm:ss") and back.
class TimeConversion {
public:
    static constexpr const char* SECONDS_DOT_MILLISECONDS = "TimeConversion_SecondsDotMilliseconds";

    // Minutes, a colon and two-digit seconds; minutes get a leading zero to
    // two digits unless minuteWidth is 1.
    static std::string convertToMinutesColonSeconds(double seconds, int minuteWidth = 2);
    // "mm:ss" (the default format) or SECONDS_DOT_MILLISECONDS ("s.ms", the
    // part after the dot counted as whole milliseconds); 0 for anything else.
    static std::uint32_t convertToMilliseconds(std::string_view text, std::string_view format = "00:00");
    // "mm:ss" in seconds; 0 for anything else.
    static std::uint32_t convertToSeconds(std::string_view text);
};

}  // namespace story
