#pragma once
#include "story/components/PressComponent.h"

namespace story {

// A press has the narration box read one of the page's text boxes and,
// once that reading ends, show another; nothing while the page's timed
// player plays (a narration, a sounded block or the intro pause).
class NarrationComponent : public PressComponent {
public:
    NarrationComponent(ComponentManager* host, std::shared_ptr<ComponentModel> description, const std::shared_ptr<runtime::MovieClip>& target)
        : PressComponent(host, std::move(description), target, "Narration") {}
    // The text box of the last press to show after its reading, "" for none.
    const std::string& resetOnEnd() const { return _resetOnEnd; }

protected:
    void onPress(runtime::Event& event) override;

private:
    std::string _resetOnEnd;
};

}  // namespace story
