/*
 * Turns type names and per-class counts into readable text.
 */
#include "runtime/core/LiveCounts.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace runtime {

std::string typeName(const std::type_info& type) {
    const char* mangled = type.name();
    int status = 0;
    char* plain = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string out = status == 0 && plain ? plain : mangled;
    // The demangler allocates its result with malloc, so it is freed here, after out has copied
    // it; a null from a failed call is fine.
    std::free(plain);
    if (out.rfind("runtime::", 0) == 0) out.erase(0, 9);
    return out;
}

std::string describeCounts(const ClassCounts& counts) {
    std::vector<std::pair<std::string, std::size_t>> sorted(counts.begin(), counts.end());
    // Stable, so equal counts keep the map's name order: A 1, B 3, C 1 gives "5: B x3, A x1, C
    // x1".
    std::stable_sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
    std::size_t total = 0;
    std::string list;
    for (const auto& [name, count] : sorted) {
        total += count;
        list += (list.empty() ? "" : ", ") + name + " x" + std::to_string(count);
    }
    return std::to_string(total) + (list.empty() ? "" : ": " + list);
}

}  // namespace runtime
