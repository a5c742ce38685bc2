#pragma once
#include "story/components/PressComponent.h"

namespace story {

// A press hides or shows the narration box, then plays its "onSuccess".
class TextboxComponent : public PressComponent {
public:
    TextboxComponent(ComponentManager* host, std::shared_ptr<ComponentModel> description, const std::shared_ptr<runtime::MovieClip>& target)
        : PressComponent(host, std::move(description), target, "Textbox") {}

protected:
    void onPress(runtime::Event& event) override;
};

}  // namespace story
