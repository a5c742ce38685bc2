/*
 * Lets the blocks of a set take turns in answering taps on its trigger names. One index marks the
 * block to try next and another the block tried last, while the used marks sit on the blocks
 * themselves. A tap's name is checked with matches, and getInteraction then picks the block and
 * moves the rotation on.
 */
#include "story/model/InteractiveSequencesSetModel.h"

#include <algorithm>

#include "story/utils/AppDebugger.h"
#include "story/utils/ObjectUtils.h"

namespace story {

namespace {
constexpr const char* ORIGIN = "[InteractiveSequencesSetModel] constructor";
}

InteractiveSequencesSetModel::InteractiveSequencesSetModel(const nlohmann::ordered_json& data) {
    auto& log = AppDebugger::getInstance();
    if (const auto* sets = ObjectUtils::given(data, "sets")) {
        if (sets->is_array()) {
            _sections.reserve(sets->size());
            for (const auto& block : *sets) _sections.push_back(std::make_shared<InteractiveSequencesModel>(block));
        } else {
            log.warn("sets is not an array", ORIGIN);
        }
    }
    if (const auto* trigger = ObjectUtils::given(data, "trigger")) {
        if (trigger->is_array()) {
            for (const auto& name : *trigger) {
                // An empty name would match every unnamed clip.
                std::string text = ObjectUtils::toText(name);
                if (!text.empty()) _triggers.push_back(std::move(text));
            }
        } else {
            _trigger = ObjectUtils::toText(*trigger);
        }
    }
}

// The constructor fills either the single trigger or the list. An empty name matches neither, as
// an empty trigger falls through to a list that holds no empty names.
bool InteractiveSequencesSetModel::matches(const std::string& name) const {
    if (!_trigger.empty()) return _trigger == name;
    return std::find(_triggers.begin(), _triggers.end(), name) != _triggers.end();
}

std::shared_ptr<InteractiveSequencesModel> InteractiveSequencesSetModel::getInteraction(
    std::int32_t interactionId, const InteractiveSequencesModel* playing, bool force) {
    if (_sections.empty()) return nullptr;
    const auto& previous = _sections[_previousIndex];
    // Blocks are compared by id, and 0 means none given yet, so a block picked without an id is
    // never taken for a repeat. The rotation does not move here.
    if (previous->_uniqueID != 0 && !force && playing && playing->_uniqueID == previous->_uniqueID) return previous;

    std::shared_ptr<InteractiveSequencesModel> chosen;
    // At most one full turn. With three blocks, the index at 1 and block 1 single-use and spent,
    // the first try skips it and the second picks block 2, leaving the next index at 0 and the
    // previous at 2.
    for (std::size_t tries = 0; tries < _sections.size(); ++tries) {
        const auto& block = _sections[_currentIndex];
        _previousIndex = _currentIndex;
        _currentIndex = (_currentIndex + 1) % _sections.size();
        if (block->_reUse || !block->_wasUsed) {
            block->_wasUsed = true;
            chosen = block;
            break;
        }
    }
    // An id sticks once given: later picks of the block keep the first one. -1 means the caller
    // has none to give.
    if (chosen && chosen->_uniqueID == 0 && interactionId != -1) chosen->_uniqueID = interactionId;
    return chosen;
}

void InteractiveSequencesSetModel::reset() {
    _currentIndex = 0;
    _previousIndex = 0;
    // Only the used marks and the indexes go back; ids already given stay on the blocks.
    for (auto& block : _sections) block->_wasUsed = false;
}

void InteractiveSequencesSetModel::destroy() {
    for (auto& block : _sections) block->destroy();
    // With no blocks left getInteraction returns before it indexes the list.
    _sections.clear();
    _currentIndex = _previousIndex = 0;
}

}  // namespace story
