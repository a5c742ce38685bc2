#pragma once
#include "story/components/ComponentBase.h"
#include "story/components/DragPartner.h"

namespace story {

// Once its clip has been dropped it falls, faster each tick as a thing let
// go does, until its lower edge reaches the top of a rigid body under its
// origin, where it comes to rest; a drag holds it, the next drop lets it
// fall again.
class GravityComponent : public ComponentBase, public DragPartner {
public:
    // Story units a tick: the speed gained each tick, and the most it reaches.
    static constexpr double FALL_ACCELERATION = 1;
    static constexpr double MAX_FALL_SPEED = 48;

    GravityComponent(ComponentManager* host, std::shared_ptr<ComponentModel> description,
                     const std::shared_ptr<runtime::MovieClip>& target);
    using ComponentBase::drop;
    void update() override;
    void drag(runtime::Event& event) override { _paused = true; }
    void drop(runtime::Event& event, const runtime::Point& dropPoint) override {
        _paused = false;
        _speed = 0;
    }
    bool isPhysicsPaused() const { return _paused; }

private:
    bool _paused = true;
    double _speed = 0;
};

// Marks a clip that falling clips rest on.
class RigidBodyComponent : public ComponentBase {
public:
    RigidBodyComponent(ComponentManager* host, std::shared_ptr<ComponentModel> description,
                       const std::shared_ptr<runtime::MovieClip>& target);
};

}  // namespace story
