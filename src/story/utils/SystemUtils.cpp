/*
 * Tells what kind of host the app runs on and compares dotted version texts. The host checks share
 * one HostWords record, filled from Capabilities on first use or by setHostTexts, and look only at
 * the first word of each text. Version comparison keeps no state and works on the parts between
 * the dots.
 */
#include "story/utils/SystemUtils.h"

#include <algorithm>
#include <vector>

#include "runtime/core/ClassState.h"
#include "runtime/core/Capabilities.h"

namespace story {

namespace {

struct HostWords {
    bool read = false;
    std::string platform;
    std::string system;
};

// The local static is built on the first call, so it is ready even for code that runs during
// static initialisation.
HostWords& words() {
    static HostWords w;
    return w;
}

// Leading spaces are skipped, so "  Mac OS" gives "Mac". Text that is empty or all spaces gives an
// empty word, which matches no host.
std::string firstWord(std::string_view text) {
    const auto start = text.find_first_not_of(' ');
    if (start == std::string_view::npos) return {};
    const auto end = text.find(' ', start);
    return std::string(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
}

const HostWords& hostWords() {
    auto& w = words();
    if (!w.read) {
        w.platform = firstWord(runtime::Capabilities::version());
        w.system = firstWord(runtime::Capabilities::os());
        w.read = true;
    }
    return w;
}

// Empty parts are kept: "1..2" gives "1", "" and "2". The parts point into text and must not
// outlive it.
std::vector<std::string_view> splitDots(std::string_view text) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (;;) {
        const auto dot = text.find('.', start);
        parts.push_back(text.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start));
        if (dot == std::string_view::npos) break;
        start = dot + 1;
    }
    return parts;
}

// A part of digits only (blanks around allowed) as its number, else 0. Parts
// longer than any real version number saturate instead of overflowing.
unsigned long long partValue(std::string_view part) {
    while (!part.empty() && part.front() == ' ') part.remove_prefix(1);
    while (!part.empty() && part.back() == ' ') part.remove_suffix(1);
    unsigned long long v = 0;
    for (char c : part) {
        if (c < '0' || c > '9') return 0;
        // Even at the cap, 2^60 * 10 + 9 fits in 64 bits, so the next step cannot overflow before
        // min cuts it back.
        v = std::min<unsigned long long>(v * 10 + static_cast<unsigned>(c - '0'), 1ULL << 60);
    }
    return v;
}

}  // namespace

const std::string& SystemUtils::platformWord() { return hostWords().platform; }
const std::string& SystemUtils::systemWord() { return hostWords().system; }

namespace {
// A host a test pretends to be goes with the test's guard.
runtime::ClassState hostTexts{"SystemUtils.hostTexts", &SystemUtils::resetHostTexts};
}  // namespace

void SystemUtils::setHostTexts(std::string_view versionText, std::string_view osName) {
    auto& w = words();
    w.platform = firstWord(versionText);
    w.system = firstWord(osName);
    w.read = true;
    hostTexts.set();
}

void SystemUtils::resetHostTexts() {
    hostTexts.cleared();
    words() = HostWords{};
}

bool SystemUtils::isAndroidDevice() { return platformWord() == "AND"; }
// Rules out the desktop hosts, whereas isAndroidDevice goes by the platform word alone and is also
// true in the simulator.
bool SystemUtils::isAppleIOS() { return platformWord() == "IOS" && !isFbSimulator(); }
bool SystemUtils::isFbSimulator() { return systemWord() == "Mac" || systemWord() == "Windows"; }
bool SystemUtils::isFbIosSimulator() { return platformWord() == "IOS" && isFbSimulator(); }
bool SystemUtils::isFbAndroidSimulator() { return platformWord() == "AND" && isFbSimulator(); }

// "1.10" beats "1.9" because 10 > 9, and "1.0" equals "1" because the lacking part counts as 0.
// With depth 2, "1.2.3" and "1.2.9" are equal.
int SystemUtils::compareVersionStrings(std::string_view a, std::string_view b, int depth) {
    if (a == b) return 0;
    const auto pa = splitDots(a);
    const auto pb = splitDots(b);
    std::size_t count = std::max(pa.size(), pb.size());
    if (depth > 0 && static_cast<std::size_t>(depth) < count) count = static_cast<std::size_t>(depth);
    for (std::size_t i = 0; i < count; ++i) {
        const auto va = i < pa.size() ? partValue(pa[i]) : 0;
        const auto vb = i < pb.size() ? partValue(pb[i]) : 0;
        if (va != vb) return va > vb ? 1 : -1;
    }
    return 0;
}

}  // namespace story
