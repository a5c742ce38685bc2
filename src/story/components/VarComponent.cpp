/*
 * On a press, stores the name and value from the component's "onSuccess" parameters as a page
 * variable in the story document; an empty name or value only logs a warning.
 */
#include "story/components/VarComponent.h"

#include "story/model/StoryModel.h"
#include "story/utils/AppDebugger.h"

namespace story {

void VarComponent::onPress(runtime::Event&) {
    if (!parameter("onSuccess")) return;
    const std::string name = parameterText("onSuccess", "name");
    const std::string value = parameterText("onSuccess", "value");
    if (name.empty() || value.empty()) {
        AppDebugger::getInstance().warn("a variable needs a name and a value", "[ VarComponent ]");
        return;
    }
    StoryModel::getInstance().addPageVar(name, value);
}

}  // namespace story
