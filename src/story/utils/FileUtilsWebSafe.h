#pragma once
#include <string>
#include <string_view>

namespace story {

// URL helpers that touch no files.
class FileUtilsWebSafe {
public:
    // The text after the last "." replaced by extension; the URL unchanged
    // when it is empty or has no ".".
    static std::string changeUrlExtension(std::string_view url, std::string_view extension);
};

}  // namespace story
