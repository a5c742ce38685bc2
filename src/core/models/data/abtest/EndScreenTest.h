#pragma once
#include <optional>
#include <string>
#include <vector>

#include "core/models/data/abtest/ABExperiment.h"
#include "runtime/core/LifeToken.h"
#include "runtime/tween/Tween.h"

namespace core {

// The end-screen experiment: its variation's alias picks the page shown at
// the end of a story. Nothing is fetched for it.
class EndScreenTest : public ABExperiment {
public:
    static constexpr const char* VAR_NAME = "story_end_screen";
    static constexpr const char* SETTINGS_KEY = "endScreenTestDO";
    static constexpr const char* ORIGINAL_END_SCREEN = "original end screen";
    static constexpr const char* TEST_EMPHASIZE_YMAL = "emphasize YMAL";
    static constexpr const char* TEST_EMPHASIZE_YMAL_2 = "emphasize YMAL 2";

    // The variations of the last end-screen definition that had a list.
    static inline std::optional<std::vector<std::string>> END_SCREEN_VARIATIONS;

    using ABExperiment::ABExperiment;
    ~EndScreenTest() override;
    void start() override;

protected:
    std::optional<ABVariationDO> settingsObject() const override { return readSaved(SETTINGS_KEY); }
    void setSettingsObject(const ABVariationDO& v) override { writeSaved(SETTINGS_KEY, v); }
    void registerSuperProperties(int variationID) override;

private:
    runtime::TweenPtr _readyCall;
    runtime::LifeToken _alive;
};

}  // namespace core
