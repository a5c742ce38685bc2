#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace runtime {

// Hexadecimal text of byte strings.
class Hex {
public:
    // Lower-case, two digits per byte.
    static std::string encode(std::string_view bytes);
    // Accepts either case; nullopt for an odd length or a non-hex digit.
    static std::optional<std::string> decode(std::string_view text);
    // 0 to 15 for a hex digit of either case, -1 for anything else.
    static int digitValue(char c);
};

}  // namespace runtime
