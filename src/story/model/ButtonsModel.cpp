/*
 * Builds one button per entry of a JSON list and answers lookups by clip name with a linear scan
 * in list order.
 */
#include "story/model/ButtonsModel.h"

#include "story/utils/AppDebugger.h"

namespace story {

ButtonsModel::ButtonsModel(const nlohmann::ordered_json& data) {
    if (!data.is_array()) {
        AppDebugger::getInstance().warn("Will not initialize ButtonsModel because data is not an array.",
                                        "[ButtonsModel] constructor");
        return;
    }
    _sections.reserve(data.size());
    for (const auto& button : data) _sections.emplace_back(button);
}

bool ButtonsModel::isElementInteractive(const std::string& name) const {
    for (const auto& button : _sections) {
        if (button.matches(name)) return true;
    }
    return false;
}

// Stops at the first match: with a click button and then a rollover button on one clip, only the
// click list comes back.
std::shared_ptr<const std::vector<ActionVO>> ButtonsModel::getActionsForButton(const std::string& name) const {
    for (const auto& button : _sections) {
        if (button.matches(name)) return button.sections();
    }
    return nullptr;
}

// Scans past a match that lacks the type. The pointer refers into the button's own list, so it
// must not outlive that list.
const ActionVO* ButtonsModel::getActionForButtonByType(const std::string& name, const std::string& type) const {
    if (type.empty()) return nullptr;
    for (const auto& button : _sections) {
        if (!button.matches(name)) continue;
        for (const auto& action : *button.sections()) {
            if (action.type == type) return &action;
        }
    }
    return nullptr;
}

}  // namespace story
