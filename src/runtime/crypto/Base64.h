#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace runtime {

// Base64 with the standard alphabet and "=" padding, no line breaks.
class Base64 {
public:
    static std::string encode(std::string_view bytes);
    // Strict: the length must be a multiple of 4, only alphabet characters
    // with at most two "=" at the very end, and no stray bits in the last
    // group. Anything else (white space included) gives nullopt.
    static std::optional<std::string> decode(std::string_view text);
};

}  // namespace runtime
