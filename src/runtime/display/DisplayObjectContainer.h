#pragma once
#include <memory>
#include <string>
#include <vector>

#include "runtime/display/DisplayObject.h"

namespace runtime {

// Holds children by shared_ptr; index 0 is at the bottom.
class DisplayObjectContainer : public DisplayObject {
public:
    DisplayObjectContainer() = default;
    ~DisplayObjectContainer() override;

    // Adding a child that has another parent moves it; adding it to its own
    // parent moves it on top. Adding an ancestor of this container (or the
    // container itself) throws std::invalid_argument.
    DisplayObjectPtr addChild(DisplayObjectPtr child);
    // Index is clamped to 0..numChildren.
    DisplayObjectPtr addChildAt(DisplayObjectPtr child, int index);
    // Returns the removed child, or nullptr when it is not a child.
    DisplayObjectPtr removeChild(const DisplayObject* child);
    DisplayObjectPtr removeChildAt(int index);
    // Removes children [begin, end]; end < 0 means the last.
    void removeChildren(int begin = 0, int end = -1);

    int numChildren() const { return static_cast<int>(_children.size()); }
    DisplayObjectPtr getChildAt(int index) const;
    // The first child with this name, or nullptr.
    DisplayObjectPtr getChildByName(const std::string& name) const;
    // -1 when it is not a child.
    int getChildIndex(const DisplayObject* child) const;
    // Moves the child to the index (clamped), shifting the others.
    // Both throw std::invalid_argument when an object is not a child.
    void setChildIndex(const DisplayObject* child, int index);
    void swapChildren(const DisplayObject* a, const DisplayObject* b);
    // Throws std::out_of_range for an index outside 0..numChildren-1.
    void swapChildrenAt(int a, int b);
    // True for the container itself and every descendant.
    bool contains(const DisplayObject* obj) const;
    const std::vector<DisplayObjectPtr>& children() const { return _children; }

    // When false, the children take no pointer input of their own: a point
    // on any of them reaches this container (when it is mouseEnabled).
    bool mouseChildren() const { return _mouseChildren; }
    void setMouseChildren(bool v) { _mouseChildren = v; }
    bool isContainer() const override { return true; }

protected:
    void setStageRecursive(Stage* s) override;
    // Lets subclasses react to changes of their child list.
    virtual void childrenChanged() {}

private:
    void detach(DisplayObject& child);
    std::vector<DisplayObjectPtr> _children;
    bool _mouseChildren = true;
};

using DisplayObjectContainerPtr = std::shared_ptr<DisplayObjectContainer>;

}  // namespace runtime
