/*
 * Turns a press into a TEXTBOX_RESET event naming the text box to read and the one to show
 * afterwards, then plays the "onSuccess" block.
 */
#include "story/components/NarrationComponent.h"

#include "story/components/ComponentManager.h"
#include "story/components/IntroPlayerComponent.h"
#include "story/events/StoryEvent.h"
#include "story/utils/AppDebugger.h"

namespace story {

void NarrationComponent::onPress(runtime::Event&) {
    // A reading over another narration or the intro pause would talk over it.
    auto* host = getComponentManager();
    if (host && host->getFrameDroppingPlayer() && host->getFrameDroppingPlayer()->getIsPlaying()) return;
    // Stored before the name is checked, so resetOnEnd() reflects this press even if no event is
    // posted.
    _resetOnEnd = parameterText("resetOnEnd", "name");
    const std::string name = parameterText("startNarration", "name");
    if (!name.empty()) post(StoryEvent::TEXTBOX_RESET, {{"name", name}, {"resetOnEnd", _resetOnEnd}});
    else AppDebugger::getInstance().warn("no text box to read", "[ NarrationComponent ]");
    // Plays whether or not a text box was named above.
    playParameter("onSuccess", false);
}

}  // namespace story
