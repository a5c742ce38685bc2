#pragma once
// The machine's load as /proc/loadavg gives it: "1-MIN 5-MIN 15-MIN".
#include <fstream>
#include <string>

namespace bench {

inline std::string loadAverage() {
    std::ifstream in("/proc/loadavg");
    std::string one, five, fifteen;
    in >> one >> five >> fifteen;
    return one + " " + five + " " + fifteen;
}

}  // namespace bench
