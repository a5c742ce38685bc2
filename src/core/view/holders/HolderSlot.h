#pragma once
#include <functional>
#include <memory>
#include <type_traits>

#include "runtime/display/DisplayObject.h"

namespace core {

class CoreDisplayObjectHolder;

// A named field of a holder subclass that its container's setupChildren
// fills: the subclass answers slot(name) for each field it declares under a
// child's instance name. The field's type decides what it takes: a holder
// field takes a holder of its class, a display field a display object of
// its class.
class HolderSlot {
public:
    template <class T>
    static HolderSlot of(std::shared_ptr<T>& field) {
        HolderSlot s;
        s._empty = [&field] { return !field; };
        if constexpr (std::is_base_of_v<runtime::DisplayObject, T>) {
            s._display = [&field]() -> runtime::DisplayObjectPtr { return field; };
            s._putDisplay = [&field](const runtime::DisplayObjectPtr& d) {
                auto typed = std::dynamic_pointer_cast<T>(d);
                if (!typed) return false;
                field = std::move(typed);
                return true;
            };
        } else {
            static_assert(std::is_base_of_v<CoreDisplayObjectHolder, T>, "a slot holds a holder or a display object");
            s._putHolder = [&field](const std::shared_ptr<CoreDisplayObjectHolder>& h) {
                auto typed = std::dynamic_pointer_cast<T>(h);
                if (!typed) return false;
                field = std::move(typed);
                return true;
            };
        }
        return s;
    }

    bool empty() const { return _empty(); }
    // The display object the field holds, or nullptr (also for holder fields).
    runtime::DisplayObjectPtr displayObject() const { return _display ? _display() : nullptr; }
    // False when the field's type does not take it; the field is unchanged then.
    bool put(const std::shared_ptr<CoreDisplayObjectHolder>& holder) const { return _putHolder && holder && _putHolder(holder); }
    bool put(const runtime::DisplayObjectPtr& object) const { return _putDisplay && object && _putDisplay(object); }

private:
    std::function<bool()> _empty;
    std::function<runtime::DisplayObjectPtr()> _display;
    std::function<bool(const runtime::DisplayObjectPtr&)> _putDisplay;
    std::function<bool(const std::shared_ptr<CoreDisplayObjectHolder>&)> _putHolder;
};

}  // namespace core
