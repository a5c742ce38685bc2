/*
 * Polls on each tick whether a dragged item's pointer is over the zone, and on the first hit
 * counts down the page and plays the success blocks. After that hit, both methods return early.
 */
#include "story/components/DragWatcherComponent.h"

#include "story/components/ComponentList.h"
#include "story/components/ComponentManager.h"
#include "story/components/CounterComponent.h"
#include "story/components/DraggableComponent.h"

namespace story {

DragWatcherComponent::DragWatcherComponent(ComponentManager* host, std::shared_ptr<ComponentModel> description,
                                           const std::shared_ptr<runtime::MovieClip>& target)
    : ComponentBase(host, std::move(description), target) {
    setComponentName(ComponentList::DRAGWATCHER_COMPONENT);
    _precise = wantsPreciseTest(_blocks.parameter("onCorrectTolerance"));
}

void DragWatcherComponent::update() {
    ComponentManager* host = getComponentManager();
    if (_succeeded || !host || !host->getIsUserDragging()) return;
    for (auto* c : host->getComponentsOfName(ComponentList::DRAGGABLE_COMPONENT)) {
        auto* draggable = dynamic_cast<DraggableComponent*>(c);
        if (!draggable || !draggable->getIsDragging()) continue;
        // Only the first draggable found dragging is tested, by its pointer position and not by
        // the shape of its clip.
        checkCollision(draggable->getMousePoint());
        return;
    }
}

bool DragWatcherComponent::checkCollision(const runtime::Point& stagePoint) {
    auto zone = getTargetMovieClip();
    ComponentManager* host = getComponentManager();
    if (_succeeded || !zone || !host) return false;
    if (!(_precise ? preciseHit(*zone, stagePoint) : boxHit(*zone, stagePoint))) return false;
    // A count of 3 drops to 2 and plays only "onSuccess"; a count of 1 drops to 0 and plays
    // "onSuccessAll" too.
    const int remaining = host->getCounterComponent() ? host->getCounterComponent()->decrement() : 0;
    // Set before the blocks play, so a call that comes back here meanwhile cannot count the zone
    // twice.
    _succeeded = true;
    _blocks.play("onSuccess", _blocks.allowPrevious("onSuccess", true));
    if (remaining == 0) _blocks.play("onSuccessAll", _blocks.allowPrevious("onSuccessAll", true));
    return true;
}

}  // namespace story
