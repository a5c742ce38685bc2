/*
 * Builds the onboarding dialogs as rows of the modal table it is given. getOnboardingInfo() picks
 * a configuration from the cache or the A/B test; setData() reads its sections into records,
 * starts each row from mainRow() or a table template, fills it by position and passes it to
 * addModal(), which adds background and footer and stores it. The table is input as well as
 * output: completion templates and floater groups must be in it before setData() runs.
 */
#include "core/models/impl/OnboardingInfo.h"

#include "runtime/core/Attachments.h"
#include "core/AppRoot.h"
#include "core/models/data/abtest/OnboardingTest.h"
#include "core/models/data/onboarding/OnboardingDO.h"
#include "core/models/enum/MiscTextIds.h"
#include "core/models/enum/ModalIds.h"
#include "core/models/impl/ModalAndCopyDTO.h"
#include "core/models/services/CacheDataService.h"
#include "core/models/services/enum/Methods.h"
#include "core/roles/UserSession.h"

namespace core {

namespace {

using Json = nlohmann::ordered_json;
using M = ModalIds;

constexpr int MAIN = 0;
// Positions inside a row array, which must match the order mainRow() writes; MAIN above is not a
// position but the value stored at index 0.
constexpr std::size_t FRAME = 1, TITLE = 2, TEXTS = 3, BUTTONS = 5, CUSTOM = 7, BG = 8, FOOTER = 9, TRACK = 12,
                      HIDE_CLOSE = 13;

Json mainRow(const std::string& frame, bool hideClose = false) {
    return Json::array({MAIN, frame, nullptr, Json::array(), Json::array(), Json::array(), Json::array(), nullptr,
                        nullptr, nullptr, nullptr, nullptr, true, hideClose});
}

std::string trim(const std::string& s) {
    const auto first = s.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return "";
    return s.substr(first, s.find_last_not_of(" \t\r\n") - first + 1);
}

std::optional<Json> cached(const std::string& alias) {
    auto data = CacheDataService::getPreloadedData(Methods::GET_ONBOARDING_CONFIG, alias);
    if (!data) return std::nullopt;
    return *data;
}

template <class Record>
Record record(const Json& config, const char* key) {
    // A missing section leaves the record as constructed, so callers still build their row, only
    // with default values.
    Record r;
    auto it = config.find(key);
    if (it != config.end()) r.setData(*it);
    return r;
}

Json imageLoader(Json images, Json animations) {
    return {{"id", M::INSTANCE_NAME_imageLoader}, {"clss", "ImageAnimLoader"}, {"images", std::move(images)},
            {"animations", std::move(animations)}};
}

// A completion form from its template: the optional newsletter toggle and the form's text.
void signupRow(Json& table, const char* id, const char* templateId, const SignupDO& signup, const char* optoutFrame,
               const char* textTag) {
    auto found = table.find(templateId);
    // Copied before table[id] is written: ordered_json keeps its members in a vector, so adding
    // one can invalidate found. The copy also leaves the template unchanged.
    Json row = found != table.end() && found->is_array() ? *found : mainRow("");
    while (row.size() <= HIDE_CLOSE) row.push_back(nullptr);
    if (!row[TEXTS].is_array()) row[TEXTS] = Json::array();
    if (!row[BUTTONS].is_array()) row[BUTTONS] = Json::array();
    // Copy made of blanks counts as no opt-out: the template's frame stays and no toggle is added.
    if (!trim(signup.opt_out_from_newsletter_copy).empty()) {
        row[FRAME] = optoutFrame;
        Json toggle{{"text", OnboardingInfo::wrap(signup.opt_out_from_newsletter_copy, {"i2"})},
                    {"id", M::OPTOUT_BTTN_ID},
                    {"initialValue", true},
                    {"clss", "ToggleButton"},
                    {"dataId", "newsletter_subscriber"}};
        auto& buttons = row[BUTTONS];
        // The toggle goes second: [a, b] becomes [a, toggle, b], and an empty list becomes
        // [toggle].
        buttons.insert(buttons.begin() + (buttons.empty() ? 0 : 1), toggle);
    }
    auto& texts = row[TEXTS];
    if (texts.empty()) texts.push_back(nullptr);
    texts[0] = OnboardingInfo::wrap(signup.steps_copy_complete_account, {textTag});
    table[id] = std::move(row);
}

}  // namespace

// Runs through the tags backwards: with b3 and bold, bold goes round the text first and b3 round
// that result. Empty text still gets its tags, and only the very first character is tested, so a
// blank before existing markup means it is wrapped again.
std::string OnboardingInfo::wrap(const std::string& text, const std::vector<std::string>& tags) {
    if (!text.empty() && text[0] == '<') return text;
    std::string out = text;
    for (auto it = tags.rbegin(); it != tags.rend(); ++it) out = "<" + *it + ">" + out + "</" + *it + ">";
    return out;
}

// Trims first so that a blank cannot hide the marker: " > Home" is cut to "> Home", "Home" alone
// is wrapped, and ">" is put back in front.
std::string OnboardingInfo::wrapButton(const std::string& text, const std::vector<std::string>& tags) {
    const std::string trimmed = trim(text);
    if (!trimmed.empty() && trimmed[0] == '>') return ">" + wrap(trim(trimmed.substr(1)), tags);
    return wrap(trimmed, tags);
}

bool OnboardingInfo::validObData(const Json& data) {
    if (!data.is_object()) return false;
    for (const char* key : {"onboarding_screens", "home_or_school_screen", "signup_screen", "congrats_screen"}) {
        auto it = data.find(key);
        if (it == data.end() || it->is_null()) return false;
    }
    return true;
}

// A signed-in user returns at once, so an uncached alias configuration gives none and not the
// default. An incomplete test record is passed over instead, and the default is looked up.
std::optional<Json> OnboardingInfo::getOnboardingInfo() {
    auto* user = roles().user;
    if (user && user->isSignedIn()) return cached(CacheDataService::ONBOARDING_ALIAS_QVT);
    if (auto test = OnboardingTest::DATA_FROM_SERVICE; test && validObData(*test)) return *test;
    return cached("");
}

// Stores the row under its id, replacing any row already there. Only a caller that passes a
// sequence has the id added to it.
void OnboardingInfo::addModal(Json& table, const std::string& id, Json row, const BaseOnboardingDO& record,
                              ModalItemList* sequence) {
    if (sequence) sequence->push_back(std::make_shared<ModalGroupItem>(Json(id)));
    if (!record.background_color.empty()) row[BG] = record.background_color;
    const std::string& floater = record.floater_buttons;
    if (floater != BaseOnboardingDO::FLOATER_BUTTONS_NONE) {
        auto tmpl = table.find(M::BUTTON_FLOATER_GROUP);
        // A copy of the template, so resetting its buttons leaves the table's own entry as it was.
        Json footer = tmpl != table.end() && tmpl->is_object() ? *tmpl : Json::object();
        footer["buttons"] = Json::array();
        auto groupsIt = table.find(M::BUTTON_FLOATER_GROUPS);
        const Json groups = groupsIt != table.end() && groupsIt->is_object() ? *groupsIt : Json::object();
        auto append = [&](const char* name) {
            auto g = groups.find(name);
            if (g == groups.end() || !g->is_array()) return;
            for (const auto& b : *g) footer["buttons"].push_back(b);
        };
        // ALL gives signIn, tutorial and aboutHelpEtc in that order, SIGNIN the first two,
        // NOT_SIGNIN only the last. Any other value except NONE still gets a footer, with an empty
        // button list.
        if (floater == BaseOnboardingDO::FLOATER_BUTTONS_ALL || floater == BaseOnboardingDO::FLOATER_BUTTONS_SIGNIN) {
            append("signIn");
            // The screens that greet a new reader also offer the tutorial story.
            append("tutorial");
        }
        if (floater == BaseOnboardingDO::FLOATER_BUTTONS_ALL || floater == BaseOnboardingDO::FLOATER_BUTTONS_NOT_SIGNIN)
            append("aboutHelpEtc");
        row[FOOTER] = std::move(footer);
    }
    table[id] = std::move(row);
}

// A configuration that is not an object leaves the table untouched. Otherwise the role choice,
// congratulations and both completion rows are written even when their sections are absent; only
// the feature screens need their list.
ModalItemList OnboardingInfo::setData(Json& table, const Json& config) {
    ModalItemList sequence;
    if (!config.is_object()) return sequence;
    // The flag may be text or a number: "1", 1 and 1.0 set hideClose, while true does not, as a
    // JSON boolean is not a number. Only the feature screens use it.
    auto disable = config.find("onboarding_screens_disable_close");
    const bool hideClose = disable != config.end() &&
                           ((disable->is_string() && disable->get<std::string>() == "1") ||
                            (disable->is_number() && disable->get<double>() == 1));

    auto screens = config.find("onboarding_screens");
    if (screens != config.end() && screens->is_array()) {
        for (std::size_t i = 0; i < screens->size(); ++i) {
            FeatureDO feature;
            feature.setData((*screens)[i]);
            // A tracking_id of "welcome" gives "OB_welcome". These ids need to be unique: on a
            // repeat the later row replaces the earlier one, while the sequence lists the id
            // twice.
            std::string id = "OB_";
            if (!feature.tracking_id.empty()) {
                id += feature.tracking_id;
            } else {
                std::string info = M::OB_INFO_ID;
                // The '#' is replaced by the zero-based position, so the first screen gets 0.
                // OB_INFO_ID must contain one, as replace() throws when find() returns npos.
                info.replace(info.find('#'), 1, std::to_string(i));
                id += info;
            }
            Json row;
            // The secondary copy has two uses: the label of the next button in the welcome layout,
            // and the body text in the feature layout, whose row lists no buttons.
            if (feature.welcome_layout == "1") {
                row = mainRow(M::LABEL_ob_loaded, hideClose);
                row[TITLE] = wrap(feature.primary_copyline, {"tagline"});
                row[BUTTONS] = Json::array({{{"id", M::OB_NEXT_BTTN_ID}, {"text", wrap(feature.secondary_copyline, {"h5"})}}});
            } else {
                row = mainRow(M::LABEL_ob_feature, hideClose);
                row[TITLE] = wrap(feature.primary_copyline, {"p"});
                row[TEXTS] = Json::array({wrap(feature.secondary_copyline, {"p"})});
                row[CUSTOM] = imageLoader(Json::array({feature.onboarding_screen_image}),
                                          Json::array({feature.onboarding_screen_animation}));
            }
            addModal(table, id, std::move(row), feature, &sequence);
        }
    }

    const auto high = ModalAndCopyDTO::getNonModalData(MiscTextIds::COLOR_button_bg_high);
    auto choice = record<HomeOrSchoolDO>(config, "home_or_school_screen");
    Json row = mainRow(M::LABEL_ob_2_image_choice);
    row[TITLE] = wrap(choice.primary_copyline, {"p"});
    row[TEXTS] = Json::array({wrap(choice.steps_copy_complete_account, {"h3"})});
    row[BUTTONS] = Json::array(
        {{{"id", M::OB_HOME_ID},
          {"text", wrapButton(choice.home_button_copy, {"b3", "bold"})},
          {"bg_color", choice.home_button_color.empty() ? high : choice.home_button_color}},
         {{"id", M::OB_SCHOOL_ID},
          {"text", wrap(choice.school_button_copy, {"b3", "bold"})},
          {"bg_color", choice.school_button_color.empty() ? high : choice.school_button_color}}});
    Json loader = imageLoader(Json::array({choice.home_image, choice.school_image}),
                              Json::array({choice.home_animation, choice.school_animation}));
    // Same order as the images and animations above: home first, school second.
    loader["buttonIds"] = Json::array({M::OB_HOME_ID, M::OB_SCHOOL_ID});
    row[CUSTOM] = std::move(loader);
    // Has to be set before addModal(), which takes the footer from the record; it overrides
    // whatever the section supplied.
    choice.floater_buttons = BaseOnboardingDO::FLOATER_BUTTONS_NOT_SIGNIN;
    addModal(table, M::OB_HOME_OR_SCHOOL_COMPLETE_ID, std::move(row), choice, nullptr);

    auto congrats = record<CongratulationsDO>(config, "congrats_screen");
    row = mainRow(M::LABEL_ob_congrats);
    row[TITLE] = wrap(congrats.primary_copy_subscribe_post_trial, {"p"});
    row[TEXTS] = Json::array({wrap(congrats.secondary_copy_subscribe_post_trial, {"p"}),
                              wrap(congrats.tertiary_copy_subscribe_post_trial, {"p"})});
    row[BUTTONS] = Json::array({{{"text", ModalAndCopyDTO::getNonModalData(MiscTextIds::BUTTON_TEXT_OK)},
                                 {"id", M::OK_BTTN_ID},
                                 {"bg_color", ModalAndCopyDTO::getNonModalData(MiscTextIds::COLOR_button_bg_mid)}}});
    row[TRACK] = false;
    addModal(table, M::OB_CONGRATS_COMPLETE_ID, std::move(row), congrats, nullptr);

    // Both forms show the about and help links.
    auto signup = record<SignupDO>(config, "signup_screen");
    signupRow(table, M::OB_SIGNUP_ED_COMPLETE_ID, M::OB_COMPLETE_ED_TEMPLATE_ID, signup, M::LABEL_ob_ed_sign_up_optout, "h4");
    signupRow(table, M::OB_SIGNUP_COMPLETE_ID, M::OB_COMPLETE_TEMPLATE_ID, signup, M::LABEL_ob_sign_up_optout, "h3");
    signup.floater_buttons = BaseOnboardingDO::FLOATER_BUTTONS_NOT_SIGNIN;
    for (const char* id : {M::OB_SIGNUP_ED_COMPLETE_ID, M::OB_SIGNUP_COMPLETE_ID}) {
        // signupRow() has already stored the form, so it is copied out, given its background and
        // footer, and stored again under the same id.
        Json form = table[id];
        addModal(table, id, std::move(form), signup, nullptr);
    }
    return sequence;
}

OnboardingSequenceSource& OnboardingSequenceSource::instance() {
    static OnboardingSequenceSource source;
    // Attaching again after a test detached it is a no-op otherwise.
    runtime::Attachments::attach<OnboardingSequence>(&source, "Onboarding");
    return source;
}

ModalItemList OnboardingSequenceSource::onboardingSequence() {
    // The configuration may have arrived since the last dialog lookup; start-up must not miss it.
    ModalAndCopyDTO::rebuildCheck();
    return ModalAndCopyDTO::onboadingModalIdSequence();
}

}  // namespace core
