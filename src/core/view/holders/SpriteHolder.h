#pragma once
#include "core/view/holders/CoreDisplayObjectContainerHolder.h"

namespace core {

// A container holder over a new, empty display container of its own: the
// class a parameter record names when a holder must make its container
// (the screen manager's layers).
class SpriteHolder : public CoreDisplayObjectContainerHolder {
public:
    std::string className() const override { return "SpriteHolder"; }

    static std::shared_ptr<SpriteHolder> create() { return CoreDisplayObjectHolder::create<SpriteHolder>(nullptr); }

protected:
    runtime::DisplayObjectPtr makeOwnDisplayObject() override { return runtime::Sprite::create(); }
};

}  // namespace core
