/*
 * Confines a clip's drag to a rectangle and ends the drag when the pointer leaves the clip. Both
 * paths look up the draggables on the same clip through the host: startDrag() gives them the
 * bounds, and MOUSE_OUT drops them.
 */
#include "story/components/TabComponent.h"

#include <cmath>

#include "runtime/display/Sprite.h"
#include "runtime/events/MouseEvent.h"
#include "story/components/ComponentBlocks.h"
#include "story/components/ComponentList.h"
#include "story/components/ComponentManager.h"
#include "story/components/DraggableComponent.h"
#include "story/model/ComponentModel.h"

namespace story {

TabComponent::TabComponent(ComponentManager* host, std::shared_ptr<ComponentModel> description,
                           const std::shared_ptr<runtime::MovieClip>& target)
    : ComponentBase(host, std::move(description), target) {
    setComponentName(ComponentList::TAB_COMPONENT);
    // Recorded once, so the bounds stay put however far the clip is dragged later.
    if (target) _origin = {std::trunc(target->x()), std::trunc(target->y())};
    listen(true);
}

TabComponent::~TabComponent() { destroy(); }

void TabComponent::destroy() { listen(false); }

void TabComponent::listen(bool on) {
    listenOnClip(*this, on, _listening, runtime::MouseEvent::MOUSE_OUT, runtime::Listener::member(this, &TabComponent::onOut));
}

// The configured x and y are offsets from the origin. An origin of (40, 25) with x -10, y 0, width
// 200 and height 50 gives a rectangle from (30, 25) to (230, 75).
runtime::Rectangle TabComponent::boundsRect() const {
    const auto& model = getComponentModel();
    const auto* params = model && model->parameters ? model->parameters.get() : nullptr;
    const auto* rect = member(params, "boundingRectangle");
    return {_origin.x + wholeNumber(member(rect, "x")), _origin.y + wholeNumber(member(rect, "y")),
            double(wholeNumber(member(rect, "width"))), double(wholeNumber(member(rect, "height")))};
}

// The draggables and the clip's own drag get the same rectangle, so both work to the same limits.
void TabComponent::startDrag() {
    auto clip = getTargetMovieClip();
    ComponentManager* host = getComponentManager();
    if (!clip || !host) return;
    const runtime::Rectangle rect = boundsRect();
    for (auto* c : host->getComponentsOfMovieClip(clip.get()))
        if (auto* draggable = dynamic_cast<DraggableComponent*>(c)) draggable->setBoundsRect(rect);
    clip->startDrag(false, rect);
}

// Draggables in sticky mode are left alone, so the pointer leaving the clip does not end their
// drag here.
void TabComponent::out(runtime::Event& event) {
    auto clip = getTargetMovieClip();
    ComponentManager* host = getComponentManager();
    if (!clip || !host) return;
    for (auto* c : host->getComponentsOfMovieClip(clip.get()))
        if (auto* draggable = dynamic_cast<DraggableComponent*>(c); draggable && !draggable->getIsInStickyMode())
            draggable->drop(event);
}

}  // namespace story
