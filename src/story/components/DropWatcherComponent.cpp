/*
 * Plays the zone's "onStopDrag" block when the release point handed over by
 * DraggableComponent::drop() hits the zone's shape.
 */
#include "story/components/DropWatcherComponent.h"

#include "runtime/display/DisplayObject.h"
#include "runtime/events/Event.h"
#include "story/components/ComponentList.h"

namespace story {

DropWatcherComponent::DropWatcherComponent(ComponentManager* host, std::shared_ptr<ComponentModel> description,
                                           const std::shared_ptr<runtime::MovieClip>& target)
    : ComponentBase(host, std::move(description), target) {
    setComponentName(ComponentList::DROPWATCHER_COMPONENT);
}

void DropWatcherComponent::drop(runtime::Event& event, const runtime::Point& dropPoint) {
    // A released object that no longer has a parent plays nothing; a target that isn't a display
    // object still goes on to the hit test.
    auto* released = dynamic_cast<runtime::DisplayObject*>(event.target());
    if (released && !released->parent()) return;
    auto zone = getTargetMovieClip();
    if (!zone || !preciseHit(*zone, dropPoint)) return;
    _blocks.play("onStopDrag", true);
}

}  // namespace story
