#include "runtime/loader/TextFieldFactory.h"

#include "runtime/text/TextField.h"

namespace runtime {

namespace {
TextFieldFactory::Maker& maker() {
    static TextFieldFactory::Maker m;
    return m;
}

DisplayObjectPtr makeTextField(const TextFieldSpec& spec) {
    auto tf = TextField::create();
    TextFormat f;
    if (!spec.font.empty()) f.font = spec.font;
    f.size = spec.size;
    f.color = spec.color;
    f.bold = spec.bold;
    f.italic = spec.italic;
    f.underline = spec.underline;
    f.align = textFormatAlignFromString(spec.align).value_or(TextFormatAlign::Left);
    f.leftMargin = spec.leftMargin;
    f.rightMargin = spec.rightMargin;
    f.indent = spec.indent;
    f.leading = spec.leading;
    f.letterSpacing = spec.letterSpacing;
    tf->setDefaultTextFormat(f);
    tf->setWidth(spec.width);
    tf->setHeight(spec.height);
    tf->setMultiline(spec.multiline);
    tf->setWordWrap(spec.wordWrap);
    tf->setSelectable(spec.selectable);
    tf->setEmbedFonts(spec.embedFonts);
    tf->setCondenseWhite(spec.condenseWhite);
    tf->setType(spec.input ? TextFieldType::Input : TextFieldType::Dynamic);
    tf->setMaxChars(spec.maxChars);
    tf->setBorder(spec.border);
    tf->setBorderColor(spec.borderColor);
    tf->setBackground(spec.background);
    tf->setBackgroundColor(spec.backgroundColor);
    if (!spec.htmlText.empty()) tf->setHtmlText(spec.htmlText);
    else if (!spec.text.empty()) tf->setText(spec.text);
    tf->setAutoSize(textFieldAutoSizeFromString(spec.autoSize).value_or(TextFieldAutoSize::None));
    return tf;
}
}  // namespace

void TextFieldFactory::set(Maker m) { maker() = std::move(m); }

bool TextFieldFactory::hasMaker() { return static_cast<bool>(maker()); }

DisplayObjectPtr TextFieldFactory::make(const TextFieldSpec& spec) {
    if (auto& m = maker()) {
        if (auto obj = m(spec)) return obj;
    }
    return makeTextField(spec);
}

}  // namespace runtime
