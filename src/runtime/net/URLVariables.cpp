/*
 * Keeps form variables as an ordered list of unescaped pairs, in which a name may repeat. decode()
 * splits encoded text and appends to that list; toString() escapes the pairs and joins them again.
 * Space is written as %20 but read from either %20 or "+".
 */
#include "runtime/net/URLVariables.h"

#include "runtime/crypto/Hex.h"

namespace runtime {

URLVariables& URLVariables::set(std::string_view name, std::string_view value) {
    // The new pair goes to the end, so replacing a value also moves its name there.
    remove(name);
    return add(name, value);
}

URLVariables& URLVariables::add(std::string_view name, std::string_view value) {
    _pairs.emplace_back(std::string(name), std::string(value));
    return *this;
}

std::optional<std::string> URLVariables::get(std::string_view name) const {
    for (const auto& [n, v] : _pairs)
        if (n == name) return v;
    return std::nullopt;
}

void URLVariables::remove(std::string_view name) {
    std::erase_if(_pairs, [&](const auto& p) { return p.first == name; });
}

std::string URLVariables::escape(std::string_view text, std::string_view keep) {
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    // Unsigned, so that bytes from 0x80 up give valid indexes into digits: 0xC3 becomes %C3.
    for (unsigned char c : text) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
            c == '_' || c == '~' || keep.find(static_cast<char>(c)) != std::string_view::npos) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += digits[c >> 4];
            out += digits[c & 15];
        }
    }
    return out;
}

std::string URLVariables::unescape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '+') {
            out += ' ';
        } else if (c == '%' && i + 2 < text.size() && Hex::digitValue(text[i + 1]) >= 0 && Hex::digitValue(text[i + 2]) >= 0) {
            // For "%2B" this is 2 * 16 + 11 = 43, a literal plus sign.
            out += static_cast<char>(Hex::digitValue(text[i + 1]) * 16 + Hex::digitValue(text[i + 2]));
            i += 2;
        } else {
            out += c;
        }
    }
    return out;
}

std::string URLVariables::toString() const {
    std::string out;
    for (const auto& [n, v] : _pairs) {
        // Each pair writes at least "=", so out is empty only before the first one, even when
        // names are empty.
        if (!out.empty()) out += '&';
        out += escape(n);
        out += '=';
        out += escape(v);
    }
    return out;
}

void URLVariables::decode(std::string_view encoded) {
    std::size_t start = 0;
    // A start equal to the size is still a valid, empty part: "a=1&" adds just one pair.
    while (start <= encoded.size()) {
        auto amp = encoded.find('&', start);
        auto part = encoded.substr(start, amp == std::string_view::npos ? std::string_view::npos : amp - start);
        if (!part.empty()) {
            // Split at the first "=" and before unescaping: "a=b=c" gives a the value "b=c", and
            // an escaped %3D or %26 never separates anything.
            auto eq = part.find('=');
            if (eq == std::string_view::npos) add(unescape(part), "");
            else add(unescape(part.substr(0, eq)), unescape(part.substr(eq + 1)));
        }
        if (amp == std::string_view::npos) break;
        start = amp + 1;
    }
}

}  // namespace runtime
