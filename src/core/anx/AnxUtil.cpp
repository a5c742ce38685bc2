/*
 * Reads the wall clock in milliseconds and derives a timestamp's age from it.
 */
#include "core/anx/AnxUtil.h"

#include <chrono>
#include <cmath>

namespace core {

double AnxUtil::nowMs() {
    using namespace std::chrono;
    return static_cast<double>(duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count());
}

double AnxUtil::getQTDelta(double timestamp) {
    if (!std::isfinite(timestamp) || timestamp == 0) return 0;
    double delta = nowMs() - timestamp;
    // A timestamp ahead of the clock counts as age 0.
    return delta > 0 ? delta : 0;
}

}  // namespace core
