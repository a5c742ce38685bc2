#pragma once
// The machine's load averages, printed beside a benchmark's figures.
#include <fstream>
#include <string>

namespace bench {

// "1-min 5-min 15-min", as /proc/loadavg gives them.
inline std::string loadAverage() {
    std::ifstream f("/proc/loadavg");
    std::string one, five, fifteen;
    f >> one >> five >> fifteen;
    return one + " " + five + " " + fifteen;
}

}  // namespace bench
