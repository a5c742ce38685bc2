#pragma once
#include "story/components/ComponentBase.h"
#include "story/components/DragPartner.h"

namespace story {

// Once its clip has been dropped it falls one story unit a tick, until its
// lower edge reaches the top of a rigid body under its origin; a drag holds
// it, the next drop lets it fall again.
class GravityComponent : public ComponentBase, public DragPartner {
public:
    GravityComponent(ComponentManager* host, std::shared_ptr<ComponentModel> description,
                     const std::shared_ptr<runtime::MovieClip>& target);
    using ComponentBase::drop;
    void update() override;
    void drag(runtime::Event& event) override { _paused = true; }
    void drop(runtime::Event& event, const runtime::Point& dropPoint) override { _paused = false; }
    bool isPhysicsPaused() const { return _paused; }

private:
    bool _paused = true;
};

// Marks a clip that falling clips rest on.
class RigidBodyComponent : public ComponentBase {
public:
    RigidBodyComponent(ComponentManager* host, std::shared_ptr<ComponentModel> description,
                       const std::shared_ptr<runtime::MovieClip>& target);
};

}  // namespace story
