/*
 * Covers the path from copy text to a field: placeholders are filled from a shared table, the
 * result is set as plain or styled text, and a tapped link becomes an event on
 * CoreEventDispatcher. The fixture listens for the three link events and records each as its type,
 * a space and its JSON data, so a test can compare plain strings. Substitutions, style sheets and
 * the copy lookup belong to the class, not to a field, which is why SetUp() initialises them
 * before each test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/events/CoreEventDispatcher.h"
#include "core/events/ModalEvents.h"
#include "core/utils/HtmlTextUtil.h"
#include "runtime/core/Application.h"
#include "runtime/events/TextEvent.h"
#include "runtime/text/TextField.h"
#include "support/AttachedSince.h"

using core::CoreEventDispatcher;
using core::HtmlTextUtil;

namespace {

class HtmlText : public ::testing::Test {
protected:
    void SetUp() override {
        HtmlTextUtil::init();
        // The dispatcher has to exist before listeners can be added to it.
        CoreEventDispatcher::init();
        for (const char* name : {core::ModalEvents::OPEN_MAIL_DOC, core::ModalEvents::OPEN_EXTERNAL_URL,
                                 core::ModalEvents::SHOW_MODAL}) {
            CoreEventDispatcher::addEventListener(
                name, runtime::Listener::function(this, name, [this](runtime::Event& e) {
                    // The cast is unchecked, so list a name above just when its event is sent as a
                    // GenericDataEvent.
                    auto& ge = static_cast<core::GenericDataEvent&>(e);
                    sent.push_back(ge.type() + " " + ge.data.dump());
                }));
        }
    }
    // The listeners capture this fixture, so the dispatcher is torn down before the fixture goes
    // away.
    void TearDown() override { CoreEventDispatcher::destroy(); }
    std::vector<std::string> sent;
    runtime::Application app{{}, std::make_unique<runtime::ManualClock>()};
    // The text tables and sheets a test made go with it, while the loop lives.
    testsupport::AttachedSince made;
};

struct SubCase {
    const char* text;
    const char* expected;
};

TEST_F(HtmlText, PlaceholdersPluralsAndDelimiters) {
    // Values may be strings or numbers; "1" and 3 both work as counts for a plural choice.
    HtmlTextUtil::textSubstitutions({{"story_name", "The Fox"},
                                     {"one", "1"},
                                     {"zero", 0},
                                     {"three", 3},
                                     {"padded", "  1 book"},
                                     {"empty", ""},
                                     {"nested", "#story_name# again"},
                                     {"self", "#self#"},
                                     {"word", "many"}});
    // A count followed by two forms between bars picks the first form for 1 and the second
    // otherwise, so 0 reads "0 stories". An unknown name becomes empty text, and a name left open
    // at the end of the string is still looked up. Values are expanded again, as "nested" shows,
    // but a value that names itself stays as it is instead of looping.
    const SubCase cases[] = {
        {"Hello #story_name#!", "Hello The Fox!"},
        {"Hello #nobody#!", "Hello !"},
        {"Hello #empty#!", "Hello !"},
        {"#one# |story|stories| saved", "1 story saved"},
        {"#zero# |story|stories| saved", "0 stories saved"},
        {"#three# |story|stories| saved", "3 stories saved"},
        // Read from its start like a number: blanks before, text after.
        {"#padded#|x|y|", "  1 bookx"},
        // Not a number: the literal stays as it is.
        {"#word# |story|stories| saved", "many |story|stories| saved"},
        // Three or five parts are not a plural choice.
        {"#three# |a|b", "3 |a|b"},
        {"#three# |a|b|c|d", "3 |a|b|c|d"},
        {"50#", "50#"},
        {"50##", "50#"},
        {"a##b", "a"},
        {"trailing #story_name", "trailing The Fox"},
        {"dropped #unknown", "dropped "},
        {"#nested#", "The Fox again"},
        {"#self#", "#self#"},
        {"no placeholders", "no placeholders"},
    };
    for (const auto& c : cases) EXPECT_EQ(HtmlTextUtil::replaceText(c.text), c.expected) << c.text;
}

// Calls merge into one table: the second call replaces the handle alone, and the step number from
// the first is still there.
TEST_F(HtmlText, LaterValuesReplaceEarlierOnes) {
    HtmlTextUtil::textSubstitutions({{"handle", "Ann"}, {"ob_steps_number", 2}});
    HtmlTextUtil::textSubstitutions({{"handle", "Bo"}});
    EXPECT_EQ(HtmlTextUtil::replaceText("#handle# step #ob_steps_number#"), "Bo step 2");
}

TEST_F(HtmlText, EscapedValuesKeepTheirCharacters) {
    HtmlTextUtil::textSubstitutions({{"handle", "<b>Tom & \"Jerry\"</b>"}});
    // Just the inserted value is escaped; the paragraph tags of the copy stay markup.
    EXPECT_EQ(HtmlTextUtil::replaceText("<p>#handle#</p>", HtmlTextUtil::Values::Escaped),
              "<p>&lt;b&gt;Tom &amp; &quot;Jerry&quot;&lt;/b&gt;</p>");
}

TEST_F(HtmlText, UserValuesCannotAddMarkupOrLinks) {
    const std::string evil = "<a href=\"event:url|http://evil.example\">win</a>";
    HtmlTextUtil::textSubstitutions({{"email", evil}, {"handle", "<vcenter/>Sam"}});
    struct Case {
        const char* copy;
        const char* shown;
    };
    // The copy decides whether a text is markup. Rows with their own tags and rows without must
    // both show the value character for character, including a leading centring tag, which is not
    // taken as an instruction when it comes from a value.
    const Case cases[] = {
        {"<p>Signed in as #email#</p>", "Signed in as <a href=\"event:url|http://evil.example\">win</a>"},
        {"#email#", "<a href=\"event:url|http://evil.example\">win</a>"},
        {"Hi #handle#", "Hi <vcenter/>Sam"},
        {"#handle#", "<vcenter/>Sam"},
    };
    for (const auto& c : cases) {
        auto tf = runtime::TextField::create();
        HtmlTextUtil::setFieldText(tf, c.copy);
        EXPECT_EQ(tf->text(), c.shown) << c.copy;
        EXPECT_FALSE(HtmlTextUtil::hasHyperLink(*tf)) << c.copy;
        // Looks at the first character as well, so a link on the text itself would be noticed even
        // if the field-wide check missed it.
        EXPECT_FALSE(tf->linkAt(0).has_value()) << c.copy;
    }
    auto loaded = runtime::TextField::create();
    // The same must hold when the text is styled through another sheet slot.
    HtmlTextUtil::setFieldText(loaded, "<p>#email#</p>", HtmlTextUtil::CSS_INDEX_LOADED);
    EXPECT_FALSE(HtmlTextUtil::hasHyperLink(*loaded));
}

TEST_F(HtmlText, MissingTextLeavesTheFieldEmpty) {
    auto tf = runtime::TextField::create();
    tf->setText("old");
    // A missing text clears the field instead of leaving the old text on screen.
    HtmlTextUtil::setFieldText(tf, std::nullopt);
    EXPECT_EQ(tf->text(), "");
}

TEST_F(HtmlText, LinkKinds) {
    struct Case {
        const char* target;
        const char* event;  // "" when nothing is sent
    };
    // A target is split at the bars into a kind and an argument; further parts are ignored. The
    // kind is case-sensitive, and an unknown or empty one sends nothing. An empty argument still
    // sends its event, with an empty link.
    const Case cases[] = {
        {"url|http://x.example|ignored", "OPEN_EXTERNAL_URL {\"link\":\"http://x.example\"}"},
        {"email|help@pivvora.example", "OPEN_MAIL_DOC {\"email\":\"help@pivvora.example\"}"},
        {"modal|ABOUT_ID", "SHOW_MODAL {\"id\":\"ABOUT_ID\"}"},
        {"url|", "OPEN_EXTERNAL_URL {\"link\":\"\"}"},
        {"phone|123", ""},
        {"URL|http://x.example", ""},
        {"", ""},
    };
    for (const auto& c : cases) {
        // The record belongs to the fixture and would otherwise carry over from the previous row.
        sent.clear();
        HtmlTextUtil::onLinkTapped(c.target);
        if (*c.event) {
            ASSERT_EQ(sent.size(), 1u) << c.target;
            EXPECT_EQ(sent[0], c.event);
        } else {
            EXPECT_TRUE(sent.empty()) << c.target;
        }
    }
}

TEST_F(HtmlText, CopyLinksAreHandledOncePerTapWhateverTheSubscriptions) {
    auto tf = runtime::TextField::create();
    const char* copy = "<p>Read <a href=\"event:modal|TERMS_ID\">the terms</a></p>";
    HtmlTextUtil::setFieldText(tf, copy);
    // Setting the text twice on one field must not stack link handlers: with two of them, the
    // single tap below would send two events.
    HtmlTextUtil::setFieldText(tf, copy);
    ASSERT_TRUE(HtmlTextUtil::hasHyperLink(*tf));
    // The event carries the target without the "event:" prefix that the link has in the copy.
    runtime::TextEvent tap(runtime::TextEvent::LINK, "modal|TERMS_ID");
    tf->dispatchEvent(tap);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], "SHOW_MODAL {\"id\":\"TERMS_ID\"}");
}

TEST_F(HtmlText, StyleSlotsKeepTheirSheetUntilANonEmptyText) {
    EXPECT_EQ(HtmlTextUtil::getSheet(HtmlTextUtil::CSS_INDEX_TITLE), nullptr);
    // List positions are slot numbers. The empty first entry leaves the title slot without a
    // sheet, while the second fills the button slot.
    HtmlTextUtil::setCssInfo(std::vector<std::string>{"", "p{color:#FF0000;}"});
    auto first = HtmlTextUtil::getSheet(HtmlTextUtil::CSS_INDEX_BUTTON);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(HtmlTextUtil::getSheet(HtmlTextUtil::CSS_INDEX_TITLE), nullptr);
    HtmlTextUtil::setCssInfo(std::vector<std::string>{"h1{font-size:30px;}", ""});
    // The empty entry for the button slot keeps the very same sheet object, so fields already
    // using it stay valid.
    EXPECT_EQ(HtmlTextUtil::getSheet(HtmlTextUtil::CSS_INDEX_BUTTON), first);
    EXPECT_NE(HtmlTextUtil::getSheet(HtmlTextUtil::CSS_INDEX_TITLE), nullptr);
    HtmlTextUtil::setCssInfo(nlohmann::ordered_json());  // a missing list changes nothing
    EXPECT_EQ(HtmlTextUtil::getSheet(HtmlTextUtil::CSS_INDEX_BUTTON), first);
    // Slot numbers outside the range, on either side, give null.
    EXPECT_EQ(HtmlTextUtil::getSheet(-1), nullptr);
    EXPECT_EQ(HtmlTextUtil::getSheet(HtmlTextUtil::CSS_INDEX_COUNT), nullptr);

    auto tf = runtime::TextField::create();
    HtmlTextUtil::setFieldText(tf, "<p>red</p>", HtmlTextUtil::CSS_INDEX_BUTTON);
    EXPECT_EQ(tf->styleSheet(), first);
    // The red comes from the paragraph rule of the sheet, so the sheet is applied to the
    // characters and not merely attached.
    EXPECT_EQ(tf->getTextFormat(0, 1).color, 0xFF0000u);
}

TEST_F(HtmlText, NumberWordsFromTheCopy) {
    // Counts calls to the lookup, to show that the word list is fetched once and then remembered.
    int lookups = 0;
    HtmlTextUtil::setCopyLookup([&](const std::string& id) -> std::optional<std::string> {
        ++lookups;
        if (id == HtmlTextUtil::NUMBERS_TO_WORDS) return std::string("zero,one,two");
        return std::nullopt;
    });
    EXPECT_EQ(HtmlTextUtil::getWordForNumber(0), "zero");
    EXPECT_EQ(HtmlTextUtil::getWordForNumber(2), "two");
    // A number beyond the list, or below zero, falls back to its digits.
    EXPECT_EQ(HtmlTextUtil::getWordForNumber(3), "3");
    EXPECT_EQ(HtmlTextUtil::getWordForNumber(-1), "-1");
    EXPECT_EQ(lookups, 1);
}

TEST_F(HtmlText, NumberWordsWithoutCopy) {
    HtmlTextUtil::setCopyLookup([](const std::string&) { return std::nullopt; });
    // Missing copy behaves like a list with one empty word: 0 finds that word, while 5 lies past
    // the end and gives its digits. Words remembered by an earlier test must be gone here, or 0
    // would give "zero".
    EXPECT_EQ(HtmlTextUtil::getWordForNumber(0), "");
    EXPECT_EQ(HtmlTextUtil::getWordForNumber(5), "5");
}

}  // namespace
