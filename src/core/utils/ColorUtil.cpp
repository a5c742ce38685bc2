/*
 * Reads bare hex text as a number and uses that number to tint a child found by name in a
 * container.
 */
#include "core/utils/ColorUtil.h"

#include "runtime/display/DisplayObjectContainer.h"

namespace core {

std::uint32_t ColorUtil::colorStringToUint(std::string_view text) {
    if (text.empty()) return 0;
    std::uint32_t value = 0;
    for (char c : text) {
        std::uint32_t d;
        if (c >= '0' && c <= '9') d = static_cast<std::uint32_t>(c - '0');
        else if (c >= 'a' && c <= 'f') d = static_cast<std::uint32_t>(c - 'a' + 10);
        else if (c >= 'A' && c <= 'F') d = static_cast<std::uint32_t>(c - 'A' + 10);
        else return 0;
        // Each digit moves the earlier ones up four bits: "1F" gives 1, then 16 + 15 = 31.
        value = (value << 4) | d;  // unsigned arithmetic wraps at 32 bits
    }
    return value;
}

bool ColorUtil::colorChild(runtime::DisplayObjectContainer* container, const std::string& childName,
                           std::string_view colorText) {
    if (colorText.empty() || !container) return false;
    auto child = container->getChildByName(childName);
    if (!child) return false;
    runtime::ColorTransform ct = child->colorTransform();
    // Text that is not hexadecimal parses to 0, so the child turns black and the call still
    // returns true.
    ct.setColor(colorStringToUint(colorText));
    child->setColorTransform(ct);
    return true;
}

}  // namespace core
