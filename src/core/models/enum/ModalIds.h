/*
 * Gives one spelling to the strings that tie the dialog table, the server's copy and the dialog
 * art together, and groups related dialog ids into kinds. ModalsInfo::makeData uses dialog ids as
 * table keys, puts frame labels at index 1 of a row, and places button ids and child names in the
 * objects further on. Server rows are merged under the same dialog ids, so a changed id leaves the
 * server's row beside the built-in one instead of over it. The constants are char pointers:
 * compare them as std::string, since == on two pointers compares addresses.
 */
#pragma once
#include <array>
#include <string>

#include "core/utils/HtmlTextUtil.h"

namespace core {

// Dialog, button, frame and child ids. Each id is a text equal to its constant's name, except the few
// below that name art children or copy keys; they are keys of the server's copy and parts of analytics
// names, so every character counts.
class ModalIds {
public:
    ModalIds() = delete;

    // Copy-document keys.
    static constexpr const char* ID = "MODAL_IDS";
    // ModalAndCopyDTO::store reads the sheets under this key when AppConfig::formFactorIsSmall()
    // is true and those under CSS_LFF_ID otherwise, so one copy document can carry both.
    static constexpr const char* CSS_SFF_ID = "CSS_SFF_ID";
    static constexpr const char* CSS_LFF_ID = "CSS_LFF_ID";

    // Ids and child names with values of their own.
    static constexpr const char* LOGO_ID = "logo";
    // In this value and the next BTTN comes first, unlike in OK_BTTN_ID and its like.
    static constexpr const char* BACK_BTTN_ID = "BTTN_BACK";
    static constexpr const char* CLOSE_BTTN_ID = "BTTN_CLOSE";
    // Id of the single button in the built-in OB_WELCOME_ID row.
    static constexpr const char* OB_NEXT_BTTN_ID = "pageNext";
    static constexpr const char* OB_PREV_BTTN_ID = "pagePrev";
    static constexpr const char* OB_PAGINATION_ID = "pagination";
    static constexpr const char* OB_SCHOOL_ID = "OB_SCHOOL_TRIAL_ID";
    static constexpr const char* OB_INFO_ID = "OB_INFO_#_ID";
    // Differs from the next key by one S. This one holds a single footer with its layout and an
    // empty button list; the next holds the named button lists aboutHelpEtc, signIn and tutorial.
    static constexpr const char* BUTTON_FLOATER_GROUP = "BUTTON_FLOATER_GROUP_TEMPLATE_";
    static constexpr const char* BUTTON_FLOATER_GROUPS = "BUTTON_FLOATER_GROUPS_TEMPLATE_";

    // Kind prefixes.
    static constexpr const char* SIGNIN_KIND_PREFIX = "SIGNIN_";
    static constexpr const char* MANAGE_ACCOUNT_KIND_PREFIX = "MANAGE_ACCOUNT_";
    static constexpr const char* OB_CONGRATS_PREFIX = "OB_CONGRATS_";
    static constexpr const char* OB_WELCOME_PREFIX = "OB_WELCOME_";
    // Not an entry of KIND_LIST, so OB_SIGNUP_COMPLETE_ID and OB_SIGNUP_ED_COMPLETE_ID have no
    // kind, and sameKind is false for the two.
    static constexpr const char* SIGNUP_PREFIX = "OB_SIGNUP_";
    // kindOf returns the first match. No entry begins with another, so the order is free now; a
    // longer prefix that begins with an existing one would have to stand before it. The size must
    // equal the number of entries: a spare slot would be a null pointer, which kindOf would pass
    // to rfind.
    static constexpr std::array<const char*, 4> KIND_LIST = {SIGNIN_KIND_PREFIX, MANAGE_ACCOUNT_KIND_PREFIX,
                                                            OB_CONGRATS_PREFIX, OB_WELCOME_PREFIX};

