#pragma once
#include "story/components/PressComponent.h"

namespace story {

// A press sets the story variable its "onSuccess" names; the story's later
// pages show, play and read that variable's forms of their clips, sounds
// and text boxes.
class VarComponent : public PressComponent {
public:
    VarComponent(ComponentManager* host, std::shared_ptr<ComponentModel> description, const std::shared_ptr<runtime::MovieClip>& target)
        : PressComponent(host, std::move(description), target, "Var") {}

protected:
    void onPress(runtime::Event& event) override;
};

}  // namespace story
