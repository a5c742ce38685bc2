#pragma once
#include <memory>
#include <string>

#include "core/events/GenericDataEvent.h"
#include "core/view/holders/ClickFunc.h"
#include "runtime/display/DisplayObject.h"

namespace core {

class CoreDisplayObjectHolder;

// What a container keeps about one registered child holder: the holder,
// how its clicks are routed, and the child display object.
class HolderChildInfo {
public:
    HolderChildInfo(std::shared_ptr<CoreDisplayObjectHolder> holder, ClickFunc clickFunc,
                    std::shared_ptr<GenericDataEvent> clickEvent, runtime::DisplayObjectPtr child)
        : holder(std::move(holder)), clickFunc(std::move(clickFunc)), clickEvent(std::move(clickEvent)),
          child(std::move(child)) {}

    // Drops everything, first emptying the click event that may be reused.
    void reset();
    std::string toString() const;

    std::shared_ptr<CoreDisplayObjectHolder> holder;
    ClickFunc clickFunc;
    // Given in the parameters, or made at the first click and reused.
    std::shared_ptr<GenericDataEvent> clickEvent;
    runtime::DisplayObjectPtr child;
};

}  // namespace core