    // Style-sheet indexes of the copy's lists: the styled-text helper's sheets.
    static constexpr int CSS_INDEX_NONE = -1;
    // Taken from HtmlTextUtil rather than written as numbers, so that the two classes cannot drift
    // apart; change the values there.
    static constexpr int CSS_INDEX_TITLE = HtmlTextUtil::CSS_INDEX_TITLE;
    static constexpr int CSS_INDEX_BUTTON = HtmlTextUtil::CSS_INDEX_BUTTON;
    static constexpr int CSS_INDEX_BODY = HtmlTextUtil::CSS_INDEX_BODY;
    static constexpr int CSS_INDEX_BADGE = HtmlTextUtil::CSS_INDEX_BADGE;
    static constexpr int CSS_INDEX_LOADED = HtmlTextUtil::CSS_INDEX_LOADED;
    static constexpr int CSS_INDEX_STORYINFO = HtmlTextUtil::CSS_INDEX_STORYINFO;
    static constexpr int CSS_INDEX_COUNT = HtmlTextUtil::CSS_INDEX_COUNT;

    // Dialog ids.
    static constexpr const char* OB_WELCOME_LANDING_ID = "OB_WELCOME_LANDING_ID";
    // Begins with "OB_WELCOME_" like OB_WELCOME_LANDING_ID, so sameKind is true for the two.
    static constexpr const char* OB_WELCOME_ID = "OB_WELCOME_ID";
    static constexpr const char* OB_TAG_LINE_OVERLAY_ID = "OB_TAG_LINE_OVERLAY_ID";
    static constexpr const char* OB_HOME_OR_SCHOOL_COMPLETE_ID = "OB_HOME_OR_SCHOOL_COMPLETE_ID";
    static constexpr const char* OB_SIGNUP_COMPLETE_ID = "OB_SIGNUP_COMPLETE_ID";
    static constexpr const char* OB_SIGNUP_ED_COMPLETE_ID = "OB_SIGNUP_ED_COMPLETE_ID";
    static constexpr const char* OB_CONGRATS_COMPLETE_ID = "OB_CONGRATS_COMPLETE_ID";
    // makeData builds the sign-up form under this id and OB_COMPLETE_ED_TEMPLATE_ID, and sets no
    // row for the OB_SIGNUP ids above.
    static constexpr const char* OB_COMPLETE_TEMPLATE_ID = "OB_COMPLETE_TEMPLATE_ID";
    static constexpr const char* OB_COMPLETE_ED_TEMPLATE_ID = "OB_COMPLETE_ED_TEMPLATE_ID";
    // The only built-in row of type LOADER.
    static constexpr const char* LOADER_ID = "LOADER_ID";
    // The rows of both parental gates are built with the track entry false.
    static constexpr const char* PARENTAL_GATE_NUMPAD_ID = "PARENTAL_GATE_NUMPAD_ID";
    static constexpr const char* PARENTAL_AGE_GATE_ID = "PARENTAL_AGE_GATE_ID";
    static constexpr const char* DEBUG_LOG_ID = "DEBUG_LOG_ID";
    static constexpr const char* PREFERENCES_ID = "PREFERENCES_ID";
    // The ids that start with "SIGNIN_" are one kind: sameKind is true for this one and
    // SIGNIN_TEACHER_ACTIVE_ID, for example.
    static constexpr const char* SIGNIN_SUBSCRIBER_ANONYMOUS_ID = "SIGNIN_SUBSCRIBER_ANONYMOUS_ID";
    static constexpr const char* SIGNIN_SUBSCRIBER_ACTIVE_ID = "SIGNIN_SUBSCRIBER_ACTIVE_ID";
    static constexpr const char* SIGNIN_SUBSCRIBER_EDUCATOR_ACTIVE_ID = "SIGNIN_SUBSCRIBER_EDUCATOR_ACTIVE_ID";
    static constexpr const char* SIGNIN_TEACHER_ACTIVE_ID = "SIGNIN_TEACHER_ACTIVE_ID";
    static constexpr const char* SIGNIN_ANONYMOUS_ID = "SIGNIN_ANONYMOUS_ID";
    // The underscore after SIGN keeps this id out of the "SIGNIN_" kind; kindOf returns "" for it.
    static constexpr const char* SIGN_IN_ID = "SIGN_IN_ID";
    static constexpr const char* MANAGE_ACCOUNT_SUBSCRIBER_ACTIVE_ID = "MANAGE_ACCOUNT_SUBSCRIBER_ACTIVE_ID";
    // Its built-in row starts as a copy of the MANAGE_ACCOUNT_SUBSCRIBER_ACTIVE_ID row.
    static constexpr const char* MANAGE_ACCOUNT_SUBSCRIBER_ACTIVE_WEB_ID = "MANAGE_ACCOUNT_SUBSCRIBER_ACTIVE_WEB_ID";
    static constexpr const char* MANAGE_ACCOUNT_SUBSCRIBER_ANONYMOUS_ID = "MANAGE_ACCOUNT_SUBSCRIBER_ANONYMOUS_ID";
    static constexpr const char* MANAGE_ACCOUNT_TEACHER_ACTIVE_ID = "MANAGE_ACCOUNT_TEACHER_ACTIVE_ID";
    static constexpr const char* MANAGE_ACCOUNT_STUDENT_ACTIVE_ID = "MANAGE_ACCOUNT_STUDENT_ACTIVE_ID";
    // Used as a button id in the rows for anonymous subscribers; makeData sets no row under it.
    static constexpr const char* COMPLETE_ACCOUNT_ID = "COMPLETE_ACCOUNT_ID";
    static constexpr const char* FORGOT_PASSWORD_ID = "FORGOT_PASSWORD_ID";
    static constexpr const char* PASSWORD_RESET_ID = "PASSWORD_RESET_ID";
    static constexpr const char* ABOUT_ID = "ABOUT_ID";
    static constexpr const char* HELP_FAQ_ID = "HELP_FAQ_ID";
    static constexpr const char* CONTACT_ID = "CONTACT_ID";
    static constexpr const char* TERMS_ID = "TERMS_ID";
    static constexpr const char* PRIVACY_ID = "PRIVACY_ID";
    static constexpr const char* KEEP_IN_TOUCH_ID = "KEEP_IN_TOUCH_ID";
    // Serves twice: as the key of a dialog row and as the id of a button in the settings rows.
    // Renaming it touches both uses.
    static constexpr const char* MANAGE_STORIES_ID = "MANAGE_STORIES_ID";
    static constexpr const char* REMOVE_ALL_STORIES_ID = "REMOVE_ALL_STORIES_ID";
    static constexpr const char* REMOVE_STORY_ID = "REMOVE_STORY_ID";
    static constexpr const char* NO_STORIES_SAVED_ID = "NO_STORIES_SAVED_ID";
    static constexpr const char* STORY_INFO_ID = "STORY_INFO_ID";
    // Some ids have no _ID ending, and their values lack it too; adding one would change the key.
    static constexpr const char* RATINGS_PROMPT = "RATINGS_PROMPT";
    static constexpr const char* NETWORK_ERROR_ID = "NETWORK_ERROR_ID";
    // Unlike the plain error messages, its row offers TUTORIAL_BTTN_ID beside OK.
    static constexpr const char* NEED_CONNECTION_ID = "NEED_CONNECTION_ID";
    static constexpr const char* ERROR_MISC_ID = "ERROR_MISC_ID";
    static constexpr const char* ERROR_STORY_LOAD_ID = "ERROR_STORY_LOAD_ID";
    static constexpr const char* ERROR_OUT_OF_DISK_SPACE = "ERROR_OUT_OF_DISK_SPACE";
    static constexpr const char* ERROR_STORY_GEO_RESTRICTED_ID = "ERROR_STORY_GEO_RESTRICTED_ID";
    static constexpr const char* ERROR_DEEP_LINK = "ERROR_DEEP_LINK";
    static constexpr const char* ERROR_EMAIL_FORMAT_ID = "ERROR_EMAIL_FORMAT_ID";
    static constexpr const char* ERROR_FORGOTTEN_EMAIL_FORMAT_ID = "ERROR_FORGOTTEN_EMAIL_FORMAT_ID";
    static constexpr const char* ERROR_PASSWORD_FORMAT_ID = "ERROR_PASSWORD_FORMAT_ID";
    // The value is a lookup key, so its spelling must match the copy letter for letter; the same
    // holds for MISSMATCHED_EMAIL_ID.
    static constexpr const char* ERROR_NO_ROLL_SELECTED = "ERROR_NO_ROLL_SELECTED";
    static constexpr const char* NO_MATCHING_EMAIL_ID = "NO_MATCHING_EMAIL_ID";
    static constexpr const char* EMAIL_PASSWORD_INCORRECT_ID = "EMAIL_PASSWORD_INCORRECT_ID";
    static constexpr const char* MISSMATCHED_EMAIL_ID = "MISSMATCHED_EMAIL_ID";
    static constexpr const char* USED_EMAIL_ID = "USED_EMAIL_ID";
    static constexpr const char* COMPLETE_ACCOUNT_FAILED_ID = "COMPLETE_ACCOUNT_FAILED_ID";
    static constexpr const char* ADD_EMAIL_FAILED_ID = "ADD_EMAIL_FAILED_ID";
    static constexpr const char* UNABLE_TO_GET_USER = "UNABLE_TO_GET_USER";
    static constexpr const char* UNABLE_TO_RESET_PASSWORD = "UNABLE_TO_RESET_PASSWORD";
    static constexpr const char* FACEBOOK_LOGIN_FAILED_ID = "FACEBOOK_LOGIN_FAILED_ID";
    static constexpr const char* FACEBOOK_LOGIN_FAILED_EMAIL_ID = "FACEBOOK_LOGIN_FAILED_EMAIL_ID";
    // The one Facebook message whose single button is cancel instead of OK.
    static constexpr const char* FACEBOOK_LOGIN_FAILED_NOACCOUNT_ID = "FACEBOOK_LOGIN_FAILED_NOACCOUNT_ID";
    static constexpr const char* FACEBOOK_FAILED_GEN_ID = "FACEBOOK_FAILED_GEN_ID";

