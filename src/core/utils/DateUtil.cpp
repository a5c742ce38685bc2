/*
 * Turns a time point into 24-hour local clock text, converting into a tm of its own rather than
 * the library's shared one.
 */
#include "core/utils/DateUtil.h"

#include <cstdio>
#include <ctime>

namespace core {

std::string DateUtil::getFormattedTime(std::chrono::system_clock::time_point when) {
    std::time_t t = std::chrono::system_clock::to_time_t(when);
    std::tm local{};
    localtime_r(&t, &local);
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", local.tm_hour, local.tm_min, local.tm_sec);
    return buf;
}

}  // namespace core
