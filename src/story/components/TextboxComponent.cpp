/*
 * Posts a textbox event for "hide" or "show" in any letter case; other text posts nothing, but
 * "onSuccess" is still played.
 */
#include "story/components/TextboxComponent.h"

#include "story/events/StoryEvent.h"
#include "story/utils/ObjectUtils.h"

namespace story {

void TextboxComponent::onPress(runtime::Event&) {
    const std::string visible = ObjectUtils::toLowerCase(parameterText("visible", "value"));
    if (visible == "hide") post(StoryEvent::TEXTBOX_HIDE);
    else if (visible == "show") post(StoryEvent::TEXTBOX_SHOW);
    playParameter("onSuccess", false);
}

}  // namespace story