    // Button ids.
    static constexpr const char* OK_BTTN_ID = "OK_BTTN_ID";
    // In the built-in rows that have both buttons, this one comes before OK. A server row
    // addresses buttons by index, so the order counts.
    static constexpr const char* CANCEL_BTTN_ID = "CANCEL_BTTN_ID";
    static constexpr const char* OB_HOME_ID = "OB_HOME_ID";
    static constexpr const char* OPTOUT_BTTN_ID = "OPTOUT_BTTN_ID";
    static constexpr const char* SIGN_IN_BTTN_ID = "SIGN_IN_BTTN_ID";
    static constexpr const char* SIGN_OUT_BTTN_ID = "SIGN_OUT_BTTN_ID";
    static constexpr const char* SIGN_IN_PROMPT_BTTN_ID = "SIGN_IN_PROMPT_BTTN_ID";
    static constexpr const char* SIGN_IN_STUDENT_BTTN_ID = "SIGN_IN_STUDENT_BTTN_ID";
    static constexpr const char* FORGOT_PASSWORD_BTTN_ID = "FORGOT_PASSWORD_BTTN_ID";
    static constexpr const char* FACEBOOK_LOGIN_ID = "FACEBOOK_LOGIN_ID";
    static constexpr const char* FACEBOOK_COMPLETE_ID = "FACEBOOK_COMPLETE_ID";
    static constexpr const char* ACCOUNT_SETTINGS_BTTN_ID = "ACCOUNT_SETTINGS_BTTN_ID";
    static constexpr const char* CLASSROOM_REPORT_ID = "CLASSROOM_REPORT_ID";
    static constexpr const char* PARENT_REPORT_ID = "PARENT_REPORT_ID";
    static constexpr const char* MORE_HELP_BTTN_ID = "MORE_HELP_BTTN_ID";
    // Plays the tutorial story of the app package.
    static constexpr const char* TUTORIAL_BTTN_ID = "TUTORIAL_BTTN_ID";
    // The seven contact ids from here to CONTACT_JOBS_ID form one menu group in the CONTACT_ID
    // row.
    static constexpr const char* CONTACT_SALES_ID = "CONTACT_SALES_ID";
    static constexpr const char* CONTACT_BILLING_ID = "CONTACT_BILLING_ID";
    static constexpr const char* CONTACT_SUPPORT_ID = "CONTACT_SUPPORT_ID";
    static constexpr const char* CONTACT_GENERAL_ID = "CONTACT_GENERAL_ID";
    static constexpr const char* CONTACT_PRESS_ID = "CONTACT_PRESS_ID";
    static constexpr const char* CONTACT_PARTNERS_ID = "CONTACT_PARTNERS_ID";
    static constexpr const char* CONTACT_JOBS_ID = "CONTACT_JOBS_ID";
    // The row for KEEP_IN_TOUCH_ID sets its own order for the seven share ids, with Facebook
    // first, so the order here has no effect.
    static constexpr const char* SHARE_GOOGLEPLUS_ID = "SHARE_GOOGLEPLUS_ID";
    static constexpr const char* SHARE_INSTAGRAM_ID = "SHARE_INSTAGRAM_ID";
    static constexpr const char* SHARE_FACEBOOK_ID = "SHARE_FACEBOOK_ID";
    static constexpr const char* SHARE_PIVVORA_ID = "SHARE_PIVVORA_ID";
    static constexpr const char* SHARE_PINTEREST_ID = "SHARE_PINTEREST_ID";
    static constexpr const char* SHARE_YOUTUBE_ID = "SHARE_YOUTUBE_ID";
    static constexpr const char* SHARE_TWITTER_ID = "SHARE_TWITTER_ID";
    static constexpr const char* RATINGS_OKAY = "RATINGS_OKAY";
    static constexpr const char* RATINGS_LATER = "RATINGS_LATER";

