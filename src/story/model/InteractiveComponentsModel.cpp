/*
 * Wraps each object in a JSON list as a shared component group; other entries are logged and
 * dropped.
 */
#include "story/model/InteractiveComponentsModel.h"

#include "story/utils/AppDebugger.h"

namespace story {

InteractiveComponentsModel::InteractiveComponentsModel(const nlohmann::ordered_json& data) {
    constexpr const char* ORIGIN = "[InteractiveComponentsModel] constructor";
    if (!data.is_array()) {
        AppDebugger::getInstance().warn("Will not initialize InteractiveComponentsModel because data is not an array.",
                                        ORIGIN);
        return;
    }
    _componentList.reserve(data.size());
    for (const auto& group : data) {
        // One bad entry costs only itself, and the groups after it still load, each moving up one
        // position in the list.
        if (group.is_object()) _componentList.push_back(std::make_shared<InteractiveComponentsListModel>(group));
        else AppDebugger::getInstance().warn("skipping a component group that is not an object", ORIGIN);
    }
}

}  // namespace story
