/*
 * Provides the helpers that components share for reading parameter blocks and turning them into
 * models. The clip is held weakly and may be gone, and the host may be null, so both are checked
 * before use. Animation ids come from the page's running counter, which the helper here moves on
 * after each use.
 */
#include "story/components/ComponentBase.h"

#include "story/components/ComponentManager.h"
#include "story/model/ComponentModel.h"
#include "story/model/InteractionModel.h"
#include "story/model/InteractiveSequencesModel.h"
#include "story/utils/ObjectUtils.h"
#include "story/view/PageView.h"

namespace story {

using Json = nlohmann::ordered_json;

ComponentBase::ComponentBase(ComponentManager* host, std::shared_ptr<ComponentModel> description,
                             const std::shared_ptr<runtime::MovieClip>& target)
    : _targetMovieClip(target), _componentManager(host), _componentModel(std::move(description)) {}

bool ComponentBase::allowPreviousToPlay(const Json* block, bool defaultValue) {
    if (!block || !block->is_object()) return defaultValue;
    // The first key with text settles the matter: with "forcePlay" set to "maybe" and
    // "allowPreviousToPlay" set to "true", the default is returned and the second key is not read.
    for (const char* key : {"forcePlay", "allowPreviousToPlay"}) {
        const std::string text = ObjectUtils::toLowerCase(ObjectUtils::givenText(*block, key));
        if (text.empty()) continue;
        if (text == "true") return true;
        if (text == "false") return false;
        return defaultValue;
    }
    return defaultValue;
}

std::shared_ptr<InteractionModel> ComponentBase::initInteractionModel(const Json& block) const {
    Json set = Json::object();
    auto clip = getTargetMovieClip();
    // A clip that is gone leaves the trigger name empty.
    set["trigger"] = clip ? clip->name() : std::string();
    set["sets"] = block.is_object() && block.contains("sets") ? block["sets"] : Json::array();
    return std::make_shared<InteractionModel>(Json::array({set}));
}

void ComponentBase::checkInteractionUniqueID(InteractiveSequencesModel& block) const {
    // An id of 0 means none has been given. Without a host or page it stays 0, so a later call can
    // still assign one.
    if (block.uniqueID() != 0 || !_componentManager) return;
    PageView* page = _componentManager->getPageView();
    if (!page) return;
    // The id is taken before the counter moves, so the next block without an id gets a different
    // one.
    block.setUniqueID(page->getCurrentAnimationID());
    page->bumpCurrentAnimationID();
}

}  // namespace story
