/*
 * Names the texts and button colours that belong to no single dialog. ModalsInfo::makeData passes
 * these keys to ModalAndCopyDTO::getNonModalData, which looks them up in the object the last
 * stored copy held under ID. A key the copy lacks reads as "", so a changed value here shows up as
 * a blank text or a missing colour, not as an error.
 */
#pragma once

namespace core {

// Keys of the non-modal copy; each value is its constant's name, but for ID.
class MiscTextIds {
public:
    MiscTextIds() = delete;

    // Key of the enclosing object in the copy document; the other constants are looked up inside
    // it.
    static constexpr const char* ID = "MISC_NONMODAL_TEXT";
    static constexpr const char* MODE_BADGE_OFFLINE = "MODE_BADGE_OFFLINE";
    static constexpr const char* MODE_BADGE_COMPLETE_ACCOUNT = "MODE_BADGE_COMPLETE_ACCOUNT";
    static constexpr const char* BUTTON_TEXT_OK = "BUTTON_TEXT_OK";
    static constexpr const char* BUTTON_TEXT_SIGNIN = "BUTTON_TEXT_SIGNIN";
    static constexpr const char* BUTTON_TEXT_SIGNOUT = "BUTTON_TEXT_SIGNOUT";
    static constexpr const char* BUTTON_TEXT_SIGNIN_PROMPT = "BUTTON_TEXT_SIGNIN_PROMPT";
    static constexpr const char* BUTTON_TEXT_SIGNOUT_PROMPT = "BUTTON_TEXT_SIGNOUT_PROMPT";
    static constexpr const char* BUTTON_TEXT_TERMS = "BUTTON_TEXT_TERMS";
    static constexpr const char* BUTTON_TEXT_PRIVACY = "BUTTON_TEXT_PRIVACY";
    static constexpr const char* BUTTON_TEXT_HELP = "BUTTON_TEXT_HELP";
    static constexpr const char* BUTTON_TEXT_ABOUT = "BUTTON_TEXT_ABOUT";
    static constexpr const char* BUTTON_TEXT_TUTORIAL = "BUTTON_TEXT_TUTORIAL";
    // Lookups are case-sensitive, so the lower-case part of the colour keys must stay as it is.
    static constexpr const char* COLOR_bg_default = "COLOR_bg_default";
    static constexpr const char* COLOR_button_bg_low = "COLOR_button_bg_low";
    static constexpr const char* COLOR_button_ol_low = "COLOR_button_ol_low";
    static constexpr const char* COLOR_button_bg_mid = "COLOR_button_bg_mid";
    static constexpr const char* COLOR_button_bg_high = "COLOR_button_bg_high";
    static constexpr const char* COLOR_button_bg_special = "COLOR_button_bg_special";
    static constexpr const char* COLOR_button_bg_dark = "COLOR_button_bg_dark";
    static constexpr const char* COLOR_button_bg_transparent = "COLOR_button_bg_transparent";
    static constexpr const char* COLOR_text_default = "COLOR_text_default";
    static constexpr const char* COLOR_text_light = "COLOR_text_light";
    // getNonModalData returns text only, so a list under this key would read as "".
    static constexpr const char* NUMBERS_TO_WORDS = "NUMBERS_TO_WORDS";
};

}  // namespace core
