#pragma once
#include <memory>

namespace core {

class CoreButton;
class CoreDisplayObjectHolder;

// One click of a button: the button and the pointer's stage position at the
// click (0, 0 for a simulated press).
class ClickInfo {
public:
    explicit ClickInfo(const std::shared_ptr<CoreDisplayObjectHolder>& button, double clickX = 0, double clickY = 0)
        : _button(button), _raw(button.get()), _clickX(clickX), _clickY(clickY) {}

    // The clicked holder, or nullptr once it is gone.
    std::shared_ptr<CoreDisplayObjectHolder> button() const { return _button.lock(); }
    // The same seen as a button, or nullptr.
    std::shared_ptr<CoreButton> coreButton() const;
    const CoreDisplayObjectHolder* buttonPtr() const { return _raw; }
    double clickX() const { return _clickX; }
    double clickY() const { return _clickY; }

private:
    // Weak: the record travels in click events that the registry keeps.
    std::weak_ptr<CoreDisplayObjectHolder> _button;
    const CoreDisplayObjectHolder* _raw;
    double _clickX, _clickY;
};

}  // namespace core
