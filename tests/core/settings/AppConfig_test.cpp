/*
 * Checks how AppConfig sorts devices by screen height, and which edition, release kind and app id
 * the build reports.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "core/settings/AppConfig.h"
#include "core/view/ViewManager.h"

using core::AppConfig;

TEST(AppConfig, TheFormFactorComesFromTheScreenHeightInInches) {
    struct Case {
        double inches;
        const char* formFactor;
    };
    // The border is exact: 4.24 inches is small, 4.25 is large. Zero, negative and NaN heights
    // count as unknown, hence as not small.
    for (const auto& c : {Case{NAN, "unknown"}, Case{0, "unknown"}, Case{-1, "unknown"}, Case{3.5, "small"},
                          Case{4.24, "small"}, Case{4.25, "large"}, Case{9.7, "large"}}) {
        core::ViewManager::SCREEN_HEIGHT = c.inches;
        EXPECT_EQ(AppConfig::formFactor(), c.formFactor) << c.inches;
        EXPECT_EQ(AppConfig::formFactorIsSmall(), std::string(c.formFactor) == "small") << c.inches;
    }
    // The height is static and would otherwise leak into later tests.
    core::ViewManager::resetClassState();
}

TEST(AppConfig, TheBuildIsTheStoreReleaseOfTheGoogleEdition) {
    EXPECT_EQ(AppConfig::PARTNER_ID, core::AppConfigEnum::PARTNER_ID_GOOGLE);
    EXPECT_TRUE(AppConfig::releaseIsAppStore());
    EXPECT_FALSE(AppConfig::releaseIsAdHoc());
    EXPECT_FALSE(AppConfig::releaseIsDev());
    AppConfig::classInit();
    EXPECT_EQ(AppConfig::PLATFORM_APP_ID(), "3");
}
