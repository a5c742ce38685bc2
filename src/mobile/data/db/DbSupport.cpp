#include "mobile/data/db/DbSupport.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <vector>

#include "runtime/fs/DeviceFolders.h"

namespace mobile {

namespace {

std::vector<std::string_view> splitDots(std::string_view text) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (;;) {
        auto dot = text.find('.', start);
        parts.push_back(text.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start));
        if (dot == std::string_view::npos) break;
        start = dot + 1;
    }
    return parts;
}

long long partValue(std::string_view part) {
    long long v = 0;
    auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), v);
    if (ec != std::errc() || end != part.data() + part.size()) return 0;
    return v;
}

}  // namespace

runtime::File DbSupport::cacheDir() {
    runtime::File root = runtime::DeviceFolders::cacheDirectory();
    root.createDirectory();
    return root;
}

runtime::File DbSupport::databaseFile(std::string_view dbName) { return cacheDir().resolvePath(dbName); }

int DbSupport::compareVersionStrings(std::string_view a, std::string_view b) {
    if (a == b) return 0;
    auto pa = splitDots(a), pb = splitDots(b);
    std::size_t n = std::max(pa.size(), pb.size());
    for (std::size_t i = 0; i < n; ++i) {
        long long va = i < pa.size() ? partValue(pa[i]) : 0;
        long long vb = i < pb.size() ? partValue(pb[i]) : 0;
        if (va != vb) return va > vb ? 1 : -1;
    }
    return 0;
}

bool DbSupport::isPopulated(std::string_view text) {
    for (char c : text)
        if (!std::isspace(static_cast<unsigned char>(c))) return true;
    return false;
}

}  // namespace mobile
