#include "story/utils/SystemUtils.h"

#include <algorithm>
#include <string>
#include <vector>

namespace story {

namespace {

std::vector<std::string_view> splitParts(std::string_view text) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (;;) {
        auto dot = text.find('.', start);
        parts.push_back(text.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start));
        if (dot == std::string_view::npos) return parts;
        start = dot + 1;
    }
}

// A part of digits only (blanks around allowed) as its number, else 0. Parts
// longer than any real version number saturate instead of overflowing.
unsigned long long partValue(std::string_view part) {
    while (!part.empty() && part.front() == ' ') part.remove_prefix(1);
    while (!part.empty() && part.back() == ' ') part.remove_suffix(1);
    if (part.empty()) return 0;
    unsigned long long v = 0;
    for (char c : part) {
        if (c < '0' || c > '9') return 0;
        v = std::min<unsigned long long>(v * 10 + static_cast<unsigned>(c - '0'), 1ULL << 60);
    }
    return v;
}

}  // namespace

int SystemUtils::compareVersionStrings(std::string_view a, std::string_view b, int depth) {
    if (a == b) return 0;
    auto pa = splitParts(a);
    auto pb = splitParts(b);
    std::size_t count = std::max(pa.size(), pb.size());
    if (depth > 0) count = std::min(count, static_cast<std::size_t>(depth));
    for (std::size_t i = 0; i < count; ++i) {
        auto va = i < pa.size() ? partValue(pa[i]) : 0;
        auto vb = i < pb.size() ? partValue(pb[i]) : 0;
        if (va != vb) return va > vb ? 1 : -1;
    }
    return 0;
}

}  // namespace story
