/*
 * Answers each check from its arguments alone, with no state kept between calls. Birth dates are
 * turned into local-time instants by mktime and compared with now, and getValidAge relies on that
 * same check before it subtracts years.
 */
#include "core/utils/Validation.h"

#include <ctime>

#include "runtime/text/Utf16Map.h"
#include "story/utils/TextUtil.h"

namespace core {

namespace {

std::tm localOf(Validation::Clock::time_point t) {
    std::time_t tt = Validation::Clock::to_time_t(t);
    std::tm local{};
    localtime_r(&tt, &local);
    return local;
}

}  // namespace

bool Validation::isNotEmpty(Text text) { return text && !story::TextUtil::trim(*text).empty(); }

bool Validation::isValidUsername(Text text) {
    if (!text) return false;
    int n = runtime::Utf16Map::utf16Length(story::TextUtil::trim(*text));
    return n >= 1 && n <= MAX_USERNAME_LENGTH;
}

bool Validation::isValidEmailEx(Text text) {
    if (!text) return false;
    std::string t = story::TextUtil::trim(*text);
    // The search starts from the last "@": "a.b@c" fails, since its only dot comes before it.
    std::size_t at = t.rfind('@');
    return at != std::string::npos && t.find('.', at + 1) != std::string::npos;
}

bool Validation::isValidPassword(Text text, int minLength) {
    if (!text) return false;
    return runtime::Utf16Map::utf16Length(*text) >= minLength && text->find(' ') == std::string_view::npos;
}

bool Validation::isValidBirthDate(int year, int month, int day, Clock::time_point now) {
    std::tm date{};
    date.tm_year = year - 1900;
    date.tm_mon = month - 1;
    date.tm_mday = day;
    // -1 lets mktime work out whether daylight saving applies on that date; a fixed 0 would move
    // summer midnights by an hour.
    date.tm_isdst = -1;
    std::time_t at = std::mktime(&date);
    // mktime normalises 31 April to 1 May: the date exists only when it reads back unchanged.
    if (at == static_cast<std::time_t>(-1) || date.tm_year != year - 1900 || date.tm_mon != month - 1 ||
        date.tm_mday != day)
        return false;
    std::tm earliest = localOf(now);
    earliest.tm_year -= MAX_AGE_YEARS;
    // The flag copied from now may not hold in the earlier year, so it is worked out again.
    earliest.tm_isdst = -1;
    std::time_t from = std::mktime(&earliest);
    std::time_t to = Clock::to_time_t(now);
    return at >= from && at <= to;
}

int Validation::getValidAge(int birthYear, Clock::time_point now) {
    if (!isValidBirthDate(birthYear, 1, 1, now)) return 0;
    // Month and day play no part: in 2024 a birth year of 2010 gives 14 all year.
    return localOf(now).tm_year + 1900 - birthYear;
}

bool Validation::serviceboolToBool(Text value) { return value && *value == "1"; }

}  // namespace core
