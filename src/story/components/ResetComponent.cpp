/*
 * Restarts the page on a press and then plays the "onSuccess" block, if there is one, on the page
 * view.
 */
#include "story/components/ResetComponent.h"

#include "story/components/ComponentManager.h"
#include "story/model/ComponentModel.h"
#include "story/model/InteractiveSequencesModel.h"
#include "story/view/PageView.h"

namespace story {

void ResetComponent::onPress(runtime::Event&) {
    ComponentManager* host = getComponentManager();
    PageView* view = page();
    if (!host || !view) return;
    // The host's reset destroys this component: keep what the block needs first.
    const nlohmann::ordered_json* data = parameter("onSuccess");
    // Held in locals because after host->reset() no member of this component may be touched; the
    // last call uses only view, block and allowPrevious.
    std::shared_ptr<InteractiveSequencesModel> block;
    bool allowPrevious = false;
    if (data) {
        block = std::make_shared<InteractiveSequencesModel>(*data);
        allowPrevious = allowPreviousToPlay(data, false);
    }
    view->resetCurrentSequence();
    host->reset();
    if (block) view->playAnimation(block, allowPrevious);
}

}  // namespace story
