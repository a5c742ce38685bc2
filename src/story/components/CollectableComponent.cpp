/*
 * Handles a tap on a collectable as a provisional step. The page counter goes down first, because
 * the number left decides whether the first-item or last-item block plays as well. If the deciding
 * block is refused the count is restored; otherwise the item stops listening and its pair of the
 * same index is told.
 */
#include "story/components/CollectableComponent.h"

#include "story/components/AnimationPlayerComponent.h"
#include "story/components/CollectablePairComponent.h"
#include "story/components/ComponentList.h"
#include "story/components/ComponentManager.h"
#include "story/components/CounterComponent.h"
#include "story/model/InteractiveSequencesModel.h"
#include "story/model/SequenceModel.h"
#include "story/view/PageView.h"

namespace story {

void CollectableComponent::onPress(runtime::Event&) {
    ComponentManager* host = getComponentManager();
    if (!isListening() || !host || !host->getCounterComponent()) return;
    CounterComponent& counter = *host->getCounterComponent();
    const std::int32_t remaining = counter.decrement();

    const bool thisAccepted = playParameter("onCollectThis", true);
    bool result = thisAccepted;
    if (remaining == 0 && parameter("onCollectAll")) {
        // The last item's block may take over clips this tap just set going.
        if (thisAccepted && host->getAnimationPlayer()) {
            InteractiveSequencesModel all(*parameter("onCollectAll"));
            auto& monitors = host->getAnimationPlayer()->getAnimationMonitorList();
            // The player refuses a sequence whose clip name is still watched, so those clips are
            // freed before the last block is played.
            for (const auto& sequence : all.sequences())
                if (monitors.isPlaying(sequence->target)) host->getAnimationPlayer()->killSequence(sequence->target);
        }
        result = playParameter("onCollectAll", true, false, true);
    } else if (remaining != 0 && remaining == _numToCollect - 1 && parameter("onCollectFirst")) {
        result = playParameter("onCollectFirst", false);
    }

    // When a page-wide block was played, its answer has replaced the item's own.
    if (!result) {
        counter.increment();
        return;
    }
    // This is also what makes isCollected() true and turns away further taps.
    listen(false);
    for (ComponentBase* c : host->getComponentsOfName(ComponentList::COLLECTABLEPAIR_COMPONENT)) {
        auto* pair = static_cast<CollectablePairComponent*>(c);
        if (pair->getIndex() != _index) continue;
        pair->handleSuccess();
        break;
    }
}

}  // namespace story
