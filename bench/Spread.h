#pragma once
// The min and the median of a benchmark's runs. A run that gave no figure
// holds a negative value and is left out; with no figure at all both are -1.
#include <algorithm>
#include <vector>

namespace bench {

struct Spread {
    double min = -1, median = -1;
};

inline Spread spread(std::vector<double> v) {
    std::erase_if(v, [](double x) { return x < 0; });
    if (v.empty()) return {};
    std::sort(v.begin(), v.end());
    return {v.front(), v[v.size() / 2]};
}

}  // namespace bench
