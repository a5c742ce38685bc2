#pragma once
#include "core/view/holders/components/MCButton.h"

namespace core {

// A navigation button of the book. Its clip rests on "off" (hidden) or "on"
// (shown); the frames between "off" and "on" make it appear, those after
// "on" up to "hint" (or the end) make it disappear, and "hint" to the last
// frame is an optional hint. It takes one press per appearance.
class AnimateEnabledStateButton : public MCButton {
public:
    std::string className() const override { return "AnimateEnabledStateButton"; }

    void show(bool visible = true, bool animate = true) override;
    // Jumps to the resting frame of the state last asked for.
    void stopAnimation();
    void hint();
    void resetClicked() { _clicked = false; }

    bool showing() const { return _showing; }
    bool wasClicked() const { return _clicked; }
    // Whether a press now would reach the click handling.
    bool acceptsPress() const;
    // Where the button stands when it is shown, in the space of `space`,
    // whether it is shown, on its way in or out, or hidden.
    runtime::Rectangle shownBounds(const runtime::DisplayObject* space);

protected:
    void dohInit() override;
    void press(runtime::MouseEvent* event, bool finish) override;
    void clicked(const ClickInfo& info) override;

private:
    bool _showing = false;
    bool _clicked = false;
    int _onFrame = 1, _offFrame = 1, _openFrame = 2, _closeFrame = 2, _hintFrame = 0;
};

}  // namespace core
