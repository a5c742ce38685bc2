/*
 * Sleeps for the milliseconds left until a nowMs() time, if any.
 */
#include "runtime/core/Clock.h"

#include <thread>

namespace runtime {

void RealClock::sleepUntil(double ms) {
    double wait = ms - nowMs();
    if (wait > 0) std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(wait));
}

}  // namespace runtime
