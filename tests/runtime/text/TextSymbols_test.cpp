/*
 * Checks how text and font symbols of a clip library turn into live text fields. One test writes a
 * library.json, opens it, registers its fonts and instantiates its symbols by name; the other
 * hands a spec straight to the factory, with no library involved. Registered fonts land in the
 * shared FontLibrary instance, where a symbol name leads to a family and weight.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "runtime/loader/Library.h"
#include "runtime/text/FontLibrary.h"
#include "runtime/text/TextSymbols.h"
#include "support/TempFolder.h"

using namespace runtime;

namespace {

TEST(TextSymbols, LibraryTextSymbolsBecomeTextFields) {
    testsupport::TempFolder dir;
    std::ofstream(dir / "library.json") << R"({
      "format": "clip-library", "version": 1,
      "symbols": {
        "TitleFont": {"type": "font", "family": "DejaVu Serif", "bold": true},
        "Title": {"type": "text", "text": "Once upon a time", "font": "TitleFont", "size": 30, "color": "#336699",
                  "align": "center", "width": 400, "height": 50, "wordWrap": true, "multiline": true,
                  "leading": 3, "border": true, "borderColor": "#FF0000", "input": true, "maxChars": 20},
        "Styled": {"type": "text", "htmlText": "<b>Hi</b> there", "autoSize": "left", "width": 300, "height": 10}
      }
    })";
    TextSymbols::install();
    auto lib = Library::open(dir.path().string());
    TextSymbols::registerFonts(*lib);
    // Bold is not asked for here, so the weight of 700 comes from the symbol's own bold flag.
    EXPECT_EQ(FontLibrary::getInstance().resolve("TitleFont", false, false), (ResolvedFont{"DejaVu Serif", 700, false}));

    auto title = lib->instantiateAs<TextField>("Title");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text(), "Once upon a time");
    TextFormat f = title->getTextFormat();
    // The format keeps the symbol's name; only FontLibrary turns it into the family DejaVu Serif.
    EXPECT_EQ(f.font, "TitleFont");
    EXPECT_EQ(f.size, 30);
    EXPECT_EQ(f.color, 0x336699u);
    EXPECT_EQ(f.align, TextFormatAlign::Center);
    EXPECT_EQ(f.leading, 3);
    EXPECT_DOUBLE_EQ(title->boxWidth(), 400);
    EXPECT_TRUE(title->wordWrap());
    EXPECT_TRUE(title->border());
    EXPECT_EQ(title->borderColor(), 0xFF0000u);
    EXPECT_EQ(title->type(), TextFieldType::Input);
    EXPECT_EQ(title->maxChars(), 20);

    auto styled = lib->instantiateAs<TextField>("Styled");
    ASSERT_NE(styled, nullptr);
    EXPECT_EQ(styled->text(), "Hi there");
    // The range 0 to 2 covers "Hi", the part inside the bold tag.
    EXPECT_EQ(styled->getTextFormat(0, 2).bold, true);
    EXPECT_EQ(styled->autoSize(), TextFieldAutoSize::Left);
    // The declared height of 10 gives way to autoSize: the box becomes the text height plus 4.
    EXPECT_NEAR(styled->boxHeight(), styled->textHeight() + 4, 1e-9);
}

TEST(TextSymbols, UnknownSettingsFallBack) {
    TextFieldSpec spec;
    spec.text = "x";
    // Unknown words for align and autoSize raise no error; they give Left and None.
    spec.align = "sideways";
    spec.autoSize = "huge";
    spec.properties = {{"restrict", "0-9"}, {"displayAsPassword", true}, {"thickness", 120}};
    auto tf = TextSymbols::makeTextField(spec);
    EXPECT_EQ(tf->getTextFormat().align, TextFormatAlign::Left);
    EXPECT_EQ(tf->autoSize(), TextFieldAutoSize::None);
    EXPECT_EQ(tf->restrict(), "0-9");
    EXPECT_TRUE(tf->displayAsPassword());
    EXPECT_EQ(tf->thickness(), 120);
}

}  // namespace
