#pragma once
#include "story/components/ComponentBase.h"
#include "story/components/ComponentBlocks.h"
#include "story/components/DragPartner.h"

namespace story {

// A zone that plays its "onStopDrag" when any dragged clip of the page is
// released with the pointer on its drawn shape.
class DropWatcherComponent : public ComponentBase, public DragPartner {
public:
    DropWatcherComponent(ComponentManager* host, std::shared_ptr<ComponentModel> description,
                         const std::shared_ptr<runtime::MovieClip>& target);
    using ComponentBase::drop;
    void drop(runtime::Event& event, const runtime::Point& dropPoint) override;

private:
    ComponentBlocks _blocks{*this};
};

}  // namespace story
