/*
 * Builds the trigger sets from a JSON list and remembers the block last chosen. setInteraction
 * picks that block, and the sound calls then act on it, so they do nothing or answer nullptr until
 * a choice has succeeded.
 */
#include "story/model/InteractionModel.h"

#include "story/utils/AppDebugger.h"

namespace story {

namespace {
constexpr const char* ORIGIN = "[InteractionModel] constructor";
}

InteractionModel::InteractionModel(const nlohmann::ordered_json& data) {
    if (data.is_null()) {
        AppDebugger::getInstance().warn("Will not initialize InteractionModel because data is null.", ORIGIN);
        return;
    }
    if (!data.is_array()) {
        AppDebugger::getInstance().warn("Will not initialize InteractionModel because data is not an array.", ORIGIN);
        return;
    }
    _sections.reserve(data.size());
    // Entries are passed on whatever their JSON type; the set's constructor has to cope with a
    // malformed one.
    for (const auto& set : data) _sections.push_back(std::make_shared<InteractiveSequencesSetModel>(set));
}

bool InteractionModel::isElementInteractive(const std::string& name) const {
    for (const auto& set : _sections) {
        if (set->matches(name)) return true;
    }
    return false;
}

std::shared_ptr<InteractiveSequencesModel> InteractionModel::setInteraction(const std::string& name,
                                                                             std::int32_t interactionId,
                                                                             const InteractiveSequencesModel* playing,
                                                                             bool restart) {
    for (const auto& set : _sections) {
        if (!set->matches(name)) continue;
        // The old block is reset before the set is asked, because the answer may be that same
        // block. With restart false it keeps its state.
        if (restart && _currentInteraction) _currentInteraction->reset();
        // A nullptr answer also replaces the previous block, so the sound calls go quiet
        // afterwards.
        _currentInteraction = set->getInteraction(interactionId, playing, restart);
        return _currentInteraction;
    }
    return nullptr;
}

std::shared_ptr<SoundVO> InteractionModel::nextSound() {
    return _currentInteraction ? _currentInteraction->nextSound() : nullptr;
}

void InteractionModel::advanceSoundSequence() {
    if (_currentInteraction) _currentInteraction->advanceSoundSequence();
}

void InteractionModel::resetCurrentInteraction() {
    if (_currentInteraction) _currentInteraction->reset();
}

void InteractionModel::reset() {
    // The sets stay loaded and the current block stays selected; only destroy() lets go of them.
    for (auto& set : _sections) set->reset();
    resetCurrentInteraction();
}

void InteractionModel::destroy() {
    if (_currentInteraction) _currentInteraction->destroy();
    _currentInteraction.reset();
    for (auto& set : _sections) set->destroy();
    _sections.clear();
}

}  // namespace story
