/*
 * Reads a component's name and parameters from JSON.
 */
#include "story/model/ComponentModel.h"

#include "story/utils/AppDebugger.h"
#include "story/utils/ObjectUtils.h"

namespace story {

ComponentModel::ComponentModel(const nlohmann::ordered_json& data) : name(ObjectUtils::givenText(data, "name")) {
    if (const auto* params = ObjectUtils::given(data, "parameters")) {
        if (params->is_object()) {
            // This copies the JSON once, so later in-place edits reach each holder of this pointer
            // but not the source data.
            parameters = std::make_shared<nlohmann::ordered_json>(*params);
        } else {
            AppDebugger::getInstance().warn("parameters of component " + name + " is not an object",
                                            "[ComponentModel] constructor");
        }
    }
}

}  // namespace story
