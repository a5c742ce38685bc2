#pragma once
#include <string>

#include <nlohmann/json.hpp>

namespace story {

// What a button clip does on one pointer event: call a page-view operation
// by name, at once or after a delay.
class ActionVO {
public:
    // The pointer events an action can run on.
    static constexpr const char* MOUSE_OVER = "mouseOver";
    static constexpr const char* MOUSE_OUT = "mouseOut";
    static constexpr const char* MOUSE_DOWN = "mouseDown";
    static constexpr const char* MOUSE_UP = "mouseUp";

    explicit ActionVO(const nlohmann::ordered_json& data);

    std::string type;  // the pointer event, "" for none
    std::string methodName;
    nlohmann::ordered_json argumentsArr = nlohmann::ordered_json::array();
    double delay = 0;  // seconds; NaN when "delay" is not a number
};

}  // namespace story
