#include "story/components/UnlockableChainComponent.h"

#include <algorithm>

#include "story/components/ComponentList.h"
#include "story/components/ComponentManager.h"

namespace story {

void UnlockableChainComponent::onPress(runtime::Event&) {
    ComponentManager* host = getComponentManager();
    if (!host) return;
    // The link before this one is found by its place in the chain, not by
    // the index the page counter gave (which other counted components ahead
    // of the chain would shift).
    const auto links = host->getComponentsOfName(ComponentList::UNLOCKABLECHAIN_COMPONENT);
    const auto self = std::find(links.begin(), links.end(), this);
    // A link the page does not list has no place in the chain: nothing plays.
    if (self == links.end()) return;
    const bool wasLocked = _locked;
    if (_locked) {
        if (self == links.begin() || !static_cast<UnlockableChainComponent*>(*(self - 1))->getLocked()) _locked = false;
    }
    const char* key = !wasLocked ? "onAfterUnlock" : (_locked ? "onBeforeUnlock" : "onSuccess");
    if (!playParameter(key, true)) _locked = wasLocked;
}

}  // namespace story
