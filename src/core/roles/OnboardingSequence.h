#pragma once
#include "core/models/data/ModalGroupItem.h"

namespace core {

// The onboarding dialog sequence built from the onboarding configuration:
// one plain item per feature screen, in the configuration's order.
class OnboardingSequence {
public:
    virtual ~OnboardingSequence() = default;
    // The sequence of the last rebuild; empty before one.
    virtual ModalItemList onboardingSequence() = 0;
};

}  // namespace core
