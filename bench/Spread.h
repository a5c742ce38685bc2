#pragma once
// The min and the median of a benchmark's runs.
#include <algorithm>
#include <vector>

namespace bench {

struct Spread {
    double min = 0, median = 0;
};

inline Spread spread(std::vector<double> v) {
    if (v.empty()) return {};
    std::sort(v.begin(), v.end());
    return {v.front(), v[v.size() / 2]};
}

}  // namespace bench
