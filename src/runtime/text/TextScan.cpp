/*
 * Lowers, trims and compares text, and reads numbers and booleans from it. Letter case is folded
 * in ASCII only, except in lowerUnicode, which falls back to lower. Input that leadingNumber or
 * parseBool can't read gives nullopt instead of an exception.
 */
#include "runtime/text/TextScan.h"

#include <glib.h>

#include <charconv>
#include <cmath>
#include <memory>

namespace runtime {

std::string TextScan::lower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

std::string TextScan::lowerUnicode(std::string_view s) {
    const auto size = static_cast<gssize>(s.size());
    // Validating with an explicit size also rejects an embedded zero byte, so the zero-terminated
    // result of g_utf8_strdown covers the whole text.
    if (s.empty() || !g_utf8_validate(s.data(), size, nullptr)) return lower(s);
    std::unique_ptr<gchar, decltype(&g_free)> down(g_utf8_strdown(s.data(), size), &g_free);
    return down ? std::string(down.get()) : lower(s);
}

// The result is a view into the caller's characters and must not outlive them.
std::string_view TextScan::trim(std::string_view s) {
    while (!s.empty() && isSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && isSpace(s.back())) s.remove_suffix(1);
    return s;
}

bool TextScan::equalsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

std::optional<double> TextScan::leadingNumber(std::string_view s) {
    s = trim(s);
    // std::from_chars accepts a leading minus but no plus, so the plus is taken off here.
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    double v = 0;
    auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || ptr == s.data()) return std::nullopt;
    // std::from_chars also reads "inf" and "nan" as numbers; they are refused here.
    if (!std::isfinite(v)) return std::nullopt;
    return v;
}

std::optional<bool> TextScan::parseBool(std::string_view s) {
    std::string l = lower(trim(s));
    if (l == "true" || l == "1" || l == "yes") return true;
    if (l == "false" || l == "0" || l == "no") return false;
    return std::nullopt;
}

}  // namespace runtime
