/*
 * Checks the text helpers: trimming, prefix tests, title sort keys, accent folding on UTF-8, the
 * choice of a device font by role, and the factories for text fields. The string tests are plain
 * tables. The font tests change state that outlives a call, namely the list of available fonts and
 * the font library, so they have to undo it for the tests that follow.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "runtime/text/FontLibrary.h"
#include "runtime/text/TextField.h"
#include "story/utils/TextUtil.h"
#include "support/AttachedSince.h"

using story::TextUtil;

namespace {

// A no-break space is the two bytes C2 A0 in UTF-8 and has to be removed as a pair. Dropping
// single bytes could cut a letter in half.
TEST(TextUtil, Trim) {
    struct Case {
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        {" \t\r\n a b \n\t ", "a b"}, {"   ", ""},  {"", ""}, {"x", "x"},
        {"\xC2\xA0word\xC2\xA0", "word"},  // no-break spaces
        {"caf\xC3\xA9 ", "caf\xC3\xA9"},   // a letter ending in 0xA9 is not white space
    };
    for (const auto& c : cases) EXPECT_EQ(TextUtil::trim(c.text), c.expected) << c.text;
}

// Case is ignored unless the third argument is true. An empty prefix matches, and a prefix longer
// than the text does not.
TEST(TextUtil, Starts) {
    EXPECT_TRUE(TextUtil::starts("Hello", "he"));
    EXPECT_FALSE(TextUtil::starts("Hello", "he", true));
    EXPECT_TRUE(TextUtil::starts("Hello", "He", true));
    EXPECT_FALSE(TextUtil::starts("He", "Hello"));
    EXPECT_TRUE(TextUtil::starts("anything", ""));
}

// One leading article is removed, in whatever case, if a space follows it. "A An Apple" therefore
// keeps its second article, "Theater" is untouched, and "A" alone stays. The title is not trimmed
// first, so " The Cat" keeps both its space and its article.
TEST(TextUtil, TitleSortKeys) {
    struct Case {
        const char* title;
        const char* key;
    };
    const Case cases[] = {
        {"The Cat", "Cat"},          {"THE CAT", "CAT"},     {"Theater", "Theater"},   {"Lassie", "Lassie"},
        {"Las Aventuras", "Aventuras"}, {"Una Casa", "Casa"}, {"A An Apple", "An Apple"}, {" The Cat", " The Cat"},
        {"An Owl", "Owl"},           {"Les Amis", "Amis"},   {"Une Fille", "Fille"},   {"El Gato", "Gato"},
        {"Los Lobos", "Lobos"},      {"Le Chat", "Chat"},    {"Un Oso", "Oso"},        {"La Luna", "Luna"},
        {"A", "A"},                  {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(TextUtil::getTitleSortString(c.title), c.key) << c.title;
}

TEST(TextUtil, AccentFoldingOnUtf8) {
    struct Case {
        const char* text;
        const char* replacement;
        const char* expected;
    };
    // The literals are split before "b" because a hex escape takes in as many hex digits as
    // follow, and b is one of them.
    const Case cases[] = {
        {"Caf\xC3\xA9", "", "Cafe"},
        {"na\xC3\xAFve", "", "naive"},
        {"\xC3\x98re", "", "0re"},
        {"\xC3\x86sop \xC3\x9F \xC3\xB0 \xC3\xBE \xC3\xBF", "", "Asop B e b y"},
        {"a\xC2\xA9" "b", "", "ab"},
        {"a\xC2\xA9" "b", "?", "a?b"},
        {"a\xC4\x80" "b", "?", "ab"},  // above U+00FF: always dropped
    };
    for (const auto& c : cases) EXPECT_EQ(TextUtil::removeAsciiAccents(c.text, c.replacement), c.expected) << c.text;
}

// Each role has its own order of preference. With both Arial faces present, narration and UI take
// the rounded one and body text takes plain Arial. An unknown role such as "HEADLINE" gets the
// fallback even though Roboto and Arial are there.
TEST(TextUtil, DeviceFontByRole) {
    const std::set<std::string> robotoArial{"Roboto", "Arial"};
    const std::set<std::string> none{"Comic Neue"};
    const std::set<std::string> rounded{"Arial Rounded MT", "Arial"};
    struct Case {
        const std::set<std::string>* fonts;
        const char* role;
        const char* expected;
    };
    const Case cases[] = {
        {&robotoArial, TextUtil::BODY_FONT, "Roboto"},
        {&none, TextUtil::BODY_FONT, TextUtil::FALLBACK_FONT},
        {&robotoArial, "HEADLINE", TextUtil::FALLBACK_FONT},
        {&rounded, TextUtil::UI_FONT, "Arial Rounded MT"},
        {&rounded, TextUtil::NARRATION_FONT, "Arial Rounded MT"},
        {&rounded, TextUtil::BODY_FONT, "Arial"},
        // Without the rounded fonts the package's rounded face, before the plain fallback.
        {&none, TextUtil::NARRATION_FONT, "Comic Neue"},
        {&none, TextUtil::UI_FONT, "Comic Neue"},
    };
    for (const auto& c : cases) {
        TextUtil::setAvailableFontsForTesting(c.fonts);
        EXPECT_EQ(TextUtil::getAvailableDeviceFontByType(c.role), c.expected) << c.role;
    }
    // Null ends the override, so the font sets of this test do not decide the results of later
    // ones.
    TextUtil::setAvailableFontsForTesting(nullptr);
}

TEST(TextUtil, AFontALibraryCarriesCountsOnceTheLibraryIsIn) {
    testsupport::AttachedSince made;
    // Asking before the registration matters: if this first answer were remembered, the second
    // query would miss the newly registered font.
    const std::string before = TextUtil::getAvailableDeviceFontByType(TextUtil::NARRATION_FONT);
    // ASSERT stops here on a machine that has the font, since the last check would then pass
    // without the library having any part in it.
    ASSERT_NE(before, "Arial Rounded MT Bold") << "the machine has the font itself";
    runtime::FontLibrary::getInstance().registerEmbeddedFont("Arial Rounded MT Bold", "Comic Neue", 700);
    EXPECT_EQ(TextUtil::getAvailableDeviceFontByType(TextUtil::NARRATION_FONT), "Arial Rounded MT Bold");
}

// A field made without a width grows with its text and stays on one line. The one given 300 keeps
// exactly that width and adds lines instead.
TEST(TextUtil, FieldFactories) {
    testsupport::AttachedSince made;
    auto narrow = TextUtil::createTextField(0xFFFFFF, TextUtil::BODY_FONT, 14);
    narrow->setText("a few words that make a longer line of text");
    auto wrapped = TextUtil::createTextField(0x000000, TextUtil::BODY_FONT, 14, false, 0, true, 300);
    wrapped->setText("a few words that make a longer line of text, long enough to wrap at three hundred");
    EXPECT_GT(narrow->width(), 200);
    EXPECT_EQ(narrow->numLines(), 1);
    EXPECT_DOUBLE_EQ(wrapped->width(), 300);
    EXPECT_GT(wrapped->numLines(), 1);
    EXPECT_FALSE(wrapped->selectable());
    EXPECT_EQ(wrapped->defaultTextFormat().size, 14);
    EXPECT_EQ(wrapped->defaultTextFormat().color, 0x000000u);

    // Centred fields let the mouse through, so they do not take clicks meant for what lies
    // beneath.
    auto centred = TextUtil::createCenteredTextField(0x112233, 200);
    EXPECT_EQ(centred->defaultTextFormat().align, runtime::TextFormatAlign::Center);
    EXPECT_FALSE(centred->mouseEnabled());
    EXPECT_EQ(centred->autoSize(), runtime::TextFieldAutoSize::Center);

    // The background colour comes second and the border colour third, then width and height.
    // Unlike the wrapped field above, this one is selectable, and it uses device fonts rather than
    // embedded ones.
    auto boxed = TextUtil::createTextFieldWithBackground(0x000000, 0xFFEEDD, 0x334455, 120, 30);
    EXPECT_TRUE(boxed->background());
    EXPECT_EQ(boxed->backgroundColor(), 0xFFEEDDu);
    EXPECT_TRUE(boxed->border());
    EXPECT_EQ(boxed->borderColor(), 0x334455u);
    EXPECT_DOUBLE_EQ(boxed->width(), 120);
    EXPECT_DOUBLE_EQ(boxed->height(), 30);
    EXPECT_TRUE(boxed->selectable());
    EXPECT_FALSE(boxed->embedFonts());
}

}  // namespace
