#pragma once
#include "runtime/geom/Geom.h"
#include "story/components/ComponentBase.h"
#include "story/components/ComponentBlocks.h"

namespace story {

// A zone that succeeds once, the first tick a dragging pointer is over it:
// it counts down the page, plays "onSuccess", and "onSuccessAll" when it
// was the page's last item.
class DragWatcherComponent : public ComponentBase {
public:
    DragWatcherComponent(ComponentManager* host, std::shared_ptr<ComponentModel> description,
                         const std::shared_ptr<runtime::MovieClip>& target);
    void update() override;
    // Succeeds when the stage point hits the zone; answers whether it did.
    bool checkCollision(const runtime::Point& stagePoint);
    bool hasSucceeded() const { return _succeeded; }

private:
    ComponentBlocks _blocks{*this};
    bool _succeeded = false;
    bool _precise = true;
};

}  // namespace story
