#pragma once
#include <concepts>
#include <functional>
#include <utility>

#include "core/view/holders/ClickInfo.h"

namespace core {

// A click callback of a child holder. It either takes the ClickInfo or
// nothing; which one is fixed by the callable it is made from.
class ClickFunc {
public:
    ClickFunc() = default;
    ClickFunc(std::nullptr_t) {}
    template <class F>
        requires std::invocable<F&, const ClickInfo&>
    ClickFunc(F f) : _withInfo(std::move(f)) {}
    template <class F>
        requires(!std::invocable<F&, const ClickInfo&> && std::invocable<F&>)
    ClickFunc(F f) : _plain(std::move(f)) {}

    explicit operator bool() const { return _withInfo || _plain; }
    // Whether the callback declares the click record as its parameter.
    bool takesClickInfo() const { return static_cast<bool>(_withInfo); }

    void operator()(const ClickInfo& info) const {
        if (_withInfo) _withInfo(info);
        else if (_plain) _plain();
    }

private:
    std::function<void(const ClickInfo&)> _withInfo;
    std::function<void()> _plain;
};

}  // namespace core
