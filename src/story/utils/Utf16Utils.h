#pragma once
#include <string>
#include <string_view>

namespace story {

// Conversions between the UTF-8 texts of JSON and the 16-bit units in which
// narration indexes count. Bad UTF-8 becomes U+FFFD, a lone surrogate too.
class Utf16Utils {
public:
    static std::u16string fromUtf8(std::string_view text);
    static std::string toUtf8(std::u16string_view text);
};

}  // namespace story
