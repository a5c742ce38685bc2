/*
 * Checks how a requested font name becomes a family, weight and slant, and which names count as
 * present. An initialiser registers one embedded name in the app identity, and the tests then
 * share a single library instance. None of them undoes what it registers or adds, so that state
 * carries over to tests run later in the same process. The expected values name families that have
 * to be installed on the machine.
 */
#include <gtest/gtest.h>

#include "runtime/core/AppIdentity.h"

#include <algorithm>

#include "runtime/text/FontLibrary.h"

using namespace runtime;

namespace {

// The app names its embedded fonts in its identity; these tests use the art's bold one.
const bool appFontNamed = [] {
    // Runs while globals are initialised, before any test body asks for the library. The bool
    // exists only so that the lambda is called then.
    runtime::AppIdentity id;
    id.fonts.push_back({"PivvoraBold", "Comic Neue", 700, false});
    runtime::AppIdentity::set(id);
    return true;
}();

TEST(FontLibrary, ResolvesNamesListsAndGenericNames) {
    struct Case {
        const char* name;
        bool bold, italic;
        ResolvedFont expected;
    };
    auto& fonts = FontLibrary::getInstance();
    // A style comes from the name, the request or both: PivvoraBold is 700 by registration even
    // with bold false, and asking for italic adds the slant. In a comma list the first name found
    // wins, so two missing Arial names lead to Comic Neue. The fallback family keeps the requested
    // weight.
    for (const Case& c : {
             Case{"PivvoraBold", false, false, {"Comic Neue", 700, false}},
             Case{"pivvorabold", false, true, {"Comic Neue", 700, true}},
             Case{"Comic Neue", false, false, {"Comic Neue", 400, false}},
             Case{"comic neue", true, false, {"Comic Neue", 700, false}},
             Case{"'Comic Neue'", false, false, {"Comic Neue", 400, false}},
             Case{"Comic Neue Bold", false, false, {"Comic Neue", 700, false}},  // a face's full name
             Case{"DejaVu Sans Bold Oblique", false, false, {"DejaVu Sans", 700, true}},
             Case{"Arial Rounded MT Bold,Arial Rounded MT,Comic Neue", false, false, {"Comic Neue", 400, false}},
             Case{"Helvetica Neue,Arial Rounded MT", false, false, {FontLibrary::FALLBACK_FAMILY, 400, false}},
             Case{"", true, false, {FontLibrary::FALLBACK_FAMILY, 700, false}},
             Case{"_sans", false, false, {"DejaVu Sans", 400, false}},
             Case{"_serif", false, false, {"DejaVu Serif", 400, false}},
             Case{"_typewriter", false, false, {"DejaVu Sans Mono", 400, false}},
             Case{"monospace", false, false, {"DejaVu Sans Mono", 400, false}},
         })
        EXPECT_EQ(fonts.resolve(c.name, c.bold, c.italic), c.expected) << c.name;
}

// Stricter than resolve: a face's full name, a generic name and the empty string give false here
// although resolve finds a font for them.
TEST(FontLibrary, AvailabilityAnswersByFamilyName) {
    auto& fonts = FontLibrary::getInstance();
    struct Case { const char* name; bool has; };
    for (Case c : {Case{"DejaVu Sans", true}, Case{"dejavu sans", true}, Case{"Comic Neue", true},
                   Case{"PivvoraBold", true}, Case{"Helvetica Neue", false}, Case{"Arial Rounded MT Bold", false},
                   Case{"DejaVu Sans Bold", false}, Case{"_sans", false}, Case{"", false}})
        EXPECT_EQ(fonts.hasFont(c.name), c.has) << c.name;
}

TEST(FontLibrary, EnumeratesEmbeddedThenDeviceFonts) {
    auto& fonts = FontLibrary::getInstance();
    auto embedded = fonts.enumerateFonts(false);
    ASSERT_FALSE(embedded.empty());
    EXPECT_EQ(embedded[0], (FontInfo{"PivvoraBold", "bold", "embedded"}));
    EXPECT_TRUE(std::all_of(embedded.begin(), embedded.end(), [](const FontInfo& f) { return f.fontType == "embedded"; }));
    auto all = fonts.enumerateFonts(true);
    // Matches the type too, so an embedded entry of the same name cannot satisfy the check.
    auto has = [&](const char* name) {
        return std::any_of(all.begin(), all.end(), [&](const FontInfo& f) { return f.fontName == name && f.fontType == "device"; });
    };
    EXPECT_TRUE(has("DejaVu Sans"));
    EXPECT_TRUE(has("Comic Neue"));
}

TEST(FontLibrary, EmbeddedNamesCanBeRegisteredAndReplaced) {
    auto& fonts = FontLibrary::getInstance();
    fonts.registerEmbeddedFont("StoryTitle", "DejaVu Serif", 700, true);
    EXPECT_TRUE(fonts.hasFont("storytitle"));
    EXPECT_EQ(fonts.resolve("StoryTitle", false, false), (ResolvedFont{"DejaVu Serif", 700, true}));
    // Lookup ignores case, so this replaces the StoryTitle entry. The omitted arguments mean 400
    // and upright; nothing of the earlier 700 italic remains.
    fonts.registerEmbeddedFont("STORYTITLE", "Comic Neue");
    EXPECT_EQ(fonts.resolve("StoryTitle", false, false), (ResolvedFont{"Comic Neue", 400, false}));
}

TEST(FontLibrary, AddsFontFiles) {
    auto& fonts = FontLibrary::getInstance();
    // Compared relatively, since other tests may already have raised the counter. A failed load
    // must leave it alone.
    auto gen = fonts.generation();
    EXPECT_TRUE(fonts.addFontFile("/nonexistent/font.ttf").empty());
    EXPECT_EQ(fonts.generation(), gen);
    auto families = fonts.addFontFile("/usr/share/fonts/opentype/comic-neue/ComicNeue-Bold.otf");
    EXPECT_EQ(families, std::vector<std::string>{"Comic Neue"});
    EXPECT_GT(fonts.generation(), gen);
    EXPECT_NE(fonts.pangoContext(), nullptr);
    EXPECT_TRUE(fonts.hasFont("Comic Neue"));
}

}  // namespace
