#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace runtime {
class DisplayObjectContainer;
}

namespace core {

// Colours from the server's colour texts.
class ColorUtil {
public:
    ColorUtil() = delete;

    // Hex digits without a prefix ("FF8800") as a number, wrapping at 32
    // bits; 0 (black) for a text that is not hexadecimal, "#FF8800" and "".
    static std::uint32_t colorStringToUint(std::string_view text);
    // Tints the named child fully in the colour, keeping its alpha; false
    // when the colour text is empty, or the container or child is missing.
    static bool colorChild(runtime::DisplayObjectContainer* container, const std::string& childName,
                           std::string_view colorText);
};

}  // namespace core
