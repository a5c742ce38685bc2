/*
 * Checks the path from HTML-like markup to styled text: HtmlTextParser splits it into tokens, and
 * StyledTextBuilder yields plain UTF-8 text, format runs and custom tags with their ranges. Runs
 * and ranges are indexed in UTF-16 units, not bytes. Most markup cases sit in one table, where
 * describe turns a format into a short string so that an expectation lists just the differences
 * from the defaults. Other tests cover style sheets, trimmed ranges, very large input and broken
 * UTF-8.
 */
#include <gtest/gtest.h>

#include "CaseName.h"
#include <cstdio>

#include "runtime/text/HtmlTextParser.h"
#include "runtime/text/StyledTextBuilder.h"
#include "runtime/text/Utf16Map.h"

using namespace runtime;

namespace {

// A short description of what differs from the base format, for tables.
std::string describe(const TextFormat& f) {
    std::string s;
    auto add = [&](const std::string& part) { s += (s.empty() ? "" : " ") + part; };
    // The optionals are read without a check, so this needs a format with every property set, as
    // the built runs must supply even when the base is an empty TextFormat.
    if (*f.bold) add("B");
    if (*f.italic) add("I");
    if (*f.underline) add("U");
    if (*f.color != 0) {
        char buf[16];
        std::snprintf(buf, sizeof buf, "c=%06x", *f.color);
        add(buf);
    }
    // The cast drops fractions, so a size of 12.5 would print as "s=12"; table cases should use
    // whole numbers.
    if (*f.size != 12) add("s=" + std::to_string(static_cast<int>(*f.size)));
    if (*f.font != "Times New Roman") add("f=" + *f.font);
    if (!f.url->empty()) add("url=" + *f.url);
    if (*f.align != TextFormatAlign::Left) add(std::string("a=") + toString(*f.align));
    if (*f.leftMargin != 0) add("lm=" + std::to_string(static_cast<int>(*f.leftMargin)));
    if (*f.leading != 0) add("ld=" + std::to_string(static_cast<int>(*f.leading)));
    return s;
}

// The index counts UTF-16 units in the resulting text, not positions in the markup. An empty
// expected string means the default format.
struct Probe {
    int index;
    std::string expected;
};

struct HtmlCase {
    const char* name;
    std::string html;
    bool condense;
    std::string text;
    std::vector<Probe> probes;
};

class HtmlTable : public ::testing::TestWithParam<HtmlCase> {};

TEST_P(HtmlTable, ReadsTextAndFormats) {
    const HtmlCase& c = GetParam();
    StyledText st = StyledTextBuilder::build(c.html, TextFormat(), nullptr, c.condense);
    EXPECT_EQ(st.text, c.text);
    // The runs must cover the text exactly, with no gap or surplus, counted in UTF-16 units.
    EXPECT_EQ(st.runs.length(), Utf16Map::utf16Length(st.text));
    for (const Probe& p : c.probes) EXPECT_EQ(describe(st.runs.formatAt(p.index)), p.expected) << "at " << p.index;
}

// Relative sizes work from the enclosing font: inside size 20, "+4" gives 24 and "-5" gives 15. A
// paragraph break takes the format of the paragraph it ends, so in "ab", break, "c" index 2 is
// still right-aligned and index 3 is not. The last case starts with a character outside the basic
// plane, which fills indices 0 and 1 and puts the bold x at 2. Broken markup is either kept as
// text or ignored, and does not stop the reading.
INSTANTIATE_TEST_SUITE_P(
    Markup, HtmlTable,
    ::testing::Values(
        HtmlCase{"plain", "hello", false, "hello", {{0, ""}}},
        HtmlCase{"bold italic underline", "a<b>b<i>c</i></b><u>d</u>", false, "abcd",
                 {{0, ""}, {1, "B"}, {2, "B I"}, {3, "U"}}},
        HtmlCase{"strong and em", "<strong>x</strong><em>y</em>", false, "xy", {{0, "B"}, {1, "I"}}},
        HtmlCase{"tags ignore case", "<B>x</b><FONT COLOR='#00FF00'>y</FONT>", false, "xy", {{0, "B"}, {1, "c=00ff00"}}},
        HtmlCase{"font attributes", "<font face='Comic Neue' size='20' color='#FF0000'>x</font>", false, "x",
                 {{0, "c=ff0000 s=20 f=Comic Neue"}}},
        HtmlCase{"relative font size", "<font size='20'>a<font size='+4'>b</font><font size='-5'>c</font></font>", false,
                 "abc", {{0, "s=20"}, {1, "s=24"}, {2, "s=15"}}},
        HtmlCase{"bad colour keeps the colour", "<font color='#zz0000'>x</font>", false, "x", {{0, ""}}},
        HtmlCase{"line break", "a<br>b<br/>c", false, "a\nb\nc", {}},
        HtmlCase{"paragraphs", "<p>a</p><p align='center'>b</p>", false, "a\nb", {{0, ""}, {2, "a=center"}}},
        HtmlCase{"empty paragraph keeps its line", "<p>a</p><p></p><p>b</p>", false, "a\n\nb", {}},
        HtmlCase{"paragraph after inline text", "x<p>y</p>z", false, "x\ny\nz", {}},
        HtmlCase{"alignment covers the paragraph break", "<p align='right'>ab</p>c", false, "ab\nc",
                 {{0, "a=right"}, {2, "a=right"}, {3, ""}}},
        HtmlCase{"link", "see <a href='event:url|http://x'>this</a>.", false, "see this.",
                 {{3, ""}, {4, "url=event:url|http://x"}, {8, ""}}},
        HtmlCase{"entities", "&lt;b&gt; &amp; &quot;q&quot; &#65;&#x42; &nbsp;&bogus; &", false,
                 "<b> & \"q\" AB \xC2\xA0&bogus; &", {}},
        HtmlCase{"bad numeric entities stay", "&#0;&#xD800;&#99999999;", false, "&#0;&#xD800;&#99999999;", {}},
        HtmlCase{"stray less-than is text", "a < b <3 <", false, "a < b <3 <", {}},
        HtmlCase{"unterminated tag is text", "a <b x='1", false, "a <b x='1", {}},
        HtmlCase{"comments are skipped", "a<!-- <b>x</b> -->b", false, "ab", {{1, ""}}},
        HtmlCase{"unclosed tags close at the end", "<b>a<i>b", false, "ab", {{0, "B"}, {1, "B I"}}},
        HtmlCase{"stray end tag is ignored", "a</b>b</p>c", false, "abc", {{1, ""}}},
        HtmlCase{"mismatched end closes through", "<b><i>a</b>b", false, "ab", {{0, "B I"}, {1, ""}}},
        HtmlCase{"raw line feeds break lines", "a\nb\r\nc", false, "a\nb\nc", {}},
        HtmlCase{"textformat margins", "<textformat leftmargin='10' leading='3'>a</textformat>", false, "a",
                 {{0, "lm=10 ld=3"}}},
        HtmlCase{"unknown tags keep their text", "<vcenter/>Hi <h1>there</h1>", false, "Hi there", {}},
        HtmlCase{"condense collapses blanks", "  a  \n\t b <b> c</b> ", true, "a b c", {{4, "B"}}},
        HtmlCase{"condense drops blanks around blocks", "<p> a </p>\n  <p>  b</p>", true, "a\nb", {}},
        HtmlCase{"condense keeps no-break spaces", "a&nbsp;&nbsp;b", true, "a\xC2\xA0\xC2\xA0" "b", {}},
        HtmlCase{"without condense blanks between blocks count", "<p>a</p>\n<p>b</p>", false, "a\n\nb", {}},
        HtmlCase{"indices count UTF-16 units", "\xF0\x9F\x98\x80<b>x</b>", false, "\xF0\x9F\x98\x80x",
                 {{0, ""}, {1, ""}, {2, "B"}}}),
    CaseName());

TEST(StyledText, StyleSheetStylesTagsAndClasses) {
    StyleSheet sheet;
    sheet.parseCSS(
        "p { font-size: 20px; color: #336699 }\n"
        ".title { fontWeight: bold; text-align: center }\n"
        "h1 { font-size: 30; display: block }\n"
        "a:link { text-decoration: underline }\n"
        ".gone { display: none }");
    StyledText st = StyledTextBuilder::build(
        "<p>a<span class='title'>b</span></p><h1>c</h1>d<a href='x'>e</a><span class='gone'>zzz</span>f", TextFormat(),
        &sheet, false);
    // The block display gives h1 a line of its own, and the hidden span leaves nothing behind. The
    // indices are then a 0, b 1, break 2, c 3, break 4, d 5, e 6 and f 7.
    EXPECT_EQ(st.text, "ab\nc\nde" "f");
    EXPECT_EQ(describe(st.runs.formatAt(0)), "c=336699 s=20");
    // A class's paragraph alignment does not split its paragraph: the
    // paragraph keeps its first character's alignment.
    EXPECT_EQ(describe(st.runs.formatAt(1)), "B c=336699 s=20");
    EXPECT_EQ(describe(st.runs.formatAt(3)), "s=30");
    // The underline comes from the a:link rule, which applies to an a tag that has an href.
    EXPECT_EQ(describe(st.runs.formatAt(6)), "U url=x");
}

TEST(StyledText, ClassStyleOverridesTagStyle) {
    StyleSheet sheet;
    sheet.parseCSS("p { color: #111111 } .red { color: #ff0000 } .big { font-size: 40 }");
    StyledText st = StyledTextBuilder::build("<p class='red big'>x</p><p>y</p>", TextFormat(), &sheet, false);
    // Both classes in the attribute apply: .red replaces the colour set by the p rule, and .big
    // adds the size.
    EXPECT_EQ(describe(st.runs.formatAt(0)), "c=ff0000 s=40");
    // Index 1 is the paragraph break, so y is at 2; it has no class and shows the plain p colour.
    EXPECT_EQ(describe(st.runs.formatAt(2)), "c=111111");
}

TEST(StyledText, CustomTagsAreReportedWithTheirRange) {
    StyledText st = StyledTextBuilder::build("<vcenter/><strike/>ab<mark kind='x'>cd</mark>", TextFormat(), nullptr, false);
    ASSERT_EQ(st.customTags.size(), 3u);
    // A self-closing tag has an empty range at its position. Ranges exclude their end: mark covers
    // "cd", units 2 and 3, and is stored as 2 to 4.
    EXPECT_EQ(st.customTags[0], (CustomTag{"vcenter", {}, 0, 0}));
    EXPECT_EQ(st.customTags[1].name, "strike");
    EXPECT_EQ(st.customTags[2], (CustomTag{"mark", {{"kind", "x"}}, 2, 4}));
}

// Condensed white space drops a space at the end of a paragraph or of the
// text once more follows or nothing does: a tag's range shrinks with it.
TEST(StyledText, CustomTagRangesStayInsideTheTrimmedText) {
    // In the first case the mark would span 3 to 6 in "ab cd ", but the last blank is dropped and
    // the end moves back to 5. In the second, x stands at 2 after "a " and has to move to 1, or it
    // would point past the paragraph's text.
    struct Case {
        const char* html;
        std::string text;
        CustomTag tag;
    } cases[] = {
        {"ab <mark>cd </mark>", "ab cd", {"mark", {}, 3, 5}},
        {"<p>a <x/></p><p>b</p>", "a\nb", {"x", {}, 1, 1}},
        {"a <x>  </x>", "a", {"x", {}, 1, 1}},
        {"<x>a </x><p>b</p>", "a\nb", {"x", {}, 0, 1}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.html);
        StyledText st = StyledTextBuilder::build(c.html, TextFormat(), nullptr, true);
        EXPECT_EQ(st.text, c.text);
        ASSERT_EQ(st.customTags.size(), 1u);
        EXPECT_EQ(st.customTags[0], c.tag);
    }
}

TEST(StyledText, DeepNestingIsReadWithoutTheExtraTags) {
    std::string html;
    for (int i = 0; i < 10000; ++i) html += "<b>";
    html += "x";
    for (int i = 0; i < 10000; ++i) html += "</b>";
    html += "y";
    // Closing tags must be matched even for openers that were left out because of the depth;
    // otherwise the bold would end too early or still cover y.
    StyledText st = StyledTextBuilder::build(html, TextFormat(), nullptr, false);
    EXPECT_EQ(st.text, "xy");
    EXPECT_EQ(describe(st.runs.formatAt(0)), "B");
    EXPECT_EQ(describe(st.runs.formatAt(1)), "");
}

TEST(StyledText, ManyStrayTagOpenersStayFast) {
    // Each "<a x='" opens a quote that never closes; reading must not look
    // to the end of the text for every one of them.
    std::string html;
    for (int i = 0; i < 50000; ++i) html += "<a x='";
    // No tag is ever completed, so all 300,000 bytes (50,000 times 6) come back as text. Nothing
    // measures time here: a rescan for each opener would show up as a very slow test.
    StyledText st = StyledTextBuilder::build(html, TextFormat(), nullptr, false);
    EXPECT_EQ(st.text, html);
}

TEST(StyledText, MalformedUtf8IsRepaired) {
    StyledText st = StyledTextBuilder::build("a\xFF<b>\xC3</b>", TextFormat(), nullptr, false);
    // The stray FF and the cut-off C3 each become U+FFFD, three bytes but one UTF-16 unit, so the
    // runs have length 3. The bad C3 must not swallow the "<" of the end tag after it.
    EXPECT_EQ(st.text, "a\xEF\xBF\xBD\xEF\xBF\xBD");
    EXPECT_EQ(st.runs.length(), 3);
}

TEST(HtmlTextParser, AttributesInEveryQuotingStyle) {
    auto tokens = HtmlTextParser::parse("<font face=\"A B\" size=12 color='#fff' data-x=\"&lt;\" flag>");
    ASSERT_EQ(tokens.size(), 1u);
    const auto& t = tokens[0];
    EXPECT_EQ(t.kind, HtmlTextParser::Token::Kind::StartTag);
    EXPECT_EQ(t.text, "font");
    ASSERT_NE(t.attribute("face"), nullptr);
    EXPECT_EQ(*t.attribute("face"), "A B");
    EXPECT_EQ(*t.attribute("size"), "12");
    EXPECT_EQ(*t.attribute("color"), "#fff");
    // Entities inside attribute values are decoded by the parser, so callers must not decode them
    // again.
    EXPECT_EQ(*t.attribute("data-x"), "<");
    // An attribute without a value reads as an empty string, whereas a missing one gives null, so
    // a caller has to test the pointer before using it.
    EXPECT_EQ(*t.attribute("flag"), "");
    EXPECT_EQ(t.attribute("missing"), nullptr);
}

TEST(HtmlTextParser, EscapeRoundTrips) {
    std::string s = "a<b>&\"c\"";
    // Decoding undoes escape for angle brackets, ampersand and quotes together; an ampersand
    // escaped in the wrong order would come back doubled up.
    EXPECT_EQ(HtmlTextParser::decodeEntities(HtmlTextParser::escape(s)), s);
}

}  // namespace
