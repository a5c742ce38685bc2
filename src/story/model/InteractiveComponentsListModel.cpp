/*
 * Reads the clip name and its component entries from one JSON group, keeping the usable entries in
 * their original order.
 */
#include "story/model/InteractiveComponentsListModel.h"

#include "story/utils/AppDebugger.h"
#include "story/utils/ObjectUtils.h"

namespace story {

InteractiveComponentsListModel::InteractiveComponentsListModel(const nlohmann::ordered_json& data)
    : target(ObjectUtils::givenText(data, "target")) {
    const auto* components = ObjectUtils::given(data, "components");
    // A group without components is accepted without a warning and keeps an empty list.
    if (!components) return;
    if (!components->is_array()) {
        AppDebugger::getInstance().warn("components of " + target + " is not an array",
                                        "[InteractiveComponentsListModel] constructor");
        return;
    }
    _components.reserve(components->size());
    for (const auto& component : *components) {
        // Skipped entries leave no gap: from object, number, object the list holds two, so
        // positions can differ from the JSON.
        if (component.is_object()) _components.push_back(std::make_shared<ComponentModel>(component));
        else AppDebugger::getInstance().warn("skipping a component that is not an object",
                                             "[InteractiveComponentsListModel] constructor");
    }
}

}  // namespace story
