#pragma once

#include <functional>

#include "core/controller/DeepLinkController.h"
#include "core/controller/sequence/SequenceItem.h"

namespace core {

// Runs the onboarding dialogs for a user who is not signed in (or hands a
// waiting deep link on), then shows the tag line and fades the dialogs out.
class OnboardingScreensSI : public SequenceItem {
public:
    static constexpr const char* ID = "ONBOARDING_SCREENS";
    // The tag-line overlay (ModalIds).
    static constexpr const char* OB_TAG_LINE_OVERLAY_ID = "OB_TAG_LINE_OVERLAY_ID";

    // Whether a deep link waits for the book (the deep-link controller's answer).
    explicit OnboardingScreensSI(std::function<bool()> deepLinkPending = DeepLinkController::deepLinkPending);
    void start() override;
    void destroy() override;

private:
    std::function<bool()> _deepLinkPending;
    void transition();
    void finish();
    void stopListening();

    // Whether this run comes after a full reset, read when the steps are made (the start-up sets
    // the flag before the steps run).
};

}  // namespace core
