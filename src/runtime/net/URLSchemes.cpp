/*
 * Checks that a URL starts with the given scheme, "://" and a plausible first host character. Only
 * the URL is lowercased, so `scheme` must be lowercase already.
 */
#include "runtime/net/URLSchemes.h"

#include <cctype>

namespace runtime {

bool URLSchemes::hasScheme(std::string_view url, std::string_view scheme) {
    // The 4 covers "://" plus one host character, so rest[3] exists.
    if (url.size() < scheme.size() + 4) return false;
    for (std::size_t i = 0; i < scheme.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(url[i])) != scheme[i]) return false;
    std::string_view rest = url.substr(scheme.size());
    if (rest.substr(0, 3) != "://") return false;
    const char host = rest[3];
    return host != '/' && host != '\\' && host != '?' && host != '#' && host != '@' &&
           !std::isspace(static_cast<unsigned char>(host)) && !std::iscntrl(static_cast<unsigned char>(host));
}

}  // namespace runtime
