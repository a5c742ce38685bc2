/*
 * Gives derived components their press listener and the means to read parameters, play blocks and
 * post events. A press on the clip reaches handlePress(), which passes it to the derived class's
 * onPress(); from there playParameter() and post() lead to the page and the dispatcher.
 */
#include "story/components/PressComponent.h"

#include "runtime/events/Listener.h"
#include "runtime/events/MouseEvent.h"
#include "story/components/ComponentBlocks.h"
#include "story/components/ComponentManager.h"
#include "story/events/CentralEventDispatcher.h"
#include "story/events/StoryEvent.h"
#include "story/model/ComponentModel.h"
#include "story/model/InteractiveSequencesModel.h"
#include "story/utils/ObjectUtils.h"
#include "story/view/PageView.h"

namespace story {

using Json = nlohmann::ordered_json;

PressComponent::PressComponent(ComponentManager* host, std::shared_ptr<ComponentModel> description,
                               const std::shared_ptr<runtime::MovieClip>& target, const char* name, bool listens)
    : ComponentBase(host, std::move(description), target) {
    setComponentName(name);
    // Listening can start in the base constructor because handlePress() makes the virtual call
    // only when a press arrives.
    listen(listens);
}

PressComponent::~PressComponent() { listen(false); }

void PressComponent::listen(bool on) {
    if (on == _listening) return;
    auto clip = getTargetMovieClip();
    // Without a clip the flag stays false even when asked to listen, so a later call can try
    // again.
    _listening = on && clip;
    if (!clip) return;
    const auto listener = runtime::Listener::member(this, &PressComponent::handlePress);
    if (on) clip->addEventListener(runtime::MouseEvent::MOUSE_DOWN, listener);
    else clip->removeEventListener(runtime::MouseEvent::MOUSE_DOWN, listener);
}

const Json* PressComponent::parameter(const char* key) const {
    const Json* value = ComponentBlocks(*this).parameter(key);
    return value && value->is_object() ? value : nullptr;
}

std::string PressComponent::parameterText(const char* key, const char* field) const {
    const Json* object = parameter(key);
    return object ? ObjectUtils::givenText(*object, field) : std::string();
}

PageView* PressComponent::page() const {
    return getComponentManager() ? getComponentManager()->getPageView() : nullptr;
}

// A missing or non-object parameter, or a missing page, gives false before any block is built.
bool PressComponent::playParameter(const char* key, bool allowPreviousDefault, bool skip, bool bully) const {
    const Json* data = parameter(key);
    PageView* view = page();
    if (!data || !view) return false;
    auto block = std::make_shared<InteractiveSequencesModel>(*data);
    // Set only when asked for; otherwise the block keeps whatever its own data gave it.
    if (bully) block->setIsBully(true);
    return view->playAnimation(block, allowPreviousToPlay(data, allowPreviousDefault), skip);
}

void PressComponent::post(const char* type, Json info) {
    CentralEventDispatcher::getInstance().dispatch<StoryEvent>(type, std::move(info));
}

}  // namespace story
