#pragma once
#include <any>

#include "core/view/holders/CoreDisplayObjectContainerHolder.h"

namespace core {

// Base of the items of scrolling lists. An item builds its content only when
// it is first shown, so a long list costs little until it is scrolled. The
// panel creates an item, calls setInfo, setListIndex, sets data and adds its
// clip, then shows the items in the visible window and hides the others.
class ScrollingItemBase : public CoreDisplayObjectContainerHolder {
public:
    std::string className() const override { return "ScrollingItemBase"; }

    virtual void setData(std::any data) { _data = std::move(data); }
    virtual const std::any& data() const { return _data; }
    virtual void setListIndex(int index) { _posIndex = index; }
    int listIndex() const { return _posIndex; }
    bool initted() const { return _initted; }

    // The first showing runs init() first; the animation flag is not passed on.
    void show(bool visible = true, bool animate = false) override;
    void destroy() override;

    const HolderOperations& operations() const override;

protected:
    // Subclasses build their content here and call the base.
    virtual void init() { _initted = true; }

    std::any _data;
    bool _initted = false;
    int _posIndex = 0;
};

}  // namespace core
