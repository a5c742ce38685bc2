/*
 * Keeps an ordered child list in step with each child's parent and stage pointers. Adding first
 * unlinks the child from a former parent, then links it, sends ADDED and passes the stage down;
 * removing sends REMOVED and clears the stage while the child is still linked, then unlinks it.
 * Listeners run in the middle of both and may change the tree, so the parent and the position are
 * checked again after a dispatch.
 */
#include "runtime/display/DisplayObjectContainer.h"

#include <algorithm>
#include <stdexcept>

#include "runtime/display/Stage.h"

namespace runtime {

// Children are shared and may outlive the container, so their raw pointers back to it are cleared;
// no events are sent.
DisplayObjectContainer::~DisplayObjectContainer() {
    for (auto& c : _children) {
        c->_parent = nullptr;
        c->_stage = nullptr;
    }
}

DisplayObjectPtr DisplayObjectContainer::addChild(DisplayObjectPtr child) { return addChildAt(std::move(child), numChildren()); }

DisplayObjectPtr DisplayObjectContainer::addChildAt(DisplayObjectPtr child, int index) {
    if (!child) throw std::invalid_argument("addChildAt: child is null");
    if (child.get() == this) throw std::invalid_argument("addChildAt: an object cannot be its own child");
    if (child->isContainer() && static_cast<DisplayObjectContainer*>(child.get())->contains(this))
        throw std::invalid_argument("addChildAt: an object cannot be added as a child of one of its descendants");
    if (child->_parent == this) {
        // Re-adding moves it: the index counts positions without the child.
        auto it = std::find(_children.begin(), _children.end(), child);
        // With children A, B, C, adding A again at 3 leaves B, C after the erase, clamps 3 to 2
        // and gives B, C, A. Parent and stage stay as they were, so no event is sent.
        _children.erase(it);
        index = std::clamp(index, 0, numChildren());
        _children.insert(_children.begin() + index, child);
        invalidate();
        childrenChanged();
        return child;
    }
    if (child->_parent) child->_parent->removeChild(child.get());
    // Clamped only now, as the removal above runs listeners that may have changed this list's
    // length.
    index = std::clamp(index, 0, numChildren());
    _children.insert(_children.begin() + index, child);
    child->_parent = this;
    invalidate();
    childrenChanged();
    Event added(Event::ADDED, true);
    child->dispatchEvent(added);
    // Also clears a stale stage left by a move out of a removal listener.
    if (child->_parent == this && child->stage() != stage()) child->setStageRecursive(stage());
    return child;
}

// Runs while the child is still in the list, so listeners see its old parent. The stage is cleared
// only if none of them moved the child.
void DisplayObjectContainer::detach(DisplayObject& child) {
    Event removed(Event::REMOVED, true);
    child.dispatchEvent(removed);
    if (child._parent == this && child._stage) child.setStageRecursive(nullptr);
}

DisplayObjectPtr DisplayObjectContainer::removeChild(const DisplayObject* child) {
    int i = getChildIndex(child);
    if (i < 0) return nullptr;
    return removeChildAt(i);
}

DisplayObjectPtr DisplayObjectContainer::removeChildAt(int index) {
    if (index < 0 || index >= numChildren()) return nullptr;
    // This copy keeps the child alive while listeners run and after the erase.
    DisplayObjectPtr child = _children[index];
    // A listener told of this removal may move the child elsewhere, which
    // removes it from here again: that inner removal is done without events
    // (they are under way), and the new parent sets the child's stage.
    if (!child->_removing) {
        // The destructor resets the flag even when a listener throws.
        struct Removing {
            DisplayObject& d;
            explicit Removing(DisplayObject& x) : d(x) { d._removing = true; }
            ~Removing() { d._removing = false; }
        } removing(*child);
        detach(*child);
        if (child->_parent != this) return child;
    }
    // Searched again, because listeners may have shifted the child away from index.
    auto it = std::find(_children.begin(), _children.end(), child);
    if (it == _children.end()) return child;
    _children.erase(it);
    child->_parent = nullptr;
    invalidate();
    childrenChanged();
    return child;
}

void DisplayObjectContainer::removeChildren(int begin, int end) {
    if (end < 0 || end >= numChildren()) end = numChildren() - 1;
    begin = std::max(0, begin);
    // Going down keeps the lower indexes valid: 1 to 3 removes 3, 2, then 1. An empty container
    // gives end -1 and no pass.
    for (int i = end; i >= begin; --i) removeChildAt(i);
}

DisplayObjectPtr DisplayObjectContainer::getChildAt(int index) const {
    if (index < 0 || index >= numChildren()) return nullptr;
    return _children[index];
}

DisplayObjectPtr DisplayObjectContainer::getChildByName(const std::string& name) const {
    for (auto& c : _children)
        if (c->name() == name) return c;
    return nullptr;
}

int DisplayObjectContainer::getChildIndex(const DisplayObject* child) const {
    for (std::size_t i = 0; i < _children.size(); ++i)
        if (_children[i].get() == child) return static_cast<int>(i);
    return -1;
}

void DisplayObjectContainer::setChildIndex(const DisplayObject* child, int index) {
    int cur = getChildIndex(child);
    if (cur < 0) throw std::invalid_argument("setChildIndex: not a child of this container");
    index = std::clamp(index, 0, numChildren() - 1);
    if (cur == index) return;
    auto c = _children[cur];
    // The index is the final position: moving A to 2 in A, B, C, D leaves B, C, D and then gives
    // B, C, A, D.
    _children.erase(_children.begin() + cur);
    _children.insert(_children.begin() + index, c);
    invalidate();
    childrenChanged();
}

void DisplayObjectContainer::swapChildren(const DisplayObject* a, const DisplayObject* b) {
    int ia = getChildIndex(a), ib = getChildIndex(b);
    if (ia < 0 || ib < 0) throw std::invalid_argument("swapChildren: not a child of this container");
    swapChildrenAt(ia, ib);
}

void DisplayObjectContainer::swapChildrenAt(int a, int b) {
    if (a < 0 || b < 0 || a >= numChildren() || b >= numChildren())
        throw std::out_of_range("swapChildrenAt: index out of range");
    if (a == b) return;
    std::swap(_children[a], _children[b]);
    invalidate();
    childrenChanged();
}

// Walks up from the object, so the cost follows its depth rather than the size of this subtree;
// null gives false.
bool DisplayObjectContainer::contains(const DisplayObject* obj) const {
    for (const DisplayObject* d = obj; d; d = d->parent())
        if (d == this) return true;
    return false;
}

void DisplayObjectContainer::setStageRecursive(Stage* s) {
    if (stage() == s) return;
    // Parent first, then children, on both joining and leaving; iterate over a
    // copy because listeners may change the child list.
    DisplayObject::setStageRecursive(s);
    if (stage() != s && s) return;  // a listener detached us again
    auto copy = _children;
    for (auto& c : copy)
        if (c->_parent == this) c->setStageRecursive(s);
}

}  // namespace runtime
