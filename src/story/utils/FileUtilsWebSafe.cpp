/*
 * Swaps a URL's extension, keeping the last dot: "a/b.png" with "jpg" gives "a/b.jpg", so
 * extension carries no dot.
 */
#include "story/utils/FileUtilsWebSafe.h"

namespace story {

std::string FileUtilsWebSafe::changeUrlExtension(std::string_view url, std::string_view extension) {
    const auto dot = url.rfind('.');
    if (url.empty() || dot == std::string_view::npos) return std::string(url);
    std::string out(url.substr(0, dot + 1));
    out.append(extension);
    return out;
}

}  // namespace story
