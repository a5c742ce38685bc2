/*
 * Supplies wall-clock time, elapsed time and text trimming, with one process-wide clock slot that
 * nowMs consults before the system clock.
 */
#include "mobile/data/model/AnxUtil.h"

#include <chrono>
#include <cmath>

namespace mobile {

namespace {
std::function<double()>& clockSlot() {
    static std::function<double()> clock;
    return clock;
}
}  // namespace

void AnxUtil::useClock(std::function<double()> clock) { clockSlot() = std::move(clock); }

double AnxUtil::nowMs() {
    if (clockSlot()) return clockSlot()();
    using namespace std::chrono;
    return static_cast<double>(duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count());
}

std::string AnxUtil::trim(const std::string& text) {
    const char* blank = " \t\r\n\f\v";
    auto first = text.find_first_not_of(blank);
    if (first == std::string::npos) return "";
    // The first search found a non-blank, so this one does too; " ab " gives positions 1 and 2,
    // hence length 2.
    return text.substr(first, text.find_last_not_of(blank) - first + 1);
}

double AnxUtil::getQTDelta(double timestamp) {
    if (!std::isfinite(timestamp) || timestamp == 0) return 0;
    // With now at 5000, a timestamp of 3000 gives 2000 and one of 7000 gives 0.
    double delta = nowMs() - timestamp;
    return delta > 0 ? delta : 0;
}

}  // namespace mobile
