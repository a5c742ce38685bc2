#pragma once
#include <string_view>

#include "runtime/text/StyleSheet.h"
#include "runtime/text/StyledText.h"

namespace runtime {

// Turns styled markup into text and formats, the way the platform's text
// fields read html: b, strong, i, em, u, br, p (align, class), li, font
// (face, size with +/- steps, color, letterSpacing, kerning), a (href,
// target), span (class), textformat (leftMargin, rightMargin, indent,
// leading, blockIndent). With a style sheet, tag names and ".class" names
// take their styles; "a" also takes "a:link". Any other tag draws nothing of
// its own, takes its styles from the sheet, and is reported as a CustomTag.
class StyledTextBuilder {
public:
    // Elements nested deeper than this are read as if their tags were absent.
    static constexpr int MAX_DEPTH = 128;

    static StyledText build(std::string_view html, const TextFormat& base, const StyleSheet* sheet,
                            bool condenseWhite);
    // The indices of the "\n" characters of a UTF-8 text, in UTF-16 units.
    static std::vector<int> paragraphBreaks(std::string_view utf8);
    // The text with "\r\n" and lone "\r" turned into "\n", as fields keep it.
    static std::string normalizeBreaks(std::string_view utf8);
};

}  // namespace runtime
