/*
 * Holds one spelling for each substitution key, so that code which sets a value and a text which
 * asks for it agree.
 */
#pragma once

namespace core {

// Keys of the app-wide text substitutions: a key between two "#" in a shown text is replaced by its value.
class TextSubstitutionEnum {
public:
    TextSubstitutionEnum() = delete;

    static constexpr const char* EMAIL = "email";
    static constexpr const char* HANDLE = "handle";
    static constexpr const char* FREE_STORY_EMAIL = "free_story_email";
    static constexpr const char* VERSION_NUM = "version_num";
    static constexpr const char* DISPLAY_VERSION_NUM = "display_version_num";
    static constexpr const char* PVE_VERSION = "pve_version";
    static constexpr const char* APP_SERVICES = "app_services";
    static constexpr const char* APP_RELEASE_TYPE = "app_release_type";
    static constexpr const char* SCREEN_PPI = "screen_ppi";
    static constexpr const char* CR_YEAR = "cr_year";
    static constexpr const char* SAVED_STORY_COUNT = "saved_story_count";
    // The built-in loader row has the text "#message#", so the loader's wording comes from the
    // value under this key; renaming the key means changing that text in ModalsInfo::makeData too.
    static constexpr const char* MESSAGE = "message";
    static constexpr const char* ENTERED_EMAIL = "entered_email";
    static constexpr const char* STORY_NAME = "story_name";
    static constexpr const char* OB_STEPS_NUMBER = "ob_steps_number";
    static constexpr const char* OB_STEPS_TOTAL = "ob_steps_total";
};

}  // namespace core
