/*
 * Checks how CSS text becomes named styles and how those become TextFormat values, along with
 * TextFormat's own property setting and intersection. A StyleSheet keeps the raw properties as
 * json, read with getStyle, and the typed form, read with format; the tests look at both. Input
 * that cannot be used leaves a property unset instead of giving it a guessed value.
 */
#include <gtest/gtest.h>

#include "runtime/text/StyleSheet.h"

using namespace runtime;
using json = nlohmann::ordered_json;

namespace {

TEST(StyleSheet, ParsesRulesWithCommentsListsAndMerging) {
    StyleSheet s;
    EXPECT_TRUE(s.parseCSS(
        "/* heading styles { not a rule } */\n"
        "H1, h2 { font-size: 30px; color: #FF0000; }\n"
        ".Body{fontFamily:'Comic Neue', sans-serif;margin-left:4}\n"
        "h1 { color: #00ff00 }"));
    // Names are lower-cased and listed in the order first met; the second h1 rule merges into the
    // existing entry.
    EXPECT_EQ(s.styleNames(), (std::vector<std::string>{"h1", "h2", ".body"}));
    // The later rule replaces h1's colour and keeps its font size. The h2 style from the same
    // selector list stays red, so the two names must not share one style object.
    EXPECT_EQ(s.getStyle("h1"), (json{{"fontSize", "30px"}, {"color", "#00ff00"}}));
    EXPECT_EQ(s.getStyle("H2"), (json{{"fontSize", "30px"}, {"color", "#FF0000"}}));
    // Hyphenated names turn into camel case, while values stay strings as written; "4" becomes a
    // number only in the TextFormat.
    EXPECT_EQ(s.getStyle(".body"), (json{{"fontFamily", "'Comic Neue', sans-serif"}, {"marginLeft", "4"}}));
    EXPECT_TRUE(s.getStyle("h3").is_null());

    const TextFormat* body = s.format(".body");
    ASSERT_NE(body, nullptr);
    // Quotes and the blank after the comma are dropped from a font list, so names can be split at
    // the comma alone.
    EXPECT_EQ(body->font, "Comic Neue,sans-serif");
    EXPECT_EQ(body->leftMargin, 4);
    EXPECT_EQ(s.format("h1")->color, 0x00FF00u);
    EXPECT_EQ(s.format("h1")->size, 30);
}

TEST(StyleSheet, MalformedRulesAreSkippedAndTheRestKept) {
    StyleSheet s;
    // False reports that something was malformed, yet good rules on both sides survive. Neither
    // declaration in junk is usable, so it exists with an empty style, while the rule with a
    // nested block is dropped whole.
    EXPECT_FALSE(s.parseCSS("p { color: #111111 } } junk { : nothing; color #222; } a { b { } } .ok { leading: 2 } tail"));
    EXPECT_EQ(s.format("p")->color, 0x111111u);
    EXPECT_EQ(s.getStyle("junk"), json::object());
    EXPECT_EQ(s.format(".ok")->leading, 2);
    EXPECT_FALSE(s.hasStyle("a"));
    // An unterminated rule still gives what it holds.
    StyleSheet t;
    EXPECT_FALSE(t.parseCSS("p { color: #333333"));
    EXPECT_EQ(t.format("p")->color, 0x333333u);
}

TEST(StyleSheet, RefusesOversizedText) {
    StyleSheet s;
    std::string big = "p { color: #1 }";
    // Padding with blanks makes the text one byte too long, and then not even the complete rule at
    // its start may be kept.
    big.resize(StyleSheet::MAX_CSS_BYTES + 1, ' ');
    EXPECT_FALSE(s.parseCSS(big));
    EXPECT_TRUE(s.styleNames().empty());
}

TEST(StyleSheet, SetStyleReplacesAndNullRemoves) {
    StyleSheet s;
    auto v = s.version();
    s.setStyle("P", json{{"color", "#010203"}});
    EXPECT_GT(s.version(), v);
    EXPECT_EQ(s.format("p")->color, 0x010203u);
    s.setStyle("p", json{{"fontSize", 9}});
    // Setting a style replaces it and does not merge: the colour given earlier is gone.
    EXPECT_FALSE(s.format("p")->color.has_value());
    EXPECT_EQ(s.format("p")->size, 9);
    // A default json is null, which removes the style; an empty object would be a style without
    // properties.
    s.setStyle("p", json());
    EXPECT_FALSE(s.hasStyle("p"));
    s.setStyle("x", json{{"display", "block"}});
    EXPECT_EQ(s.display("x"), StyleSheet::Display::Block);
    s.clear();
    EXPECT_TRUE(s.styleNames().empty());
}

TEST(StyleSheet, TransformMapsEveryProperty) {
    struct Case {
        json style;
        TextFormat expected;
    };
    auto fmt = [](auto setter) { TextFormat f; setter(f); return f; };
    std::vector<Case> cases = {
        {{{"color", "#AbCdEf"}}, fmt([](TextFormat& f) { f.color = 0xABCDEF; })},
        {{{"color", "red"}}, TextFormat()},
        {{{"fontSize", "18px"}}, fmt([](TextFormat& f) { f.size = 18; })},
        {{{"fontSize", 16}}, fmt([](TextFormat& f) { f.size = 16; })},
        {{{"fontSize", "-3"}}, TextFormat()},
        {{{"fontWeight", "bold"}}, fmt([](TextFormat& f) { f.bold = true; })},
        {{{"fontWeight", "700"}}, fmt([](TextFormat& f) { f.bold = true; })},
        {{{"fontWeight", "normal"}}, fmt([](TextFormat& f) { f.bold = false; })},
        {{{"fontStyle", "italic"}}, fmt([](TextFormat& f) { f.italic = true; })},
        {{{"textDecoration", "underline"}}, fmt([](TextFormat& f) { f.underline = true; })},
        {{{"textDecoration", "none"}}, fmt([](TextFormat& f) { f.underline = false; })},
        {{{"textAlign", "CENTER"}}, fmt([](TextFormat& f) { f.align = TextFormatAlign::Center; })},
        {{{"textAlign", "justify"}}, fmt([](TextFormat& f) { f.align = TextFormatAlign::Justify; })},
        {{{"marginLeft", "5px"}, {"marginRight", "6"}, {"textIndent", "7"}},
         fmt([](TextFormat& f) { f.leftMargin = 5; f.rightMargin = 6; f.indent = 7; })},
        {{{"leading", "-2"}, {"letterSpacing", "1.5"}}, fmt([](TextFormat& f) { f.leading = -2; f.letterSpacing = 1.5; })},
        {{{"fontFamily", "\"DejaVu Sans\" , _sans"}}, fmt([](TextFormat& f) { f.font = "DejaVu Sans,_sans"; })},
        {{{"kerning", "true"}}, fmt([](TextFormat& f) { f.kerning = true; })},
        {{{"unknown", "1"}}, TextFormat()},
    };
    // Whole formats are compared, so a property set by mistake fails as surely as a missing one.
    // Unusable values such as "red" or "-3" must equal an empty TextFormat.
    for (const Case& c : cases) EXPECT_EQ(StyleSheet::transform(c.style), c.expected) << c.style.dump();
}

TEST(TextFormat, SetPropertyByNameFromLooseData) {
    TextFormat f;
    EXPECT_TRUE(f.setProperty("color", json("#102030")));
    EXPECT_EQ(f.color, 0x102030u);
    EXPECT_TRUE(f.setProperty("color", json(0xFF00FF)));
    EXPECT_EQ(f.color, 0xFF00FFu);
    EXPECT_TRUE(f.setProperty("size", json("22")));
    EXPECT_EQ(f.size, 22);
    EXPECT_TRUE(f.setProperty("bold", json(true)));
    EXPECT_TRUE(f.setProperty("align", json("right")));
    EXPECT_EQ(f.align, TextFormatAlign::Right);
    EXPECT_TRUE(f.setProperty("font", json("PivvoraBold")));
    EXPECT_TRUE(f.setProperty("leading", json(1.5)));
    // Null clears the property and counts as success, unlike the values refused below.
    EXPECT_TRUE(f.setProperty("size", json()));
    EXPECT_FALSE(f.size.has_value());

    // The copy shows that a refused value changes nothing: size stays unset and align stays Right.
    TextFormat before = f;
    EXPECT_FALSE(f.setProperty("center", json(true)));
    EXPECT_FALSE(f.setProperty("size", json("big")));
    EXPECT_FALSE(f.setProperty("align", json("middle")));
    EXPECT_FALSE(f.setProperty("color", json::array()));
    EXPECT_FALSE(f.setProperty("bold", json("perhaps")));
    EXPECT_EQ(f, before);
}

TEST(TextFormat, IntersectKeepsOnlySharedProperties) {
    TextFormat a("A", 12, 0x111111, true);
    TextFormat b("A", 14, 0x111111, true);
    // The result is written into a itself: sizes 12 and 14 differ, so size becomes unset, while
    // the equal values stay.
    a.intersect(b);
    EXPECT_EQ(a.font, "A");
    EXPECT_FALSE(a.size.has_value());
    EXPECT_EQ(a.color, 0x111111u);
    EXPECT_EQ(a.bold, true);
}

}  // namespace
