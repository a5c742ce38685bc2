#pragma once
#include <array>
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace story {

// One interactive component on a clip. Its parameter object is shared, not
// copied, with every user: the page preprocessor rewrites frame labels in it
// in place and the components must see the result.
class ComponentModel {
public:
    // The parameter keys that hold sequence blocks, in their fixed order.
    static constexpr std::array<std::string_view, 17> EVENT_KEYS{
        "onSuccess",        "onFailure",      "onDoingWell",     "onStartDrag",       "onStopDrag",  "onCollectThis",
        "onCollectFirst",   "onCollectAll",   "onBeforeUnlock",  "onAfterUnlock",     "onClickNotStarted",
        "onClickInProgress", "onClickComplete", "onOpen",         "onClose",           "onClickClips", "onSuccessAll"};

    explicit ComponentModel(const nlohmann::ordered_json& data);

    std::string name;
    // nullptr when the entry gives no parameter object.
    std::shared_ptr<nlohmann::ordered_json> parameters;
};

}  // namespace story
