// Fuzz target for styled text and style sheets: any bytes, read as a style
// sheet and then as styled markup (the two parts split at the first NUL
// byte, or the whole input as both), must never crash, and the text built
// must be valid UTF-8 whose formats and tag ranges lie inside it.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "runtime/text/HtmlTextParser.h"
#include "runtime/text/StyleSheet.h"
#include "runtime/text/StyledTextBuilder.h"
#include "runtime/text/Utf16Map.h"
#include "support/FuzzTarget.h"

using namespace runtime;

namespace {

void checkBuilt(const StyledText& st) {
    testsupport::fuzzCheck(Utf16Map::isValid(st.text), "the text is UTF-8");
    const int length = Utf16Map::utf16Length(st.text);
    testsupport::fuzzCheck(st.runs.length() == length, "formats cover the text");
    for (const auto& tag : st.customTags) {
        testsupport::fuzzCheck(0 <= tag.beginIndex && tag.beginIndex <= tag.endIndex, "a tag range in order");
        testsupport::fuzzCheck(tag.endIndex <= length, "a tag range inside the text");
    }
    for (int i = 0; i < length; i += 1 + length / 8) st.runs.formatAt(i);
}

}  // namespace

PIVVORA_FUZZ_TARGET(styledTextFuzz) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const auto split = input.find('\0');
    const std::string_view css = split == std::string_view::npos ? input : input.substr(0, split);
    const std::string_view html = split == std::string_view::npos ? input : input.substr(split + 1);

    StyleSheet sheet;
    sheet.parseCSS(css);
    testsupport::fuzzCheck(sheet.styleNames().size() <= StyleSheet::MAX_STYLES, "styles within the limit");
    for (const auto& name : sheet.styleNames()) {
        auto style = sheet.getStyle(name);
        testsupport::fuzzCheck(style.is_object(), "a style is an object");
        StyleSheet::transform(style);
        sheet.display(name);
    }
    for (bool condense : {false, true}) {
        checkBuilt(StyledTextBuilder::build(html, TextFormat(), &sheet, condense));
        checkBuilt(StyledTextBuilder::build(html, TextFormat(), nullptr, condense));
    }
    // Escaped text reads back as itself.
    const std::string text = Utf16Map::sanitize(html.substr(0, 512));
    auto plain = StyledTextBuilder::build(HtmlTextParser::escape(text), TextFormat(), nullptr, false);
    testsupport::fuzzCheck(plain.text == StyledTextBuilder::normalizeBreaks(text), "escaped text reads back");
    return 0;
}

#ifndef PIVVORA_LIBFUZZER
#include <gtest/gtest.h>

#include "support/FuzzDriver.h"

namespace {

TEST(StyledTextFuzz, SeedsAndTheirMutationsNeverCrash) {
    const auto seeds = testsupport::loadFuzzSeeds(std::string(PIVVORA_TEST_DATA) + "/fuzz/styled-text");
    ASSERT_GE(seeds.size(), 3u);
    testsupport::FuzzMutator mutator(20261228, testsupport::FuzzCodec::bytesOnly(), {},
                                     testsupport::literalBytes("<>/=\"' {};:.,#-\n\r\t&;\0\xC3\xFF"));
    testsupport::runFuzzTarget(&styledTextFuzz, seeds, mutator, 4000);
}

}  // namespace
#endif