    // Frame labels of the dialog art.
    static constexpr const char* LABEL_settings_3btn_3text = "settings_3btn_3text";
    // Frame of the anonymous subscriber's settings; the other three settings rows use the 3text
    // frame.
    static constexpr const char* LABEL_settings_3btn_2text = "settings_3btn_2text";
    // The number matches the buttons of the rows that use the frame: two for ABOUT_ID, one for
    // HELP_FAQ_ID, none for TERMS_ID and PRIVACY_ID. Adding a button to such a row calls for
    // another frame.
    static constexpr const char* LABEL_scroll_2_bttn = "scroll_2_bttn";
    static constexpr const char* LABEL_scroll_1_bttn = "scroll_1_bttn";
    static constexpr const char* LABEL_scroll_0_bttn = "scroll_0_bttn";
    static constexpr const char* LABEL_social = "social";
    static constexpr const char* LABEL_contact_us = "contact_us";
    static constexpr const char* LABEL_manage_stories = "manage_stories";
    static constexpr const char* LABEL_manage_acnt_1_bttn = "manage_acnt_1_bttn";
    static constexpr const char* LABEL_manage_acnt_2_bttn = "manage_acnt_2_bttn";
    // The LABEL_ prefix also makes this a legal name, as a C++ identifier cannot begin with a
    // digit.
    static constexpr const char* LABEL_2_bttn = "2_bttn";
    static constexpr const char* LABEL_1_bttn = "1_bttn";
    static constexpr const char* LABEL_input_2_bttn = "input_2_bttn";
    static constexpr const char* LABEL_more_info = "more_info";
    static constexpr const char* LABEL_default = "default";
    static constexpr const char* LABEL_ob_ed_sign_up_optout = "ob_ed_sign_up_optout";
    static constexpr const char* LABEL_ob_ed_sign_up = "ob_ed_sign_up";
    static constexpr const char* LABEL_ob_sign_up_optout = "ob_sign_up_optout";
    static constexpr const char* LABEL_ob_sign_up = "ob_sign_up";
    static constexpr const char* LABEL_ob_feature = "ob_feature";
    static constexpr const char* LABEL_ob_welcome = "ob_welcome";
    static constexpr const char* LABEL_ob_loaded = "ob_loaded";
    static constexpr const char* LABEL_ob_2_image_choice = "ob_2_image_choice";
    static constexpr const char* LABEL_ob_congrats = "ob_congrats";
    // Frame of the number pad gate; the PARENTAL_AGE_GATE_ID row uses LABEL_input_2_bttn instead.
    static constexpr const char* LABEL_age_gate = "age_gate";
    // The value has an "ob_" that the name lacks, while LABEL_ob_tag_line is the other way round.
    static constexpr const char* LABEL_sign_in = "ob_sign_in";
    static constexpr const char* LABEL_ob_tag_line = "tag_line";

    // Child names driven by custom widgets.
    static constexpr const char* INSTANCE_NAME_imageLoader = "imageLoader";
    // Child that holds the entry forms and the number pad gate.
    static constexpr const char* INSTANCE_NAME_entry = "entry";
    // Same text as TextSubstitutionEnum::MESSAGE, but this one names a child, not a substitution.
    static constexpr const char* INSTANCE_NAME_loaderMessage = "message";
    static constexpr const char* INSTANCE_NAME_loadField = "loadField";
    // Child filled by the loaded text of the information pages, and by the panel of saved stories.
    static constexpr const char* INSTANCE_NAME_scrolling = "scrolling";
    static constexpr const char* INSTANCE_NAME_storyInfoGroup = "storyInfoGroup";

    // Equal ids, or ids that both begin with one entry of KIND_LIST.
    static bool sameKind(const std::string& a, const std::string& b);
    // The entry of KIND_LIST the id begins with, or "".
    static std::string kindOf(const std::string& id);
};

}  // namespace core
