/*
 * Turns a number of seconds into the clock text shown by the video controls, and reads such texts
 * back as seconds or milliseconds. Both readers of clock text share one splitter that checks the
 * shape, and the digits go through one strict parser that gives 0 for a bad piece. No state is
 * kept between calls.
 */
#include "story/view/video/TimeConversion.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace story {

namespace {
std::string twoDigits(long long n) { return n < 10 && n >= 0 ? "0" + std::to_string(n) : std::to_string(n); }

// An unsigned number, or 0 for a text that is not one.
std::uint32_t number(std::string_view text) {
    // Trailing characters are refused by the ptr check, so "7a" gives 0 and not 7; a sign, a
    // leading space or a value beyond 32 bits gives 0 as well.
    std::uint32_t value = 0;
    const auto* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || ptr != end) return 0;
    return value;
}

bool minutesColonSeconds(std::string_view text, std::uint32_t& minutes, std::uint32_t& seconds) {
    if (text.size() != 5 || text[2] != ':') return false;
    // Seconds above 59 pass, so "01:75" counts as 135 seconds.
    minutes = number(text.substr(0, 2));
    seconds = number(text.substr(3));
    return true;
}
}  // namespace

std::string TimeConversion::convertToMinutesColonSeconds(double seconds, int minuteWidth) {
    // The clamp can't repair a NaN, and converting one to an integer is undefined, so non-finite
    // input becomes 0 first.
    if (!std::isfinite(seconds)) seconds = 0;
    seconds = std::clamp(seconds, double(std::numeric_limits<int>::min()), double(std::numeric_limits<int>::max()));
    const long long n = static_cast<long long>(std::trunc(seconds));
    const long long minutes = n >= 60 ? n / 60 : 0;
    const long long rest = n % 60;
    // Minutes don't roll over into hours: 3725 seconds gives "62:05".
    const std::string m = minuteWidth != 1 ? twoDigits(minutes) : std::to_string(minutes);
    return m + ":" + twoDigits(rest);
}

std::uint32_t TimeConversion::convertToMilliseconds(std::string_view text, std::string_view format) {
    if (format == "00:00") {
        std::uint32_t minutes = 0, seconds = 0;
        if (!minutesColonSeconds(text, minutes, seconds)) return 0;
        return minutes * 60000 + seconds * 1000;
    }
    if (format == SECONDS_DOT_MILLISECONDS) {
        const auto dot = text.find('.');
        if (dot == std::string_view::npos) return number(text) * 1000;
        // "1.5" gives 1005 milliseconds, not 1500.
        return number(text.substr(0, dot)) * 1000 + number(text.substr(dot + 1));
    }
    return 0;
}

std::uint32_t TimeConversion::convertToSeconds(std::string_view text) {
    std::uint32_t minutes = 0, seconds = 0;
    if (!minutesColonSeconds(text, minutes, seconds)) return 0;
    return minutes * 60 + seconds;
}

}  // namespace story
