#pragma once

namespace core {

// Small analytics helpers.
class AnxUtil {
public:
    AnxUtil() = delete;

    // Milliseconds from timestamp (ms since the Unix epoch) to now; 0 when
    // the timestamp is 0, not a number, or not in the past.
    static double getQTDelta(double timestamp);
    // Now, in milliseconds since the Unix epoch (wall clock).
    static double nowMs();
};

}  // namespace core
