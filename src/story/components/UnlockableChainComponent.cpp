#include "story/components/UnlockableChainComponent.h"

#include "story/components/ComponentList.h"
#include "story/components/ComponentManager.h"

namespace story {

void UnlockableChainComponent::onPress(runtime::Event&) {
    ComponentManager* host = getComponentManager();
    if (!host) return;
    const bool wasLocked = _locked;
    if (_locked) {
        if (_index == 0) {
            _locked = false;
        } else {
            // The predecessor is found by place in the list of links.
            const auto links = host->getComponentsOfName(ComponentList::UNLOCKABLECHAIN_COMPONENT);
            const auto before = static_cast<std::size_t>(_index - 1);
            if (_index > 0 && before < links.size() && !static_cast<UnlockableChainComponent*>(links[before])->getLocked())
                _locked = false;
        }
    }
    const char* key = !wasLocked ? "onAfterUnlock" : (_locked ? "onBeforeUnlock" : "onSuccess");
    if (!playParameter(key, true)) _locked = wasLocked;
}

}  // namespace story
