/*
 * Turns one loose JSON record into a button action, or logs a warning and keeps the defaults when
 * its shape is wrong.
 */
#include "story/model/vo/ActionVO.h"

#include "story/utils/AppDebugger.h"
#include "story/utils/ObjectUtils.h"

namespace story {

namespace {
// "down" gives "mouseDown"; an unlisted word gives "", which stands for no event.
std::string eventOf(const std::string& word) {
    if (word == "over") return ActionVO::MOUSE_OVER;
    if (word == "out") return ActionVO::MOUSE_OUT;
    if (word == "down") return ActionVO::MOUSE_DOWN;
    if (word == "up") return ActionVO::MOUSE_UP;
    return {};
}
}  // namespace

ActionVO::ActionVO(const nlohmann::ordered_json& data) {
    constexpr const char* ORIGIN = "[ActionVO] constructor";
    if (data.is_null()) {
        AppDebugger::getInstance().warn("Will not initialize ActionVO because data is null.", ORIGIN);
        return;
    }
    // find() runs on objects alone; other kinds take end(), and the next test turns them away
    // before args is read.
    const auto args = data.is_object() ? data.find("arguments") : data.end();
    if (!data.is_object() || args == data.end() || !args->is_array()) {
        AppDebugger::getInstance().warn("Will not initialize ActionVO because data is not an array.", ORIGIN);
        return;
    }
    type = eventOf(ObjectUtils::givenText(data, "type"));
    methodName = ObjectUtils::givenText(data, "method");
    argumentsArr = *args;
    const auto* d = ObjectUtils::given(data, "delay");
    delay = d ? ObjectUtils::toNumber(*d) : 0;
}

}  // namespace story
