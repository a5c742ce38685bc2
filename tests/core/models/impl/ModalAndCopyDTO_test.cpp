/*
 * Stores copy from the service over the built-in table of dialogs and checks the rows, buttons,
 * texts and style sheets that come out. The copy arrives in two ways: handed straight to
 * setModalInfo, or left in the data cache, from which the next lookup rebuilds the table. Both the
 * cache and the copy store are static, so the fixture empties them around its tests. Rows are
 * lists read by position: 0 type, 1 frame label, 2 title, 3 texts, 5 buttons.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/models/enum/ModalIds.h"
#include "core/models/impl/ModalAndCopyDTO.h"
#include "core/models/impl/ModalsInfo.h"
#include "core/models/services/CacheDataService.h"
#include "core/models/services/enum/Methods.h"
#include "core/utils/HtmlTextUtil.h"
#include "support/AttachedSince.h"

using Json = nlohmann::ordered_json;
using core::ModalAndCopyDTO;
using core::ModalIds;

namespace {

// Reaches the data cache's store as the preload does.
class CacheAccess : public core::CacheDataService {
public:
    using CacheDataService::addToDataCache;
};

// The cache and the copy store outlive a test object, so they are reset on both sides of a test;
// otherwise a cached copy from one test would replace the table of the next at its first lookup.
class CopyStore : public ::testing::Test {
protected:
    // The style sheets a test made go with it.
    testsupport::AttachedSince made;
    void SetUp() override {
        // The old cache goes before classInit, so the test starts with no entries.
        core::CacheDataService::destroyStatic();
        core::CacheDataService::classInit();
        ModalAndCopyDTO::clear();
    }
    void TearDown() override {
        core::CacheDataService::destroyStatic();
        ModalAndCopyDTO::clear();
    }
    // Puts the copy page into the data cache, its content as text.
    static void cacheCopy(const Json& content) {
        // The key has to be built from the same method and slug as the store uses in its lookup,
        // or the cached copy would not be found.
        const std::string key =
            core::CacheDataService::cacheKey(core::Methods::GET_GENERIC_CONTENT, core::CacheDataService::TEXT_INFO_SLUG);
        // The content goes in as dumped text and not as a nested object, so the rebuild has to
        // parse it; a later test puts broken text in the same place.
        CacheAccess::addToDataCache({{key, {{"content", content.dump()}}}});
    }
    // Distinct values show which colour reached which button: FF0000 is expected as the background
    // of OK, 222222 as the outline of Cancel.
    static Json colours() {
        return {{"COLOR_button_bg_mid", "FF0000"}, {"COLOR_button_bg_low", "111111"}, {"COLOR_button_ol_low", "222222"},
                {"BUTTON_TEXT_TERMS", "Terms"}, {"BUTTON_TEXT_SIGNOUT", "Sign out"}};
    }
};

TEST_F(CopyStore, NoCopyGivesNothing) {
    EXPECT_FALSE(ModalAndCopyDTO::dataSet());
    EXPECT_FALSE(ModalAndCopyDTO::getModalData(ModalIds::OB_WELCOME_LANDING_ID).has_value());
    EXPECT_EQ(ModalAndCopyDTO::getNonModalData("BUTTON_TEXT_OK"), "");
    // A null copy must be accepted and still count as no data.
    ModalAndCopyDTO::setModalInfo(nullptr);
    EXPECT_FALSE(ModalAndCopyDTO::dataSet());
}

TEST_F(CopyStore, BuiltInTableShape) {
    ModalAndCopyDTO::setModalInfo({{"MISC_NONMODAL_TEXT", colours()}});
    const Json table = core::ModalsInfo::lastData();
    // The slots checked below add up to 23 + 30 + 1 + 1 = 55 of these 57 entries.
    // BUTTON_FLOATER_GROUP is an object and not a list, so the loop passes over it.
    EXPECT_EQ(table.size(), 57u);
    // Indexed by the type at the front of a row, which therefore has to lie between 0 and 4.
    int bySlot[5] = {};
    for (auto it = table.begin(); it != table.end(); ++it)
        if (it.value().is_array()) ++bySlot[it.value()[0].get<int>()];
    EXPECT_EQ(bySlot[0], 23);
    EXPECT_EQ(bySlot[1], 30);
    EXPECT_EQ(bySlot[3], 1);
    EXPECT_EQ(bySlot[4], 1);
    EXPECT_TRUE(table[ModalIds::BUTTON_FLOATER_GROUP]["buttons"].empty());

    auto settings = *ModalAndCopyDTO::getModalData(ModalIds::SIGNIN_SUBSCRIBER_ACTIVE_ID);
    EXPECT_EQ(settings.frameLabel(), "settings_3btn_3text");
    EXPECT_EQ(settings.bttns().size(), 3u);
    EXPECT_EQ(settings.footerBttns()["buttons"].size(), 7u);
    EXPECT_EQ(settings.footerBttns()["buttons"][0]["id"], "TUTORIAL_BTTN_ID");
    // This is the BUTTON_TEXT_TERMS value from colours(), so the footer takes its texts from the
    // stored copy.
    EXPECT_EQ(settings.footerBttns()["buttons"][1]["text"], "Terms");

    // Offline the notice offers the tutorial story beside its OK.
    auto offline = *ModalAndCopyDTO::getModalData(ModalIds::NEED_CONNECTION_ID);
    EXPECT_EQ(offline.frameLabel(), "2_bttn");
    ASSERT_EQ(offline.bttns().size(), 2u);
    EXPECT_EQ(offline.bttns()[0]["id"], "OK_BTTN_ID");
    EXPECT_EQ(offline.bttns()[1]["id"], "TUTORIAL_BTTN_ID");

    auto remove = *ModalAndCopyDTO::getModalData(ModalIds::REMOVE_STORY_ID);
    EXPECT_EQ(remove.frameLabel(), "2_bttn");
    EXPECT_EQ(remove.bttns()[0]["id"], "CANCEL_BTTN_ID");
    EXPECT_EQ(remove.bttns()[0]["ol_color"], "222222");
    EXPECT_EQ(remove.bttns()[1]["id"], "OK_BTTN_ID");
    EXPECT_EQ(remove.bttns()[1]["bg_color"], "FF0000");

    auto gate = *ModalAndCopyDTO::getModalData(ModalIds::PARENTAL_GATE_NUMPAD_ID);
    EXPECT_FALSE(gate.track());
    ASSERT_EQ(gate.bttns().size(), 9u);
    // The pad starts at 1, so index 8 holds the ninth key.
    EXPECT_EQ(gate.bttns()[8]["id"], "NUM_PAD_9");

    EXPECT_EQ(ModalAndCopyDTO::getModalData(ModalIds::FACEBOOK_LOGIN_FAILED_NOACCOUNT_ID)->bttns().size(), 1u);
}

TEST_F(CopyStore, TablesAreIndependentAndFollowTheCopy) {
    ModalAndCopyDTO::setModalInfo({{"MISC_NONMODAL_TEXT", colours()}});
    // A copy taken before the second store. If the two builds shared button records, the blue
    // colour would show up in this one too.
    const Json red = core::ModalsInfo::lastData();
    Json blue = colours();
    blue["COLOR_button_bg_mid"] = "0000FF";
    ModalAndCopyDTO::setModalInfo({{"MISC_NONMODAL_TEXT", blue}});
    EXPECT_EQ(ModalAndCopyDTO::getModalData(ModalIds::NEED_CONNECTION_ID)->bttns()[0]["bg_color"], "0000FF");
    // Element 5 of a raw row is its button list.
    EXPECT_EQ(red[ModalIds::NEED_CONNECTION_ID][5][0]["bg_color"], "FF0000");
}

TEST_F(CopyStore, MergeRules) {
    // A row in the copy is laid over the built-in row by position: null keeps what is there, while
    // any other value replaces it, even an empty string. In the first case the two leading nulls
    // keep type 1 and "1_bttn", and "Hi" becomes the title.
    struct Case {
        const char* what;
        Json row;
        std::string frame;
        std::string title;
        Json texts;
    } cases[] = {
        {"null keeps, text sets", Json::array({nullptr, nullptr, "Hi", Json::array({"a"})}), "1_bttn", "Hi",
         Json::array({"a"})},
        {"empty title replaces", Json::array({nullptr, nullptr, ""}), "1_bttn", "", Json::array()},
        {"text over a list replaces", Json::array({nullptr, nullptr, "T", "flat"}), "1_bttn", "T", Json()},
    };
    for (auto& c : cases) {
        // Each store starts again from the built-in table. That is why the second case expects an
        // empty text list, although the first case had just set "a".
        ModalAndCopyDTO::setModalInfo({{"MODAL_IDS", {{ModalIds::NETWORK_ERROR_ID, c.row}}}});
        auto record = *ModalAndCopyDTO::getModalData(ModalIds::NETWORK_ERROR_ID);
        EXPECT_EQ(record.type(), 1) << c.what;
        EXPECT_EQ(record.frameLabel(), c.frame) << c.what;
        EXPECT_EQ(record.title(), c.title) << c.what;
        // The last case puts a plain string where the list of texts was, so it is read from the
        // raw row instead.
        if (c.texts.is_array()) EXPECT_EQ(record.texts(), c.texts) << c.what;
        else EXPECT_EQ(record.raw()[3], "flat") << c.what;
    }
}

TEST_F(CopyStore, ButtonRecordsMergeKeyByKey) {
    // The copy gives only a text for the two buttons, so their ids and colours must survive from
    // the built-in records at the same positions.
    ModalAndCopyDTO::setModalInfo({{"MISC_NONMODAL_TEXT", colours()},
                                   {"MODAL_IDS",
                                    {{ModalIds::REMOVE_STORY_ID,
                                      Json::array({nullptr, nullptr, "Remove?", nullptr, nullptr,
                                                   Json::array({{{"text", "No"}}, {{"text", "Yes"}}})})},
                                     {"NEW_ID", Json::array({1, "New"})}}}});
    auto record = *ModalAndCopyDTO::getModalData(ModalIds::REMOVE_STORY_ID);
    // An ordered_json compares objects in key order as well, so this also fixes "text" as the last
    // key.
    EXPECT_EQ(record.bttns()[1], (Json{{"id", "OK_BTTN_ID"}, {"bg_color", "FF0000"}, {"text", "Yes"}}));
    auto added = *ModalAndCopyDTO::getModalData("NEW_ID");
    // A row with a new id has no built-in row to fall back on. Its second element reads back as
    // the title, and with no buttons given the frame label is "0_bttn".
    EXPECT_EQ(added.title(), "New");
    EXPECT_EQ(added.frameLabel(), "0_bttn");
}

TEST_F(CopyStore, MalformedCopyIsSkipped) {
    // A row that is not a list is logged and skipped; the rest of the copy still applies.
    ModalAndCopyDTO::setModalInfo(
        {{"MODAL_IDS", {{ModalIds::ERROR_MISC_ID, "oops"}, {ModalIds::NETWORK_ERROR_ID, Json::array({nullptr, nullptr, "Net"})}}}});
    // The built-in row is still in place, as its type shows.
    EXPECT_EQ(ModalAndCopyDTO::getModalData(ModalIds::ERROR_MISC_ID)->type(), 1);
    EXPECT_EQ(ModalAndCopyDTO::getModalData(ModalIds::NETWORK_ERROR_ID)->title(), "Net");
    // "MODAL_IDS" that is not an object leaves the built-in table.
    ModalAndCopyDTO::setModalInfo({{"MODAL_IDS", Json::array({1, 2})}});
    // An empty title means that "Net" from the store before is gone too: the table was built anew,
    // not left as it was.
    EXPECT_EQ(ModalAndCopyDTO::getModalData(ModalIds::NETWORK_ERROR_ID)->title(), "");
}

TEST_F(CopyStore, ParseLimits) {
    EXPECT_TRUE(ModalAndCopyDTO::parseCopyText(R"({"a":[1,{"b":2}]})").has_value());
    EXPECT_FALSE(ModalAndCopyDTO::parseCopyText("not json").has_value());
    // Well-formed JSON, but the copy has to be an object at the top.
    EXPECT_FALSE(ModalAndCopyDTO::parseCopyText("[1,2]").has_value());
    // The brackets balance, so only the nesting depth of a hundred lists can make this fail.
    std::string deep = "{\"a\":" + std::string(100, '[') + std::string(100, ']') + "}";
    EXPECT_FALSE(ModalAndCopyDTO::parseCopyText(deep).has_value());
    // The wrapping adds 8 characters to MAX_COPY_BYTES, which puts otherwise valid text just over
    // the limit.
    std::string huge = "{\"a\":\"" + std::string(ModalAndCopyDTO::MAX_COPY_BYTES, 'x') + "\"}";
    EXPECT_FALSE(ModalAndCopyDTO::parseCopyText(huge).has_value());
}

TEST_F(CopyStore, RebuildFromTheCachedCopy) {
    cacheCopy({{"MISC_NONMODAL_TEXT", {{"BUTTON_TEXT_OK", "Okay"}}},
               {"MODAL_IDS", {{ModalIds::ERROR_MISC_ID, Json::array({nullptr, nullptr, "Oops"})}}}});
    // The first lookup builds from the cache, even before any store.
    EXPECT_EQ(ModalAndCopyDTO::getModalData(ModalIds::ERROR_MISC_ID)->title(), "Oops");
    EXPECT_EQ(ModalAndCopyDTO::getNonModalData("BUTTON_TEXT_OK"), "Okay");
    // A store from outside is replaced at the next lookup by the cached copy.
    ModalAndCopyDTO::setModalInfo({{"MODAL_IDS", {{ModalIds::ERROR_MISC_ID, Json::array({nullptr, nullptr, "Other"})}}}});
    EXPECT_EQ(ModalAndCopyDTO::getModalData(ModalIds::ERROR_MISC_ID)->title(), "Oops");
    // A cached copy that is not JSON keeps the table in use.
    const std::string key =
        core::CacheDataService::cacheKey(core::Methods::GET_GENERIC_CONTENT, core::CacheDataService::TEXT_INFO_SLUG);
    // The same key replaces the good entry, so the title below can only come from the table built
    // before.
    CacheAccess::addToDataCache({{key, {{"content", "{broken"}}}});
    EXPECT_EQ(ModalAndCopyDTO::getModalData(ModalIds::ERROR_MISC_ID)->title(), "Oops");
}

TEST_F(CopyStore, StyleSheetsOnlyReplaceGivenEntries) {
    // The position in the list decides which sheet an entry belongs to: title first, then button,
    // then body.
    ModalAndCopyDTO::setModalInfo({{"CSS_LFF_ID", Json::array({"title{}", "button{}"})},
                                   {"CSS_SFF_ID", Json::array({"", "", "", "small{}"})}});
    auto title = core::HtmlTextUtil::getSheet(ModalIds::CSS_INDEX_TITLE);
    ModalAndCopyDTO::setModalInfo({{"CSS_LFF_ID", Json::array({"", nullptr, "body{}"})}});
    // Pointers are compared, so the title sheet must be the very same object: an empty string in
    // the second store neither clears nor rebuilds it.
    EXPECT_EQ(core::HtmlTextUtil::getSheet(ModalIds::CSS_INDEX_TITLE), title);
    // Without this the comparison above would also hold for two null pointers.
    EXPECT_NE(title, nullptr);
    EXPECT_NE(core::HtmlTextUtil::getSheet(ModalIds::CSS_INDEX_BUTTON), nullptr);
    EXPECT_NE(core::HtmlTextUtil::getSheet(ModalIds::CSS_INDEX_BODY), nullptr);
    // The large form factor's list is the one in use here.
    EXPECT_EQ(core::HtmlTextUtil::getSheet(ModalIds::CSS_INDEX_BADGE), nullptr);
}

TEST(ModalIds, KindsAndOnboardingNames) {
    // A shared beginning is not enough: both OB_CONGRATS_COMPLETE_ID and OB_WELCOME_LANDING_ID
    // start with "OB_" but differ in kind, and SIGN_IN_ID does not belong with the SIGNIN ids.
    struct Case {
        const char* a;
        const char* b;
        bool same;
    } kinds[] = {{"SIGNIN_SUBSCRIBER_ACTIVE_ID", "SIGNIN_TEACHER_ACTIVE_ID", true},
                 {"SIGN_IN_ID", "SIGNIN_TEACHER_ACTIVE_ID", false},
                 {"OB_CONGRATS_COMPLETE_ID", "OB_WELCOME_LANDING_ID", false},
                 {"OB_WELCOME_ID", "OB_WELCOME_LANDING_ID", true},
                 {"ABOUT_ID", "ABOUT_ID", true},
                 {"ABOUT_ID", "TERMS_ID", false}};
    for (auto& k : kinds) EXPECT_EQ(ModalIds::sameKind(k.a, k.b), k.same) << k.a << " " << k.b;
    // The value differs from the constant's name, so code that compares ids as text has to use the
    // constant.
    EXPECT_STREQ(ModalIds::OB_SCHOOL_ID, "OB_SCHOOL_TRIAL_ID");
    EXPECT_STREQ(ModalIds::MISSMATCHED_EMAIL_ID, "MISSMATCHED_EMAIL_ID");
    // The name must begin with lower-case "ob-", after one optional slash. "/settings/ob-x" has it
    // further in and "/Ob-x" has a capital, so both fail.
    struct Name {
        const char* name;
        bool onboarding;
    } names[] = {{"/ob-welcome", true}, {"ob-info-1", true}, {"/settings/ob-x", false}, {"", false}, {"/Ob-x", false}};
    for (auto& n : names) EXPECT_EQ(ModalAndCopyDTO::isOnboardingScreen(n.name), n.onboarding) << n.name;
}

}  // namespace
