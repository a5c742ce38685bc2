#pragma once
#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace core {

// Yes-or-no checks on typed texts and on service values. Lengths count
// UTF-16 units; a missing text (nullopt) fails every check.
class Validation {
public:
    Validation() = delete;

    using Text = std::optional<std::string_view>;
    using Clock = std::chrono::system_clock;

    static constexpr int MAX_USERNAME_LENGTH = 100;
    static constexpr int DEFAULT_MIN_PASSWORD_LENGTH = 6;
    static constexpr int MAX_AGE_YEARS = 150;

    static bool isNotEmpty(Text text);
    static bool isPopulated(Text text) { return isNotEmpty(text); }
    // 1 to 100 units once trimmed.
    static bool isValidUsername(Text text);
    // Trimmed, it has an "@" and a "." somewhere after its last "@".
    static bool isValidEmailEx(Text text);
    // At least minLength units and no blank (U+0020); not trimmed.
    static bool isValidPassword(Text text, int minLength = DEFAULT_MIN_PASSWORD_LENGTH);
    // The date exists and, at local midnight, lies within the 150 years up to now.
    static bool isValidBirthDate(int year, int month = 1, int day = 1, Clock::time_point now = Clock::now());
    // Current year minus the birth year when 1 January of it is a valid birth date, else 0.
    static int getValidAge(int birthYear, Clock::time_point now = Clock::now());
    // Only "1" is true.
    static bool serviceboolToBool(Text value);
};

}  // namespace core
