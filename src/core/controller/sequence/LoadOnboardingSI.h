#pragma once
#include <memory>

#include "core/controller/sequence/SequenceItem.h"

namespace core {

// Completes on LOAD_ONBOARDING_COMPLETE, which the preload sends part-way
// through; heard from construction on.
class LoadOnboardingSI : public SequenceItem {
public:
    static constexpr const char* ID = "LOAD_ONBOARDING";

    LoadOnboardingSI();
    void start() override;
    void destroy() override;

private:
    void onOnboardingLoaded();
};

}  // namespace core
