#include "story/components/GravityComponent.h"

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
    if (!_paused) clip->setY(clip->y() + 1);
    for (auto* body : host->getComponentsOfName(ComponentList::RIGIDBODY_COMPONENT)) {
        auto ground = body->getTargetMovieClip();
        if (_paused || !ground) break;
        const bool over = clip->x() > ground->x() && clip->x() < ground->x() + ground->width();
        if (over && clip->y() + clip->height() >= ground->y()) {
            _paused = true;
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
