#pragma once
#include <string>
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
    std::string floater_buttons = FLOATER_BUTTONS_NONE;

protected:
    std::vector<std::string> propList() const override { return {"background_color", "floater_buttons"}; }
    void declareProperties(Properties& p) override {
        p.add("background_color", background_color);
        p.add("floater_buttons", floater_buttons);
    }
    std::vector<std::string> withBase(std::vector<std::string> own) const {
        auto all = BaseOnboardingDO::propList();
        all.insert(all.end(), own.begin(), own.end());
        return all;
    }
};

// One feature screen of the onboarding sequence.
class FeatureDO : public BaseOnboardingDO {
public:
    std::string primary_copyline, secondary_copyline, onboarding_screen_image, onboarding_screen_animation, tracking_id;
    std::string welcome_layout = "0";

    void setData(const nlohmann::ordered_json& source) override {
        BaseOnboardingDO::setData(source);
        // Every feature screen offers sign-in, whatever the configuration says.
        floater_buttons = FLOATER_BUTTONS_SIGNIN;
    }

protected:
    std::vector<std::string> propList() const override {
        return withBase({"primary_copyline", "secondary_copyline", "onboarding_screen_image",
                         "onboarding_screen_animation", "tracking_id", "welcome_layout"});
    }
    void declareProperties(Properties& p) override {
        BaseOnboardingDO::declareProperties(p);
        p.add("primary_copyline", primary_copyline);
        p.add("secondary_copyline", secondary_copyline);
        p.add("onboarding_screen_image", onboarding_screen_image);
        p.add("onboarding_screen_animation", onboarding_screen_animation);
        p.add("tracking_id", tracking_id);
        p.add("welcome_layout", welcome_layout);
    }
};

// The role choice of account completion: at home or at school.
class HomeOrSchoolDO : public BaseOnboardingDO {
public:
    std::string primary_copyline, steps_copy_complete_account, home_button_copy, school_button_copy;
    std::string home_button_color, school_button_color, home_image, school_image, home_animation, school_animation;

protected:
    std::vector<std::string> propList() const override {
        return withBase({"primary_copyline", "steps_copy_complete_account", "home_button_copy", "school_button_copy",
                         "home_button_color", "school_button_color", "home_image", "school_image", "home_animation",
                         "school_animation"});
    }
    void declareProperties(Properties& p) override {
        BaseOnboardingDO::declareProperties(p);
        p.add("primary_copyline", primary_copyline);
        p.add("steps_copy_complete_account", steps_copy_complete_account);
        p.add("home_button_copy", home_button_copy);
        p.add("school_button_copy", school_button_copy);
        p.add("home_button_color", home_button_color);
        p.add("school_button_color", school_button_color);
        p.add("home_image", home_image);
        p.add("school_image", school_image);
        p.add("home_animation", home_animation);
        p.add("school_animation", school_animation);
    }
};

// The account-completion forms.
class SignupDO : public BaseOnboardingDO {
public:
    std::string steps_copy_complete_account, opt_out_from_newsletter_copy;

protected:
    std::vector<std::string> propList() const override {
        return withBase({"steps_copy_complete_account", "opt_out_from_newsletter_copy"});
    }
    void declareProperties(Properties& p) override {
        BaseOnboardingDO::declareProperties(p);
        p.add("steps_copy_complete_account", steps_copy_complete_account);
        p.add("opt_out_from_newsletter_copy", opt_out_from_newsletter_copy);
    }
};

// The congratulations once the account is complete.
class CongratulationsDO : public BaseOnboardingDO {
public:
    std::string primary_copy_subscribe_post_trial, secondary_copy_subscribe_post_trial,
        tertiary_copy_subscribe_post_trial;

protected:
    std::vector<std::string> propList() const override {
        return withBase({"primary_copy_subscribe_post_trial", "secondary_copy_subscribe_post_trial",
                         "tertiary_copy_subscribe_post_trial"});
    }
    void declareProperties(Properties& p) override {
        BaseOnboardingDO::declareProperties(p);
        p.add("primary_copy_subscribe_post_trial", primary_copy_subscribe_post_trial);
        p.add("secondary_copy_subscribe_post_trial", secondary_copy_subscribe_post_trial);
        p.add("tertiary_copy_subscribe_post_trial", tertiary_copy_subscribe_post_trial);
    }
};

}  // namespace core
