/*
 * Builds the built-in dialog table, in which a dialog is a list with fixed positions for its
 * frame, buttons, custom object and footer. makeData first reads colours and link texts from the
 * non-modal copy, then composes the shared pieces such as OK, cancel and the footer, and then
 * fills the rows through small helpers. ModalAndCopyDTO::store merges the server's rows over the
 * result by index, so the place of an entry in its row, and of a button in its list, must not
 * shift. Titles are null here and left to that merge.
 */
#include "core/models/impl/ModalsInfo.h"

#include <string>

#include "core/models/enum/MiscTextIds.h"
#include "core/models/enum/ModalDataTypes.h"
#include "core/models/enum/ModalIds.h"
#include "core/models/impl/ModalAndCopyDTO.h"
#include "core/models/services/CacheDataService.h"

namespace core {

namespace {

using Json = nlohmann::ordered_json;
using M = ModalIds;

// Rows of the latest makeData, null before the first call. They are kept apart from the merged
// table, so server copy does not show up in them.
Json& lastTable() {
    static Json table;
    return table;
}

// Gives "" for a key the copy lacks, so a table can be built before copy has arrived.
std::string copy(const char* key) { return ModalAndCopyDTO::getNonModalData(key); }

// Dialog types, stored at index 0 of a row. The value 2 has no name here.
constexpr int MAIN = 0, MESSAGE = 1, OVERLAY = 3, LOADER = 4;

// A row: type, frame, title, texts, labels, buttons, menu groups, custom object, bg, footer,
// group, group back, track, hide close.
Json row(int type, const std::string& frame, Json bttns = Json::array(), Json custom = nullptr,
         Json footer = nullptr, bool track = true, Json menus = Json::array(), Json texts = Json::array()) {
    // Fourteen entries: frame at 1, title at 2, texts at 3, buttons at 5, menu groups at 6, custom
    // object at 7, footer at 9, track at 12. New entries belong at the end, since inserting one
    // would shift what the server's rows address.
    return Json::array({type, frame, nullptr, std::move(texts), Json::array(), std::move(bttns), std::move(menus),
                        std::move(custom), nullptr, std::move(footer), nullptr, nullptr, track, false});
}


// Filled by position in makeData. The members are all strings, so two swapped ones would still
// compile.
struct Colours {
    std::string low, olLow, mid, high, special, dark, transparent;
};

Json bttn(const std::string& id, const std::string& colour) {
    Json b{{"id", id}};
    // Without a colour in the copy the key is left out altogether, rather than set to "".
    if (!colour.empty()) b["bg_color"] = colour;
    return b;
}

// The field type and the label of the keyboard's return key; in the forms below it is "next" on
// the earlier fields and "go" on the last.
Json textEntry(const char* type, const char* returnKey) { return {{"type", type}, {"returnKeyLabel", returnKey}}; }

// Custom object for an entry form. The forms share one child and one dataId and differ in clss and
// fields.
Json form(const char* clss, Json entries) {
    return {{"id", M::INSTANCE_NAME_entry}, {"clss", clss}, {"dataId", ModalDataTypes::TEXT_ENTRIES_DATA},
            {"infoLst", std::move(entries)}};
}

// The child receives the text; the slug names the page to load into it.
Json loaderField(const char* childName, const char* slug) {
    return {{"id", childName}, {"clss", "TextFieldLoader"}, {"loadSlug", slug}};
}

}  // namespace

// The reference stays valid, but the next makeData replaces what it refers to.
const Json& ModalsInfo::lastData() { return lastTable(); }

// Call it after the non-modal copy is in place: texts and colours are copied into the rows now, so
// copy that changes later needs a new table.
Json ModalsInfo::makeData() {
    const Colours c{copy(MiscTextIds::COLOR_button_bg_low),     copy(MiscTextIds::COLOR_button_ol_low),
                    copy(MiscTextIds::COLOR_button_bg_mid),     copy(MiscTextIds::COLOR_button_bg_high),
                    copy(MiscTextIds::COLOR_button_bg_special), copy(MiscTextIds::COLOR_button_bg_dark),
                    copy(MiscTextIds::COLOR_button_bg_transparent)};
    auto mid = [&](const std::string& id) { return bttn(id, c.mid); };
    auto high = [&](const std::string& id) { return bttn(id, c.high); };
    const Json ok = mid(M::OK_BTTN_ID);
    // Written out instead of using bttn, because it also carries an outline colour.
    Json cancel{{"id", M::CANCEL_BTTN_ID}, {"bg_color", c.low}, {"ol_color", c.olLow}};

    // The button list starts empty and is filled further down, once the template has been stored.
    Json footer{{"info", {{"vpos", 838}, {"margin", 15}, {"spacing", 6}}}, {"buttons", Json::array()}};
    auto link = [&](const char* id, const char* textKey) {
        return Json{{"id", id}, {"text", copy(textKey)}, {"adjust", -1}};
    };
    Json aboutHelpEtc = Json::array({link(M::TERMS_ID, MiscTextIds::BUTTON_TEXT_TERMS),
                                     link(M::PRIVACY_ID, MiscTextIds::BUTTON_TEXT_PRIVACY),
                                     link(M::HELP_FAQ_ID, MiscTextIds::BUTTON_TEXT_HELP),
                                     link(M::ABOUT_ID, MiscTextIds::BUTTON_TEXT_ABOUT)});
    // Both the sign-out and the sign-in prompt entries go into the footer; nothing here chooses
    // between them.
    Json signIn = Json::array(
        {{{"id", M::SIGN_OUT_BTTN_ID}, {"text", copy(MiscTextIds::BUTTON_TEXT_SIGNOUT)}, {"adjust", 1},
          {"bg_color", c.transparent}, {"bg_offsetX", -2}, {"bg_offsetY", -8}, {"bg_margin", 8}},
         {{"id", M::SIGN_IN_PROMPT_BTTN_ID}, {"text", copy(MiscTextIds::BUTTON_TEXT_SIGNIN_PROMPT)}, {"adjust", 1}}});

    // The packaged story that shows a new reader how a story is read.
    Json tutorial = Json::array({link(M::TUTORIAL_BTTN_ID, MiscTextIds::BUTTON_TEXT_TUTORIAL)});

    Json t = Json::object();
    // These two entries are objects, not rows. store skips a server value that is neither list nor
    // null, so a server object under either key has no effect.
    t[M::BUTTON_FLOATER_GROUPS] = {{"aboutHelpEtc", aboutHelpEtc}, {"signIn", signIn}, {"tutorial", tutorial}};
    // Stored before the loops below, so the template keeps an empty button list while the rows get
    // the filled footer.
    t[M::BUTTON_FLOATER_GROUP] = footer;
    // The footer ends up with seven buttons in this order: one tutorial, four links, two for
    // signing in and out. Rows copy the footer, so it must be complete before the first row that
    // takes it.
    for (auto& b : tutorial) footer["buttons"].push_back(b);
    for (auto& b : aboutHelpEtc) footer["buttons"].push_back(b);
    for (auto& b : signIn) footer["buttons"].push_back(b);

    // Welcome, onboarding and the account-completion templates.
    t[M::OB_WELCOME_LANDING_ID] = row(MAIN, M::LABEL_ob_welcome, Json::array(), nullptr, nullptr, false);
    // The button has an id but no colour, unlike those made by mid and high.
    t[M::OB_WELCOME_ID] = row(MAIN, M::LABEL_ob_loaded, Json::array({{{"id", M::OB_NEXT_BTTN_ID}}}));
    t[M::OB_TAG_LINE_OVERLAY_ID] = row(OVERLAY, M::LABEL_ob_tag_line);
    // Shared by the home and school templates, which each receive a copy.
    const Json completeEntries = Json::array(
        {textEntry("email", "next"), textEntry("verify-email", "next"), textEntry("password", "go")});
    Json facebookComplete = bttn(M::FACEBOOK_COMPLETE_ID, c.special);
    facebookComplete["icon"] = "ICON_FACEBOOK";
    t[M::OB_COMPLETE_TEMPLATE_ID] = row(MAIN, M::LABEL_ob_sign_up, Json::array({high(M::OK_BTTN_ID), facebookComplete}),
                                        form("CompleteAccount", completeEntries));
    // The school form has the same fields but no Facebook button.
    t[M::OB_COMPLETE_ED_TEMPLATE_ID] =
        row(MAIN, M::LABEL_ob_ed_sign_up, Json::array({high(M::OK_BTTN_ID)}), form("CompleteAccount", completeEntries));

    // Settings screens.
    t[M::SIGNIN_SUBSCRIBER_ANONYMOUS_ID] = row(MAIN, M::LABEL_settings_3btn_2text,
        Json::array({high(M::COMPLETE_ACCOUNT_ID), mid(M::MANAGE_ACCOUNT_SUBSCRIBER_ANONYMOUS_ID), mid(M::MANAGE_STORIES_ID)}),
        nullptr, footer);
    t[M::SIGNIN_SUBSCRIBER_ACTIVE_ID] = row(MAIN, M::LABEL_settings_3btn_3text,
        Json::array({mid(M::MANAGE_ACCOUNT_SUBSCRIBER_ACTIVE_ID), mid(M::MANAGE_STORIES_ID), mid(M::PARENT_REPORT_ID)}),
        nullptr, footer);
    // Differs from the plain subscriber row above in its third button, the classroom report in
    // place of the parent report.
    t[M::SIGNIN_SUBSCRIBER_EDUCATOR_ACTIVE_ID] = row(MAIN, M::LABEL_settings_3btn_3text,
        Json::array({mid(M::MANAGE_ACCOUNT_SUBSCRIBER_ACTIVE_ID), mid(M::MANAGE_STORIES_ID), mid(M::CLASSROOM_REPORT_ID)}),
        nullptr, footer);
    t[M::SIGNIN_TEACHER_ACTIVE_ID] = row(MAIN, M::LABEL_settings_3btn_3text,
        Json::array({mid(M::MANAGE_ACCOUNT_TEACHER_ACTIVE_ID), mid(M::MANAGE_STORIES_ID), mid(M::CLASSROOM_REPORT_ID)}),
        nullptr, footer);

    // Account pages.
    auto account = [&](const char* frame, Json bttns, const char* slug) {
        // Account pages load their text by slug into the loadField child and carry the full
        // footer.
        return row(MAIN, frame, std::move(bttns), loaderField(M::INSTANCE_NAME_loadField, slug), footer);
    };
    t[M::MANAGE_ACCOUNT_SUBSCRIBER_ACTIVE_ID] = account(M::LABEL_manage_acnt_1_bttn,
        Json::array({mid(M::ACCOUNT_SETTINGS_BTTN_ID)}), CacheDataService::MANAGE_YOUR_ACCOUNT_SLUG);
    // A copy made before the server's rows are merged, so a server change to one of the two ids
    // does not reach the other.
    t[M::MANAGE_ACCOUNT_SUBSCRIBER_ACTIVE_WEB_ID] = t[M::MANAGE_ACCOUNT_SUBSCRIBER_ACTIVE_ID];
    t[M::MANAGE_ACCOUNT_SUBSCRIBER_ANONYMOUS_ID] = account(M::LABEL_manage_acnt_2_bttn,
        Json::array({high(M::COMPLETE_ACCOUNT_ID), mid(M::ACCOUNT_SETTINGS_BTTN_ID)}),
        CacheDataService::MANAGE_YOUR_ACCOUNT_SLUG);
    t[M::MANAGE_ACCOUNT_TEACHER_ACTIVE_ID] = account(M::LABEL_manage_acnt_1_bttn,
        Json::array({mid(M::ACCOUNT_SETTINGS_BTTN_ID)}), CacheDataService::MANAGE_YOUR_ACCOUNT_BULK_SLUG);
    t[M::MANAGE_ACCOUNT_STUDENT_ACTIVE_ID] = account(M::LABEL_manage_acnt_1_bttn,
        Json::array({mid(M::SIGN_IN_STUDENT_BTTN_ID)}), CacheDataService::MANAGE_YOUR_ACCOUNT_STUDENT_SLUG);

    // Entry forms and the parental gates.
    Json facebookLogin = bttn(M::FACEBOOK_LOGIN_ID, c.special);
    facebookLogin["icon"] = "ICON_FACEBOOK";
    // The forgotten-password entry sets its own clss and no colour, so it is not built with bttn.
    t[M::SIGN_IN_ID] = row(MAIN, M::LABEL_sign_in,
        Json::array({ok, facebookLogin, {{"id", M::FORGOT_PASSWORD_BTTN_ID}, {"clss", "ModalTextBttn"}}}),
        form("SignIn", Json::array({textEntry("email", "next"), textEntry("password", "go")})));
    // A single field, so its return key is already "go". The prompt is built-in text that a server
    // row can replace by index.
    Json forgotEntry = textEntry("email", "go");
    forgotEntry["label"] = "";
    forgotEntry["prompt"] = "Enter your e-mail address";
    forgotEntry["prefill"] = "";
    t[M::FORGOT_PASSWORD_ID] = row(MESSAGE, M::LABEL_input_2_bttn, Json::array({cancel, ok}),
                                   form("ForgotPassword", Json::array({forgotEntry})));
    // The null footer is passed only to reach the next argument, which turns tracking off.
    t[M::PARENTAL_AGE_GATE_ID] = row(MESSAGE, M::LABEL_input_2_bttn, Json::array({cancel, ok}),
                                     form("ParentalGateAge", Json::array({textEntry("numeric", "go")})), nullptr, false);
    Json keys = Json::array();
    // Digits 1 to 9 and no zero. Digit n sits at index n - 1 of the button list, so NUM_PAD_1 is
    // index 0 and NUM_PAD_9 index 8.
    for (int digit = 1; digit <= 9; ++digit)
        keys.push_back({{"id", "NUM_PAD_" + std::to_string(digit)}, {"clss", "ToggleButton"}, {"initialValue", false}});
    t[M::PARENTAL_GATE_NUMPAD_ID] = row(MAIN, M::LABEL_age_gate, keys,
        Json{{"id", M::INSTANCE_NAME_entry}, {"clss", "ParentalGateNumpad"}, {"info", Json::object()}}, nullptr, false);

    // Information pages.
    t[M::HELP_FAQ_ID] = row(MAIN, M::LABEL_scroll_1_bttn, Json::array({mid(M::MORE_HELP_BTTN_ID)}),
                            loaderField(M::INSTANCE_NAME_scrolling, CacheDataService::HELP_FAQS_SLUG));
    // No buttons, to match the scroll_0_bttn frame.
    t[M::TERMS_ID] = row(MAIN, M::LABEL_scroll_0_bttn, Json::array(),
                         loaderField(M::INSTANCE_NAME_scrolling, CacheDataService::TERMS_OF_USE_SLUG));
    t[M::PRIVACY_ID] = row(MAIN, M::LABEL_scroll_0_bttn, Json::array(),
                           loaderField(M::INSTANCE_NAME_scrolling, CacheDataService::PRIVACY_POLICY_SLUG));
    // Two buttons for the scroll_2_bttn frame; their ids are also the keys of the two menu rows
    // below.
    t[M::ABOUT_ID] = row(MAIN, M::LABEL_scroll_2_bttn, Json::array({mid(M::CONTACT_ID), mid(M::KEEP_IN_TOUCH_ID)}),
                         loaderField(M::INSTANCE_NAME_scrolling, CacheDataService::PIVVORA_STORY_SLUG));
    auto menu = [&](std::initializer_list<const char*> ids) {
        Json group = Json::array();
        for (const char* id : ids) group.push_back(mid(id));
        // Index 6 of a row is a list of groups, so the one group is wrapped in a list of its own.
        return Json::array({group});
    };
    t[M::CONTACT_ID] = row(MAIN, M::LABEL_contact_us, Json::array(), nullptr, nullptr, true,
        menu({M::CONTACT_SALES_ID, M::CONTACT_BILLING_ID, M::CONTACT_SUPPORT_ID, M::CONTACT_GENERAL_ID,
              M::CONTACT_PRESS_ID, M::CONTACT_PARTNERS_ID, M::CONTACT_JOBS_ID}));
    t[M::KEEP_IN_TOUCH_ID] = row(MAIN, M::LABEL_social, Json::array(), nullptr, nullptr, true,
        menu({M::SHARE_FACEBOOK_ID, M::SHARE_TWITTER_ID, M::SHARE_GOOGLEPLUS_ID, M::SHARE_INSTAGRAM_ID,
              M::SHARE_YOUTUBE_ID, M::SHARE_PINTEREST_ID, M::SHARE_PIVVORA_ID}));

    // Saved stories and story information.
    t[M::MANAGE_STORIES_ID] = row(MAIN, M::LABEL_manage_stories, Json::array({mid(M::REMOVE_ALL_STORIES_ID)}),
        Json{{"id", M::INSTANCE_NAME_scrolling}, {"clss", "ManageStoriesPanel"}, {"bttnInfo", bttn(M::REMOVE_STORY_ID, c.dark)}});
    // The same id is used for the button in the saved-stories panel above and for this question.
    t[M::REMOVE_STORY_ID] = row(MESSAGE, M::LABEL_2_bttn, Json::array({cancel, ok}));
    t[M::REMOVE_ALL_STORIES_ID] = row(MESSAGE, M::LABEL_2_bttn, Json::array({cancel, ok}));
    t[M::NO_STORIES_SAVED_ID] = row(MESSAGE, M::LABEL_1_bttn, Json::array({ok}));
    // Nothing about a particular story is in the row; it names only the child and its clss.
    t[M::STORY_INFO_ID] = row(MAIN, M::LABEL_more_info, Json::array(),
                              Json{{"id", M::INSTANCE_NAME_storyInfoGroup}, {"clss", "StoryInfo"}});

    // Messages with one OK.
    for (const char* id : {M::FACEBOOK_LOGIN_FAILED_ID, M::FACEBOOK_LOGIN_FAILED_EMAIL_ID, M::FACEBOOK_FAILED_GEN_ID,
                           M::USED_EMAIL_ID, M::MISSMATCHED_EMAIL_ID, M::EMAIL_PASSWORD_INCORRECT_ID,
                           M::NO_MATCHING_EMAIL_ID, M::ERROR_FORGOTTEN_EMAIL_FORMAT_ID, M::ERROR_EMAIL_FORMAT_ID,
                           M::ERROR_PASSWORD_FORMAT_ID, M::PASSWORD_RESET_ID, M::COMPLETE_ACCOUNT_FAILED_ID,
                           M::ADD_EMAIL_FAILED_ID, M::ERROR_NO_ROLL_SELECTED, M::UNABLE_TO_GET_USER,
                           M::UNABLE_TO_RESET_PASSWORD, M::NETWORK_ERROR_ID,
                           M::ERROR_STORY_LOAD_ID, M::ERROR_OUT_OF_DISK_SPACE, M::ERROR_STORY_GEO_RESTRICTED_ID,
                           M::ERROR_DEEP_LINK, M::ERROR_MISC_ID})
        t[id] = row(MESSAGE, M::LABEL_1_bttn, Json::array({ok}));
    // Offline the tutorial story is the one that still plays, and the
    // onboarding and the settings that offer it are closed.
    t[M::NEED_CONNECTION_ID] = row(MESSAGE, M::LABEL_2_bttn, Json::array({ok, mid(M::TUTORIAL_BTTN_ID)}));
    // Kept out of the loop above because its only button is cancel.
    t[M::FACEBOOK_LOGIN_FAILED_NOACCOUNT_ID] = row(MESSAGE, M::LABEL_1_bttn, Json::array({cancel}));
    // Later comes first, and only the second button has the high colour.
    t[M::RATINGS_PROMPT] = row(MESSAGE, M::LABEL_2_bttn, Json::array({mid(M::RATINGS_LATER), high(M::RATINGS_OKAY)}));

    // The loader.
    t[M::LOADER_ID] = row(LOADER, M::LABEL_default, Json::array({{{"id", M::OK_BTTN_ID}}}),
        Json{{"id", M::INSTANCE_NAME_loaderMessage}, {"clss", "LoaderMessage"}, {"bgColor", "D0FFFFFF"},
             {"textColor", "000000"}, {"radius", 20}, {"bgOffsetX", 0}, {"bgOffsetY", -30}, {"bgNoTextWidth", 80},
             {"bgNoTextHeight", 80}, {"bgMargin", 30}},
        nullptr, true, Json::array(), Json::array({"<m3>#message#</m3>"}));

    // Saved before returning, because the caller merges server rows into the table it gets.
    lastTable() = t;
    return t;
}

}  // namespace core
