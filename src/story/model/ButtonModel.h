#pragma once
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "story/model/vo/ActionVO.h"

namespace story {

// A clip that calls page operations on pointer events.
class ButtonModel {
public:
    explicit ButtonModel(const nlohmann::ordered_json& data);

    // "" when the entry was unusable, so the button never matches a clip.
    const std::string& trigger() const { return _trigger; }
    // nullptr when the entry had no usable action list.
    const std::shared_ptr<const std::vector<ActionVO>>& sections() const { return _sections; }
    // A button without a trigger or without actions never matches.
    bool matches(const std::string& name) const { return _sections && !_trigger.empty() && _trigger == name; }

private:
    std::string _trigger;
    std::shared_ptr<const std::vector<ActionVO>> _sections;
};

}  // namespace story
