#pragma once
#include "story/components/PressComponent.h"

namespace story {

// A press saves a picture of the visible page to the device's photo roll.
class ScreenCaptureComponent : public PressComponent {
public:
    ScreenCaptureComponent(ComponentManager* host, std::shared_ptr<ComponentModel> description, const std::shared_ptr<runtime::MovieClip>& target)
        : PressComponent(host, std::move(description), target, "ScreenCapture") {}

protected:
    void onPress(runtime::Event& event) override;
};

}  // namespace story
