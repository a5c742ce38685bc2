#pragma once
#include <functional>
#include <string>

namespace mobile {

// Small analytics helpers.
class AnxUtil {
public:
    AnxUtil() = delete;

    // Milliseconds from timestamp (ms since the Unix epoch) to now; 0 when
    // the timestamp is 0, not a number, or not in the past.
    static double getQTDelta(double timestamp);
    // Now, in milliseconds since the Unix epoch (wall clock).
    static double nowMs();
    // Blanks, tabs and line breaks cut from both ends.
    static std::string trim(const std::string& text);
    static bool isBlank(const std::string& text) { return trim(text).empty(); }
    // Replaces the wall clock (tests); an empty function restores it.
    static void useClock(std::function<double()> clock);
};

}  // namespace mobile
