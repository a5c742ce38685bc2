/*
 * Runs the onboarding experiment: it chooses the variation, loads its configuration, then reports
 * ready.
 */
#include "core/models/data/abtest/OnboardingTest.h"

#include "core/AppRoot.h"
#include "core/roles/ProductAnalytics.h"

namespace core {

void OnboardingTest::start() {
    chooseVariation();
    loadData([this](const DataPtr& data) {
        // Stored before ready(), so the callback can read it; a failed load stores nullptr and
        // still reports ready.
        DATA_FROM_SERVICE = data;
        ready();
    });
}

void OnboardingTest::registerSuperProperties(int variationID) {
    if (auto* tracker = roles().productAnalytics)
        tracker->registerSuperProperties(
        {{"ab_onboarding_name", _definition.experiment_name}, {"ab_onboarding_var", variationID}});
}

}  // namespace core
