#pragma once
#include "story/components/ComponentBase.h"
#include "story/components/DragPartner.h"

namespace story {

// Keeps the drag of its clip within a rectangle around the clip's origin
// ("boundingRectangle"), and lets go when the pointer slides off the clip.
class TabComponent : public ComponentBase, public DragPartner {
public:
    TabComponent(ComponentManager* host, std::shared_ptr<ComponentModel> description,
                 const std::shared_ptr<runtime::MovieClip>& target);
    ~TabComponent() override;
    using ComponentBase::drop;
    using DragPartner::drop;

    void startDrag();
    void out(runtime::Event& event);
    void destroy() override;
    // The movement rectangle in the clip's parent space.
    runtime::Rectangle boundsRect() const;

private:
    void onOut(runtime::Event& event) { out(event); }
    void listen(bool on);
    runtime::Point _origin;
    bool _listening = false;
};

}  // namespace story
