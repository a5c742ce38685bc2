/*
 * Checks the form validation rules for text, passwords, birth dates, ages and service flags with
 * tables of inputs and expected answers. Optional text lets a missing value be tested apart from
 * an empty one. The date rules take the current time as an argument, so fixed local dates pin down
 * their boundaries, and a final check runs them on the real clock.
 */
#include <gtest/gtest.h>

#include <ctime>
#include <string>

#include "core/utils/Validation.h"

using core::Validation;

namespace {

struct TextCase {
    std::optional<std::string> text;
    bool expected;
};

int yearOf(Validation::Clock::time_point t) {
    std::time_t tt = Validation::Clock::to_time_t(t);
    std::tm local{};
    // The year is read in local time, matching the local dates that the other time helper builds.
    localtime_r(&tt, &local);
    return local.tm_year + 1900;
}

// Noon on a given local date, so the checks do not depend on when they run.
Validation::Clock::time_point localNoon(int year, int month, int day) {
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = 12;
    tm.tm_isdst = -1;
    return Validation::Clock::from_time_t(std::mktime(&tm));
}

TEST(Validation, PresenceIgnoresSurroundingBlanks) {
    const TextCase cases[] = {
        {"", false}, {" \t\n ", false}, {"  a  ", true}, {"a", true}, {std::nullopt, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Validation::isNotEmpty(c.text), c.expected) << c.text.value_or("<missing>");
        EXPECT_EQ(Validation::isPopulated(c.text), c.expected) << c.text.value_or("<missing>");
    }
}

TEST(Validation, UsernameLengthBoundaries) {
    const std::string hundred(100, 'a');
    // U+1F600 counts as two UTF-16 units.
    const std::string emoji = "\xF0\x9F\x98\x80";
    std::string ninetyNinePlusEmoji(99, 'a');
    ninetyNinePlusEmoji += emoji;
    // Blanks at the ends are trimmed before the limit of 100 is applied. 98 letters and the emoji
    // make 98 + 2 = 100 units and pass, though they are 102 bytes; 99 letters and the emoji make
    // 101 units and fail.
    const TextCase cases[] = {
        {hundred, true},
        {hundred + "a", false},
        {"  " + hundred + "\t", true},
        {"x", true},
        {"   ", false},
        {std::string(98, 'a') + emoji, true},
        {ninetyNinePlusEmoji, false},
        {std::nullopt, false},
    };
    for (const auto& c : cases) EXPECT_EQ(Validation::isValidUsername(c.text), c.expected) << c.text.value_or("<missing>");
}

TEST(Validation, EmailLooksOnlyAtTheLastAtAndADotAfterIt) {
    // Nothing is required around the two signs, so "@." passes. A dot before the last @ does not
    // count, which is why first.last@example fails.
    const TextCase cases[] = {
        {"kid@example.com", true},     {"a@b@example.com", true}, {"first.last@example", false},
        {"kid@localhost", false},      {"kid.example.com", false}, {"@.", true},
        {"  kid@example.com  ", true}, {"", false},                {std::nullopt, false},
    };
    for (const auto& c : cases) EXPECT_EQ(Validation::isValidEmailEx(c.text), c.expected) << c.text.value_or("<missing>");
}

TEST(Validation, PasswordLengthAndBlanks) {
    struct Case {
        std::optional<std::string> text;
        int min;
        bool expected;
    };
    // "abc de" has the full six characters, so it is the space that rejects it; a tab is accepted.
    // Empty text passes a minimum of 0, but a missing value fails even then.
    const Case cases[] = {
        {"abcdef", 6, true},     {"abcde", 6, false},      {"abc de", 6, false},   {"abcdefg", 8, false},
        {"abcdefgh", 8, true},   {"abc\tdef", 6, true},    {" abcdef", 6, false},  {"", 0, true},
        {std::nullopt, 0, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Validation::isValidPassword(c.text, c.min), c.expected) << c.text.value_or("<missing>") << " " << c.min;
    // Without a minimum the limit is six characters.
    EXPECT_TRUE(Validation::isValidPassword(std::string("abcdef")));
    EXPECT_FALSE(Validation::isValidPassword(std::string("abcde")));
}

TEST(Validation, BirthDatesMustExistAndLieWithinTheLast150Years) {
    const auto now = localNoon(2026, 6, 15);
    struct Case {
        int year, month, day;
        bool expected;
    };
    // The day itself must exist, so 29 February passes in 2024 but not in 2023. Today is still
    // allowed and tomorrow is not. At the far end, exactly 150 years ago is already out: 15 June
    // 1876 fails and the 16th passes.
    const Case cases[] = {
        {2026, 1, 1, true},    {2026, 6, 15, true},  {2026, 6, 16, false},  {2027, 1, 1, false},
        {2024, 2, 29, true},   {2023, 2, 29, false}, {2024, 2, 30, false},  {2025, 4, 31, false},
        {2025, 13, 1, false},  {2025, 0, 1, false},  {2025, 1, 0, false},   {1877, 1, 1, true},
        {1876, 6, 16, true},   {1876, 6, 15, false}, {1876, 1, 1, false},   {0, 1, 1, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Validation::isValidBirthDate(c.year, c.month, c.day, now), c.expected)
            << c.year << "-" << c.month << "-" << c.day;
}

TEST(Validation, AgeIsAPlainDifferenceOfYears) {
    const auto now = localNoon(2026, 3, 1);
    struct Case {
        int birthYear, age;
    };
    // Month and day play no part: 2026 - 2012 gives 14. A future year, or a difference of 150 or
    // more, gives 0 instead of an age.
    const Case cases[] = {{2012, 14}, {2026, 0}, {2027, 0}, {0, 0}, {1877, 149}, {1876, 0}};
    for (const auto& c : cases) EXPECT_EQ(Validation::getValidAge(c.birthYear, now), c.age) << c.birthYear;
    // And on the real clock.
    const int year = yearOf(Validation::Clock::now());
    EXPECT_EQ(Validation::getValidAge(year - 14), 14);
    EXPECT_TRUE(Validation::isValidBirthDate(year));
}

TEST(Validation, ServiceFlags) {
    // Only the exact text "1" means true; unlike the name and email checks, blanks are not
    // trimmed.
    const TextCase cases[] = {{"1", true}, {"0", false}, {"true", false}, {"", false}, {" 1", false}, {std::nullopt, false}};
    for (const auto& c : cases) EXPECT_EQ(Validation::serviceboolToBool(c.text), c.expected) << c.text.value_or("<missing>");
}

}  // namespace
