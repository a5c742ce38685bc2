#pragma once
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "story/model/ComponentModel.h"

namespace story {

// The components that sit on one clip of the page.
class InteractiveComponentsListModel {
public:
    explicit InteractiveComponentsListModel(const nlohmann::ordered_json& data);

    std::string target;
    const std::vector<std::shared_ptr<ComponentModel>>& components() const { return _components; }

private:
    std::vector<std::shared_ptr<ComponentModel>> _components;
};

}  // namespace story
