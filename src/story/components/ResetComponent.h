#pragma once
#include "story/components/PressComponent.h"

namespace story {

// A press puts the whole page back to its start: the page's own sequence
// stops and every component is made anew. Story variables stay.
class ResetComponent : public PressComponent {
public:
    ResetComponent(ComponentManager* host, std::shared_ptr<ComponentModel> description, const std::shared_ptr<runtime::MovieClip>& target)
        : PressComponent(host, std::move(description), target, "Reset") {}

protected:
    void onPress(runtime::Event& event) override;
};

}  // namespace story
