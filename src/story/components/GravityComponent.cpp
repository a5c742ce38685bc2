/*
 * Moves a dropped clip down a little further on each update() until it meets a rigid body, with
 * _paused and _speed as the whole state of the fall.
 */
#include "story/components/GravityComponent.h"

#include <algorithm>

#include "story/components/ComponentList.h"
#include "story/components/ComponentManager.h"

namespace story {

GravityComponent::GravityComponent(ComponentManager* host, std::shared_ptr<ComponentModel> description,
                                   const std::shared_ptr<runtime::MovieClip>& target)
    : ComponentBase(host, std::move(description), target) {
    setComponentName(ComponentList::GRAVITY_COMPONENT);
}

void GravityComponent::update() {
    auto clip = getTargetMovieClip();
    ComponentManager* host = getComponentManager();
    if (!clip || !host) return;
    if (_paused) return;
    // A clip that falls at a steady crawl looks as if it hung in the air.
    _speed = std::min(_speed + FALL_ACCELERATION, MAX_FALL_SPEED);
    // The speed grows before the move, so the first three ticks after a drop move the clip 1, 2
    // and 3 units.
    clip->setY(clip->y() + _speed);
    for (auto* body : host->getComponentsOfName(ComponentList::RIGIDBODY_COMPONENT)) {
        auto ground = body->getTargetMovieClip();
        if (!ground) break;
        // Only the clip's x counts, not its width, and the edges are excluded: a body at 100 with
        // width 50 catches 120 but not 100 or 150.
        const bool over = clip->x() > ground->x() && clip->x() < ground->x() + ground->width();
        // With a top at 300, a height of 40 and a speed of 20, a step from y 250 to 270 crosses it
        // and is set back to 260. A clip already below the top before the step stops where it is.
        if (over && clip->y() + clip->height() >= ground->y()) {
            // A fast fall would sink into the body: it lands on the top.
            if (clip->y() - _speed + clip->height() <= ground->y()) clip->setY(ground->y() - clip->height());
            _paused = true;
            _speed = 0;
            break;
        }
    }
}

RigidBodyComponent::RigidBodyComponent(ComponentManager* host, std::shared_ptr<ComponentModel> description,
                                       const std::shared_ptr<runtime::MovieClip>& target)
    : ComponentBase(host, std::move(description), target) {
    setComponentName(ComponentList::RIGIDBODY_COMPONENT);
}

}  // namespace story
