#pragma once
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "story/model/ButtonModel.h"

namespace story {

// A page's button clips.
class ButtonsModel {
public:
    // `data` is the "buttons" value; anything but a list gives no buttons.
    explicit ButtonsModel(const nlohmann::ordered_json& data);

    const std::vector<ButtonModel>& sections() const { return _sections; }
    bool isElementInteractive(const std::string& name) const;
    // The actions of the first button on that clip, or nullptr.
    std::shared_ptr<const std::vector<ActionVO>> getActionsForButton(const std::string& name) const;
    // The first action of that pointer event among every button on that clip, or nullptr.
    const ActionVO* getActionForButtonByType(const std::string& name, const std::string& type) const;

private:
    std::vector<ButtonModel> _sections;
};

}  // namespace story
