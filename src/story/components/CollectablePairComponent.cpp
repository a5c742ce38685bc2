/*
 * Plays the success block at most once, setting the flag before playing.
 */
#include "story/components/CollectablePairComponent.h"

namespace story {

void CollectablePairComponent::handleSuccess() {
    if (_hasHadSuccess) return;
    _hasHadSuccess = true;
    playParameter("onSuccess", true);
}

}  // namespace story
