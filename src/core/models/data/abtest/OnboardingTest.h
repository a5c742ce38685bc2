#pragma once
#include "core/models/data/abtest/ABExperiment.h"

namespace core {

// The onboarding experiment: its variation's alias names the onboarding
// configuration that the onboarding dialogs show.
class OnboardingTest : public ABExperiment {
public:
    static constexpr const char* VAR_NAME = "onboarding_screens";
    static constexpr const char* SETTINGS_KEY = "onboardingTestDO";

    // The onboarding configuration of the chosen variation; none until loaded.
    static inline DataPtr DATA_FROM_SERVICE;

    using ABExperiment::ABExperiment;
    void start() override;

protected:
    std::optional<ABVariationDO> settingsObject() const override { return readSaved(SETTINGS_KEY); }
    void setSettingsObject(const ABVariationDO& v) override { writeSaved(SETTINGS_KEY, v); }
    void registerSuperProperties(int variationID) override;
};

}  // namespace core
