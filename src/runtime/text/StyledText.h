#pragma once
#include <string>
#include <utility>
#include <vector>

#include "runtime/text/TextRuns.h"

namespace runtime {

// A tag of styled text that the runtime does not draw (the app's own tags,
// such as an empty "vcenter" element in front of a text). It is kept with its
// attributes and the UTF-16 range it enclosed, so the app can act on it.
struct CustomTag {
    std::string name;  // lower case
    std::vector<std::pair<std::string, std::string>> attributes;
    int beginIndex = 0, endIndex = 0;
    bool operator==(const CustomTag&) const = default;
};

// Text with its character formats: what styled markup turns into. The text
// is UTF-8 with "\n" as the only paragraph break.
struct StyledText {
    std::string text;
    TextRuns runs;
    std::vector<CustomTag> customTags;
};

}  // namespace runtime
