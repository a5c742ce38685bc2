#pragma once
#include <string>

#include "core/view/AnxEventSender.h"
#include "runtime/events/MouseEvent.h"
#include "runtime/tween/Tween.h"

namespace core {

// The grown-ups' settings button. A tap only turns its gear (open, then
// closed again by itself after 3 s); holding it for 1 s blinks it and, half
// a second later, asks for the settings (PREFS_BUTTON_CLICK).
class PreferencesButton : public AnxEventSender {
public:
    static constexpr const char* ART = "PreferencesButtonMC";
    static constexpr double HOLD_TIME = 1;
    static constexpr double BLINK_TIME = 0.5;
    static constexpr double AUTO_CLOSE_TIME = 3;
    static constexpr int CLOSED_FRAME = 1;
    static constexpr int OPENED_FRAME = 25;
    static constexpr int CLOSE_FROM_FRAME = 50;
    // Frame f of the opening and frame MIRROR - f of the closing show the gear alike.
    static constexpr int MIRROR = 75;

    std::string className() const override { return "PreferencesButton"; }
    void destroy() override;

    bool isOpen() const { return _open; }
    bool isDown() const { return _isDown; }

protected:
    void dohInit() override;

private:
    void onPointer(runtime::MouseEvent& event);
    void openGear();
    void closeGear();
    void onHoldCheck();
    void onBlinkDone();
    void onAutoClose();
    runtime::TweenPtr later(double seconds, void (PreferencesButton::*fn)());
    static void cancel(runtime::TweenPtr& timer);
    void listen(bool on);

    bool _open = false;
    bool _isDown = false;
    runtime::DisplayObjectPtr _hitArea;
    runtime::TweenPtr _holdTimer, _blinkTimer, _closeTimer;
};

}  // namespace core
