#pragma once
#include <memory>
#include <vector>

#include <nlohmann/json.hpp>

#include "story/model/InteractiveComponentsListModel.h"

namespace story {

// A page's interactive components, grouped by the clip they sit on.
class InteractiveComponentsModel {
public:
    // `data` is the "interactiveComponents" value; anything but a list gives no groups.
    explicit InteractiveComponentsModel(const nlohmann::ordered_json& data);

    const std::vector<std::shared_ptr<InteractiveComponentsListModel>>& componentList() const { return _componentList; }
    void destroy() { _componentList.clear(); }

private:
    std::vector<std::shared_ptr<InteractiveComponentsListModel>> _componentList;
};

}  // namespace story
