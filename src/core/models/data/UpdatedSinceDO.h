#pragma once
#include <string>
#include <vector>

#include "core/models/data/BaseDO.h"

namespace core {

// The flags of the update check: per data set, whether it changed since the
// timestamp the app sent. Each value is kept as text, "0" by default.
class UpdatedSinceDO : public BaseDO {
public:
    static constexpr const char* GENERIC_CONTENT_TEXT_INFO = "genericContentUpdatedTextInfo";
    static constexpr const char* ONBOARDING_CONFIG = "onboardingConfigUpdated";
    static constexpr const char* APP_CONFIG = "appConfigUpdated";
    static constexpr const char* CATEGORIES = "categoriesUpdated";
    static constexpr const char* STORIES = "storiesUpdated";
    static constexpr const char* GENERIC_CONTENT = "genericContentUpdated";

    UpdatedSinceDO() = default;
    explicit UpdatedSinceDO(const nlohmann::ordered_json& source) { setData(source); }

    // The member read as a whole number is above 0; the text-info page also
    // counts as changed when the other generic pages changed.
    bool updated(const std::string& member) const;
    bool updatedAny() const;
    void setUpdated(const std::string& member, bool value = true);

    std::string genericContentUpdatedTextInfo = "0";
    std::string onboardingConfigUpdated = "0";
    std::string appConfigUpdated = "0";
    std::string categoriesUpdated = "0";
    std::string storiesUpdated = "0";
    std::string genericContentUpdated = "0";

protected:
    std::vector<std::string> propList() const override {
        return {GENERIC_CONTENT_TEXT_INFO, ONBOARDING_CONFIG, APP_CONFIG, CATEGORIES, STORIES, GENERIC_CONTENT};
    }
    void declareProperties(Properties& p) override;

private:
    std::string* member(const std::string& name);
    const std::string* member(const std::string& name) const;
};

}  // namespace core
