/*
 * Describes the texts, images and colours of the onboarding dialogs as records filled from a
 * configuration object. Each record names its own fields once in a static fields() table, and
 * OnboardingRecord derives from it both the list of property names and the binding of names to
 * members. The base's two properties come first in either case. A new field needs a member and an
 * entry in that table.
 */
#pragma once
#include <array>
#include <string>
#include <utility>
#include <vector>

#include "core/models/data/BaseDO.h"

namespace core {

// What every onboarding record carries: its dialog's background colour and footer.
class BaseOnboardingDO : public BaseDO {
public:
    static constexpr const char* FLOATER_BUTTONS_NONE = "none";
    static constexpr const char* FLOATER_BUTTONS_ALL = "all";
    static constexpr const char* FLOATER_BUTTONS_SIGNIN = "signin";
    static constexpr const char* FLOATER_BUTTONS_NOT_SIGNIN = "not_signin";

    std::string background_color;
    // Holds until a configuration names another set of buttons.
    std::string floater_buttons = FLOATER_BUTTONS_NONE;

protected:
    // These names and the ones added in declareProperties() must stay the same.
    std::vector<std::string> propList() const override { return {"background_color", "floater_buttons"}; }
    void declareProperties(Properties& p) override {
        p.add("background_color", background_color);
        p.add("floater_buttons", floater_buttons);
    }
    std::vector<std::string> withBase(std::vector<std::string> own) const {
        // The qualified name switches off virtual dispatch. A plain propList() would reach the
        // override in OnboardingRecord, which calls withBase() again and would never end.
        auto all = BaseOnboardingDO::propList();
        all.insert(all.end(), own.begin(), own.end());
        return all;
    }
};

// A record's own text fields, named once: the names go to propList and bind the fields in
// declareProperties, after the base's two.
template <class Self>
class OnboardingRecord : public BaseOnboardingDO {
protected:
    using Field = std::pair<const char*, std::string Self::*>;

    // Self::fields() is called from this base template, which is no friend of Self, so the table
    // has to be public in each record.
    std::vector<std::string> propList() const override {
        std::vector<std::string> own;
        for (const auto& [name, member] : Self::fields()) own.emplace_back(name);
        return withBase(std::move(own));
    }
    void declareProperties(Properties& p) override {
        // The override hides the base's version, so without this call the background colour and
        // the footer would be listed but not bound.
        BaseOnboardingDO::declareProperties(p);
        // The cast holds only when Self is the very class that derives from this template, as in
        // FeatureDO : OnboardingRecord<FeatureDO>. A member pointer plus this object gives the
        // field itself, not a copy.
        for (const auto& [name, member] : Self::fields()) p.add(name, static_cast<Self&>(*this).*member);
    }
};

// One feature screen of the onboarding sequence.
class FeatureDO : public OnboardingRecord<FeatureDO> {
public:
    std::string primary_copyline, secondary_copyline, onboarding_screen_image, onboarding_screen_animation, tracking_id;
    std::string welcome_layout = "0";

    void setData(const nlohmann::ordered_json& source) override {
        // Has to run first: filling from the source may write floater_buttons, so a configured
        // "all" becomes "signin" only when the fixed value is set afterwards.
        BaseOnboardingDO::setData(source);
        // Every feature screen offers sign-in, whatever the configuration says.
        floater_buttons = FLOATER_BUTTONS_SIGNIN;
    }

    // The explicit Field type lets the braced pairs convert, while the array's length follows from
    // the list. Six entries here and the base's two make eight property names.
    static auto fields() {
        return std::to_array<Field>({{"primary_copyline", &FeatureDO::primary_copyline},
                                     {"secondary_copyline", &FeatureDO::secondary_copyline},
                                     {"onboarding_screen_image", &FeatureDO::onboarding_screen_image},
                                     {"onboarding_screen_animation", &FeatureDO::onboarding_screen_animation},
                                     {"tracking_id", &FeatureDO::tracking_id},
                                     {"welcome_layout", &FeatureDO::welcome_layout}});
    }
};

// The role choice of account completion: at home or at school.
class HomeOrSchoolDO : public OnboardingRecord<HomeOrSchoolDO> {
public:
    // Unlike FeatureDO, this record has no setData() of its own, so its footer is not forced to
    // one value.
    std::string primary_copyline, steps_copy_complete_account, home_button_copy, school_button_copy;
    std::string home_button_color, school_button_color, home_image, school_image, home_animation, school_animation;

    // Each name is paired by hand with its member, and the compiler accepts a home name next to a
    // school member, as they share one type. Ten entries and the base's two make twelve names.
    static auto fields() {
        return std::to_array<Field>({{"primary_copyline", &HomeOrSchoolDO::primary_copyline},
                                     {"steps_copy_complete_account", &HomeOrSchoolDO::steps_copy_complete_account},
                                     {"home_button_copy", &HomeOrSchoolDO::home_button_copy},
                                     {"school_button_copy", &HomeOrSchoolDO::school_button_copy},
                                     {"home_button_color", &HomeOrSchoolDO::home_button_color},
                                     {"school_button_color", &HomeOrSchoolDO::school_button_color},
                                     {"home_image", &HomeOrSchoolDO::home_image},
                                     {"school_image", &HomeOrSchoolDO::school_image},
                                     {"home_animation", &HomeOrSchoolDO::home_animation},
                                     {"school_animation", &HomeOrSchoolDO::school_animation}});
    }
};

// The account-completion forms.
class SignupDO : public OnboardingRecord<SignupDO> {
public:
    // HomeOrSchoolDO has a steps_copy_complete_account too; the two are separate members, each
    // filled from its own record's source.
    std::string steps_copy_complete_account, opt_out_from_newsletter_copy;

    static auto fields() {
        return std::to_array<Field>({{"steps_copy_complete_account", &SignupDO::steps_copy_complete_account},
                                     {"opt_out_from_newsletter_copy", &SignupDO::opt_out_from_newsletter_copy}});
    }
};

// The congratulations once the account is complete.
class CongratulationsDO : public OnboardingRecord<CongratulationsDO> {
public:
    // The members share the type std::string, which the table requires: a number or flag would not
    // fit Field's member pointer.
    std::string primary_copy_subscribe_post_trial, secondary_copy_subscribe_post_trial,
        tertiary_copy_subscribe_post_trial;

    // The order here is the order in propList(), after background_color and floater_buttons, five
    // names in all.
    static auto fields() {
        return std::to_array<Field>(
            {{"primary_copy_subscribe_post_trial", &CongratulationsDO::primary_copy_subscribe_post_trial},
             {"secondary_copy_subscribe_post_trial", &CongratulationsDO::secondary_copy_subscribe_post_trial},
             {"tertiary_copy_subscribe_post_trial", &CongratulationsDO::tertiary_copy_subscribe_post_trial}});
    }
};

}  // namespace core
