#include "runtime/text/TextSymbols.h"

#include "runtime/loader/Library.h"
#include "runtime/text/FontLibrary.h"

namespace runtime {

void TextSymbols::install() {
    if (!TextFieldFactory::hasMaker()) TextFieldFactory::set([](const TextFieldSpec& spec) -> DisplayObjectPtr { return makeTextField(spec); });
}

TextFieldPtr TextSymbols::makeTextField(const TextFieldSpec& s) {
    auto tf = TextField::create();
    TextFormat f;
    if (!s.font.empty()) f.font = s.font;
    f.size = s.size;
    f.color = s.color;
    f.bold = s.bold;
    f.italic = s.italic;
    f.underline = s.underline;
    f.align = textFormatAlignFromString(s.align).value_or(TextFormatAlign::Left);
    f.leading = s.leading;
    f.letterSpacing = s.letterSpacing;
    f.leftMargin = s.leftMargin;
    f.rightMargin = s.rightMargin;
    f.indent = s.indent;
    tf->setDefaultTextFormat(f);
    tf->setWidth(s.width);
    tf->setHeight(s.height);
    tf->setMultiline(s.multiline);
    tf->setWordWrap(s.wordWrap);
    tf->setSelectable(s.selectable);
    tf->setEmbedFonts(s.embedFonts);
    tf->setCondenseWhite(s.condenseWhite);
    tf->setType(s.input ? TextFieldType::Input : TextFieldType::Dynamic);
    tf->setMaxChars(s.maxChars);
    tf->setBorder(s.border);
    tf->setBorderColor(s.borderColor);
    tf->setBackground(s.background);
    tf->setBackgroundColor(s.backgroundColor);
    // Settings the library format may carry beyond the common list.
    const auto& p = s.properties;
    if (p.is_object()) {
        if (auto it = p.find("restrict"); it != p.end() && it->is_string()) tf->setRestrict(it->get<std::string>());
        if (auto it = p.find("displayAsPassword"); it != p.end() && it->is_boolean()) tf->setDisplayAsPassword(it->get<bool>());
        if (auto it = p.find("thickness"); it != p.end() && it->is_number()) tf->setThickness(it->get<double>());
        if (auto it = p.find("mouseWheelEnabled"); it != p.end() && it->is_boolean()) tf->setMouseWheelEnabled(it->get<bool>());
    }
    tf->setAutoSize(textFieldAutoSizeFromString(s.autoSize).value_or(TextFieldAutoSize::None));
    if (!s.htmlText.empty()) tf->setHtmlText(s.htmlText);
    else tf->setText(s.text);
    return tf;
}

void TextSymbols::registerFonts(const Library& library) {
    for (const LibraryFont* font : library.fonts())
        if (font && !font->symbol.empty() && !font->family.empty())
            FontLibrary::getInstance().registerEmbeddedFont(font->symbol, font->family, font->bold ? 700 : 400, font->italic);
}

}  // namespace runtime
