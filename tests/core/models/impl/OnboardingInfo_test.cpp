/*
 * Turns an onboarding configuration into dialog rows and a screen sequence, and checks which
 * configuration is used in the first place. getOnboardingInfo picks between the cached
 * configurations and the A/B test's data, depending on whether the user is signed in. setData then
 * writes rows into the table it is given and returns the sequence of feature screens. The last
 * test runs the whole path through the copy store, which repeats this work at its rebuild. Cache,
 * copy store and A/B data are static and are reset around the tests.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/models/data/abtest/OnboardingTest.h"
#include "core/models/enum/ModalIds.h"
#include "core/models/impl/ModalAndCopyDTO.h"
#include "core/models/impl/OnboardingInfo.h"
#include "core/models/services/CacheDataService.h"
#include "core/models/services/enum/Methods.h"
#include "support/AttachedSince.h"
#include "support/FakeRoles.h"

using Json = nlohmann::ordered_json;
using core::ModalAndCopyDTO;
using core::ModalIds;
using core::OnboardingInfo;

namespace {

// The using-declaration lets the fixture call addToDataCache from outside the cache class.
class CacheAccess : public core::CacheDataService {
public:
    using CacheDataService::addToDataCache;
};

// Holds the sections a complete configuration needs, and empty objects are enough for that. The
// choice test erases "signup_screen" from one to make it incomplete.
Json config(const std::string& name, Json screens = Json::array()) {
    return {{"name", name},
            {"onboarding_screens", std::move(screens)},
            {"home_or_school_screen", {{"primary_copyline", "Where?"}}},
            {"signup_screen", Json::object()},
            {"congrats_screen", Json::object()}};
}

// A welcome value of "1" asks for the greeting layout, which places the body text differently and
// shows no image.
Json feature(const std::string& tracking, const std::string& title, const std::string& welcome = "0") {
    return {{"tracking_id", tracking}, {"primary_copyline", title}, {"secondary_copyline", "Body"},
            {"onboarding_screen_image", "http://x/i.png"}, {"welcome_layout", welcome}, {"floater_buttons", "all"}};
}

class Onboarding : public ::testing::Test {
protected:
    // The text tables the copy store made go with the test.
    testsupport::AttachedSince made;
    // The A/B data is a static pointer, so it is cleared here along with the stores; left set, it
    // would win over the default configuration in a later test.
    void SetUp() override {
        core::CacheDataService::destroyStatic();
        core::CacheDataService::classInit();
        ModalAndCopyDTO::clear();
        core::OnboardingTest::DATA_FROM_SERVICE = nullptr;
    }
    void TearDown() override {
        core::CacheDataService::destroyStatic();
        ModalAndCopyDTO::clear();
        core::OnboardingTest::DATA_FROM_SERVICE = nullptr;
    }
    // An empty alias stores the default configuration, the one for users who are not signed in.
    static void cache(const std::string& alias, const Json& value) {
        CacheAccess::addToDataCache({{core::CacheDataService::cacheKey(core::Methods::GET_ONBOARDING_CONFIG, alias), value}});
    }
    static void cacheCopy(const Json& content) {
        const std::string key =
            core::CacheDataService::cacheKey(core::Methods::GET_GENERIC_CONTENT, core::CacheDataService::TEXT_INFO_SLUG);
        CacheAccess::addToDataCache({{key, {{"content", content.dump()}}}});
    }
    // The smallest table setData can work on here: an empty shared footer and the named groups
    // that footers are put together from. It has no sign-up templates, so the tests that need them
    // add their own.
    static Json table() {
        Json t = Json::object();
        t[ModalIds::BUTTON_FLOATER_GROUP] = {{"info", {{"vpos", 838}}}, {"buttons", Json::array()}};
        t[ModalIds::BUTTON_FLOATER_GROUPS] = {{"signIn", Json::array({{{"id", "SIGN_OUT_BTTN_ID"}}})},
                                              {"aboutHelpEtc", Json::array({{{"id", "TERMS_ID"}}, {{"id", "HELP_ID"}}})},
                                              {"tutorial", Json::array({{{"id", "TUTORIAL_BTTN_ID"}}})}};
        return t;
    }
    // Element 9 of a row is its footer. The row needs at least ten elements, as a lookup in a
    // const list is not checked; a footer that is no object gives an empty result.
    static std::vector<std::string> footerIds(const Json& row) {
        std::vector<std::string> ids;
        if (!row[9].is_object()) return ids;
        for (const auto& b : row[9]["buttons"]) ids.push_back(b["id"].get<std::string>());
        return ids;
    }
};

// Which configuration applies: signed in, A/B test complete or not, what is cached.
TEST_F(Onboarding, TheChoiceOfConfiguration) {
    struct Case {
        const char* what;
        bool signedIn;
        bool testComplete;
        bool testIncomplete;
        bool aliasCached;
        bool defaultCached;
        const char* expected;  // "" for none
    } cases[] = {
        {"signed in takes the alias one", true, true, false, true, true, "alias"},
        {"signed in without the alias cached gets none", true, true, false, false, true, ""},
        {"a complete test wins over the default", false, true, false, true, true, "test"},
        {"an incomplete test falls back to the default", false, false, true, true, true, "default"},
        {"no test takes the default", false, false, false, true, true, "default"},
        {"nothing cached gives none", false, false, false, true, false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The framework calls SetUp once for the whole test, so it is called again here to keep
        // one case's cache and A/B data out of the next.
        SetUp();
        testsupport::FakeUser user;
        user.signedIn = c.signedIn;
        // Declared after the user it points to, so the scope ends before that user does.
        core::FakeRolesScope scope(core::Roles{.user = &user});
        if (c.aliasCached) cache(core::CacheDataService::ONBOARDING_ALIAS_QVT, config("alias"));
        if (c.defaultCached) cache("", config("default"));
        if (c.testComplete) core::OnboardingTest::DATA_FROM_SERVICE = std::make_shared<Json>(config("test"));
        if (c.testIncomplete) {
            Json partial = config("test");
            // One missing section is enough to make the test's data unusable.
            partial.erase("signup_screen");
            core::OnboardingTest::DATA_FROM_SERVICE = std::make_shared<Json>(partial);
        }
        auto chosen = OnboardingInfo::getOnboardingInfo();
        if (std::string(c.expected).empty()) {
            EXPECT_FALSE(chosen.has_value());
        } else {
            // A failed ASSERT leaves the test body, so the remaining cases would not run; without
            // it the next line would read an empty optional.
            ASSERT_TRUE(chosen.has_value());
            EXPECT_EQ((*chosen)["name"], c.expected);
        }
    }
}

TEST(OnboardingText, Wrapping) {
    // The first tag in the list ends up outermost.
    EXPECT_EQ(OnboardingInfo::wrap("Hi", {"b3", "bold"}), "<b3><bold>Hi</bold></b3>");
    EXPECT_EQ(OnboardingInfo::wrap("", {"p"}), "<p></p>");
    // Text that brings its own markup is passed through and not wrapped a second time.
    EXPECT_EQ(OnboardingInfo::wrap("<i>own</i>", {"p"}), "<i>own</i>");
    // A leading ">" is kept outside the tags, and the spaces around the label are trimmed: "  > Go
    // on " becomes ">" followed by the wrapped "Go on".
    EXPECT_EQ(OnboardingInfo::wrapButton("  > Go on ", {"b3", "bold"}), "><b3><bold>Go on</bold></b3>");
    EXPECT_EQ(OnboardingInfo::wrapButton(" Home ", {"b3"}), "<b3>Home</b3>");
    EXPECT_EQ(OnboardingInfo::wrapButton("<u>x</u>", {"b3"}), "<u>x</u>");
}

TEST_F(Onboarding, FeatureScreensMakeRowsAndTheSequence) {
    Json t = table();
    // Four screens for four situations: the greeting layout, a screen without a tracking id, and
    // two that share one id.
    Json c = config("c", Json::array({feature("WELCOME_ID", "Welcome", "1"), feature("", "Second"),
                                      feature("SAME", "First same"), feature("SAME", "Later same")}));
    c["onboarding_screens_disable_close"] = 1;
    auto sequence = OnboardingInfo::setData(t, c);
    ASSERT_EQ(sequence.size(), 4u);
    std::vector<std::string> ids;
    for (auto& item : sequence) ids.push_back(item->getId());
    // Ids get the prefix "OB_". The screen without a tracking id is named after its position
    // counted from zero, hence the 1 for the second. Screens with the same id both stay in the
    // sequence.
    EXPECT_EQ(ids, (std::vector<std::string>{"OB_WELCOME_ID", "OB_OB_INFO_1_ID", "OB_SAME", "OB_SAME"}));

    const Json& welcome = t["OB_WELCOME_ID"];
    EXPECT_EQ(welcome[1], ModalIds::LABEL_ob_loaded);
    EXPECT_EQ(welcome[2], "<tagline>Welcome</tagline>");
    EXPECT_EQ(welcome[5][0]["id"], ModalIds::OB_NEXT_BTTN_ID);
    // In the greeting layout the body becomes the text of the next button; in the ordinary layout
    // below it goes into the list of texts.
    EXPECT_EQ(welcome[5][0]["text"], "<h5>Body</h5>");
    EXPECT_TRUE(welcome[7].is_null());
    EXPECT_EQ(welcome[13], true);
    // "all" in a feature screen's record still gives the sign-in group only,
    // with the tutorial that every greeting screen offers.
    EXPECT_EQ(footerIds(welcome), (std::vector<std::string>{"SIGN_OUT_BTTN_ID", "TUTORIAL_BTTN_ID"}));
    EXPECT_EQ(footerIds(t["OB_OB_INFO_1_ID"]), footerIds(welcome));
    // Footers are built per row. Had the buttons been added to the shared group, they would show
    // up in other dialogs too.
    EXPECT_EQ(t[ModalIds::BUTTON_FLOATER_GROUP]["buttons"].size(), 0u);

    const Json& second = t["OB_OB_INFO_1_ID"];
    EXPECT_EQ(second[1], ModalIds::LABEL_ob_feature);
    EXPECT_EQ(second[3], Json::array({"<p>Body</p>"}));
    EXPECT_EQ(second[7]["clss"], "ImageAnimLoader");
    EXPECT_EQ(second[7]["images"], Json::array({"http://x/i.png"}));
    // Both "SAME" screens write to one row, and the later one wins.
    EXPECT_EQ(t["OB_SAME"][2], "<p>Later same</p>");
}

TEST_F(Onboarding, AccountCompletionRows) {
    Json t = table();
    // Two buttons in the template, so that the place where the opt-out toggle goes in can be seen.
    t[ModalIds::OB_COMPLETE_TEMPLATE_ID] = Json::array({0, "ob_sign_up", nullptr, Json::array({"old"}), Json::array(),
                                                        Json::array({{{"id", "OK_BTTN_ID"}}, {{"id", "FB"}}})});
    // The school template has neither texts nor buttons.
    t[ModalIds::OB_COMPLETE_ED_TEMPLATE_ID] = Json::array({0, "ob_ed_sign_up", nullptr, nullptr, nullptr, nullptr});
    Json c = config("c");
    c["home_or_school_screen"] = {{"primary_copyline", "Where?"}, {"home_button_copy", " > Home "},
                                  {"school_button_copy", " School "}, {"school_button_color", "00FF00"},
                                  {"home_image", "h.png"}, {"school_image", "s.png"}, {"background_color", "ABCDEF"}};
    c["signup_screen"] = {{"steps_copy_complete_account", "Make it"}, {"opt_out_from_newsletter_copy", "No news"}};
    c["congrats_screen"] = {{"primary_copy_subscribe_post_trial", "Done"}, {"floater_buttons", "all"}};
    OnboardingInfo::setData(t, c);

    const Json& choice = t[ModalIds::OB_HOME_OR_SCHOOL_COMPLETE_ID];
    EXPECT_EQ(choice[1], ModalIds::LABEL_ob_2_image_choice);
    // The home label is trimmed and its ">" moved in front of the tags, while the school label on
    // the next line keeps its spaces: only the first is treated as a button text with a marker.
    EXPECT_EQ(choice[5][0]["text"], "><b3><bold>Home</bold></b3>");
    EXPECT_EQ(choice[5][1]["text"], "<b3><bold> School </bold></b3>");
    EXPECT_EQ(choice[5][1]["bg_color"], "00FF00");
    // The second id is the value of OB_SCHOOL_ID, which is spelled differently from its name.
    EXPECT_EQ(choice[7]["buttonIds"], Json::array({"OB_HOME_ID", "OB_SCHOOL_TRIAL_ID"}));
    EXPECT_EQ(choice[8], "ABCDEF");
    // With no "floater_buttons" in the section, the footer holds just the "aboutHelpEtc" group.
    EXPECT_EQ(footerIds(choice), (std::vector<std::string>{"TERMS_ID", "HELP_ID"}));

    const Json& congrats = t[ModalIds::OB_CONGRATS_COMPLETE_ID];
    EXPECT_EQ(congrats[2], "<p>Done</p>");
    EXPECT_EQ(congrats[5][0]["id"], ModalIds::OK_BTTN_ID);
    EXPECT_EQ(congrats[12], false);
    // Here "all" does give the three groups, in the order sign-in, tutorial, about; in a feature
    // screen the same word leaves the last one out.
    EXPECT_EQ(footerIds(congrats),
              (std::vector<std::string>{"SIGN_OUT_BTTN_ID", "TUTORIAL_BTTN_ID", "TERMS_ID", "HELP_ID"}));

    const Json& home = t[ModalIds::OB_SIGNUP_COMPLETE_ID];
    // An opt-out text switches the row to a frame that has room for the toggle.
    EXPECT_EQ(home[1], ModalIds::LABEL_ob_sign_up_optout);
    EXPECT_EQ(home[3][0], "<h3>Make it</h3>");
    // The toggle goes in between the template's two buttons, so it has index 1 and the total
    // becomes three.
    ASSERT_EQ(home[5].size(), 3u);
    EXPECT_EQ(home[5][1]["id"], ModalIds::OPTOUT_BTTN_ID);
    EXPECT_EQ(home[5][1]["text"], "<i2>No news</i2>");
    const Json& school = t[ModalIds::OB_SIGNUP_ED_COMPLETE_ID];
    EXPECT_EQ(school[1], ModalIds::LABEL_ob_ed_sign_up_optout);
    EXPECT_EQ(school[3][0], "<h4>Make it</h4>");
    // The template has null in place of a button list, so a list is made that holds the toggle
    // alone.
    ASSERT_EQ(school[5].size(), 1u);
    EXPECT_EQ(school[5][0]["id"], ModalIds::OPTOUT_BTTN_ID);
    // The template itself is untouched.
    EXPECT_EQ(t[ModalIds::OB_COMPLETE_TEMPLATE_ID][3][0], "old");
}

TEST_F(Onboarding, MissingSectionsAndNoToggleKeepTheTemplateFrame) {
    Json t = table();
    t[ModalIds::OB_COMPLETE_TEMPLATE_ID] = Json::array({0, "ob_sign_up", nullptr, Json::array(), Json::array(), Json::array()});
    // The screens are a string and not a list, which gives an empty sequence. The opt-out text is
    // only spaces and counts as absent, so the template's frame stays and no toggle is added.
    Json c{{"onboarding_screens", "not a list"}, {"signup_screen", {{"opt_out_from_newsletter_copy", "   "}}}};
    EXPECT_TRUE(OnboardingInfo::setData(t, c).empty());
    EXPECT_EQ(t[ModalIds::OB_SIGNUP_COMPLETE_ID][1], "ob_sign_up");
    EXPECT_EQ(t[ModalIds::OB_SIGNUP_COMPLETE_ID][5].size(), 0u);
    // The section is missing altogether, yet the row is made, with an empty text wrapped as its
    // title.
    EXPECT_EQ(t[ModalIds::OB_HOME_OR_SCHOOL_COMPLETE_ID][2], "<p></p>");
}

// The copy store adds the rows at its rebuild and hands the sequence to start-up through the role.
TEST_F(Onboarding, TheCopyStoreRebuildsWithTheConfiguration) {
    // No user is set, so the default configuration under the empty alias is the one that applies.
    core::FakeRolesScope anonymous(core::Roles{});
    cacheCopy({{"MISC_NONMODAL_TEXT", {{"BUTTON_TEXT_OK", "OK"}}}});
    EXPECT_TRUE(ModalAndCopyDTO::getModalData(ModalIds::OK_BTTN_ID).has_value());
    // The table has been built from the copy alone at this point, so the two screens found later
    // must come from a further rebuild.
    EXPECT_TRUE(ModalAndCopyDTO::onboadingModalIdSequence().empty());
    cache("", config("c", Json::array({feature("A", "One"), feature("B", "Two")})));
    // Start-up asks before any dialog has looked its row up since the configuration came.
    core::OnboardingSequenceSource::instance();
    ASSERT_NE(core::roles().onboarding, nullptr);
    // Asking for the sequence has to bring the table up to date by itself, as no getModalData call
    // came after the configuration was cached.
    EXPECT_EQ(core::roles().onboarding->onboardingSequence().size(), 2u);
    auto row = ModalAndCopyDTO::getModalData("OB_B");
    ASSERT_TRUE(row.has_value());
    EXPECT_EQ(row->raw()[2], "<p>Two</p>");
    // The welcome step's store drops the rows; the next lookup brings them back.
    ModalAndCopyDTO::setModalInfo({{"MISC_NONMODAL_TEXT", Json::object()}});
    EXPECT_EQ(ModalAndCopyDTO::getModalData("OB_A")->raw()[2], "<p>One</p>");
}

}  // namespace
