#pragma once
#include <string_view>

namespace runtime {

// Scheme tests of absolute addresses: the scheme compared without case and
// followed by "//" and a host, so "https:foo" or "https:///etc" do not pass.
struct URLSchemes {
    static bool hasScheme(std::string_view url, std::string_view scheme);
    static bool isHttps(std::string_view url) { return hasScheme(url, "https"); }
    static bool isHttp(std::string_view url) { return hasScheme(url, "http"); }
};

}  // namespace runtime
