/*
 * Turns one JSON button entry into a trigger name and a shared list of actions, leaving both at
 * their defaults when the entry fails a check.
 */
#include "story/model/ButtonModel.h"

#include "story/utils/AppDebugger.h"
#include "story/utils/ObjectUtils.h"

namespace story {

ButtonModel::ButtonModel(const nlohmann::ordered_json& data) {
    constexpr const char* ORIGIN = "[ButtonModel] constructor";
    if (data.is_null()) {
        AppDebugger::getInstance().warn("Will not initialize ButtonModel because data is null.", ORIGIN);
        return;
    }
    const auto actions = data.is_object() ? data.find("actions") : data.end();
    // The object test comes first, so the iterator is dereferenced only when it points at a real
    // member.
    if (!data.is_object() || actions == data.end() || !actions->is_array()) {
        AppDebugger::getInstance().warn("Will not initialize ButtonModel because actions is not an array.", ORIGIN);
        return;
    }
    auto list = std::make_shared<std::vector<ActionVO>>();
    list->reserve(actions->size());
    for (const auto& action : *actions) list->emplace_back(action);
    _sections = std::move(list);
    _trigger = ObjectUtils::givenText(data, "trigger");
}

}  // namespace story
