#include "story/utils/TextUtil.h"

namespace story {

static_assert(TextUtil::ACCENT_TABLE.size() == 64);

std::u16string TextUtil::removeAsciiAccents(std::u16string_view text, std::u16string_view replacement) {
    std::u16string out;
    out.reserve(text.size());
    for (char16_t c : text) {
        if (c < 0x80) out.push_back(c);
        else if (c < 0xC0) out.append(replacement);
        else if (c <= 0xFF) out.push_back(static_cast<char16_t>(ACCENT_TABLE[c - 0xC0]));
    }
    return out;
}

}  // namespace story
