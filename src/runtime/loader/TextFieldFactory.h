#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "runtime/display/DisplayObject.h"

namespace runtime {

// A text-field symbol of a clip library, as the library file gives it.
struct TextFieldSpec {
    std::string symbol;
    std::string text;
    std::string htmlText;  // styled text; when given it wins over `text`
    std::string font;      // family or product font name, "" for the default
    double size = 12;
    std::uint32_t color = 0x000000;
    bool bold = false, italic = false, underline = false;
    std::string align = "left";     // left, center, right, justify
    std::string autoSize = "none";  // none, left, center, right
    double width = 100, height = 100;
    bool multiline = false, wordWrap = false, selectable = false, embedFonts = true, condenseWhite = false;
    bool input = false;  // an editable field
    int maxChars = 0;
    double leading = 0, letterSpacing = 0, leftMargin = 0, rightMargin = 0, indent = 0;
    bool border = false, background = false;
    std::uint32_t borderColor = 0x000000, backgroundColor = 0xFFFFFF;
    // The symbol's whole entry, for properties this list does not name.
    nlohmann::ordered_json properties;
};

// Makes the display objects of text-field symbols: a runtime TextField set
// up from the symbol description, unless another maker is registered (an app that wants
// its own field class, or tests).
class TextFieldFactory {
public:
    using Maker = std::function<DisplayObjectPtr(const TextFieldSpec&)>;
    // Replaces the maker; an empty function restores the TextField maker.
    static void set(Maker maker);
    static bool hasMaker();
    static DisplayObjectPtr make(const TextFieldSpec& spec);
};

}  // namespace runtime
