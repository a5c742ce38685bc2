#pragma once
#include <memory>
#include <optional>
#include <string>

#include "core/view/holders/CoreDisplayObjectContainerHolder.h"
#include "runtime/events/MouseEvent.h"
#include "runtime/text/TextField.h"
#include "runtime/tween/Tween.h"
#include "story/utils/AudioPlayer.h"

namespace core {

// Turns a display container into a touch button: a touch shows the pressed
// look at once, the click follows 0.1 s after touch-down unless the finger
// slid half an inch or more by then, and the button is deaf to touches for
// 0.75 s after an accepted press. The click goes through the holder
// framework's routing (clicked).
class CoreButton : public CoreDisplayObjectContainerHolder {
public:
    static constexpr double UP_DELAY = 0.1;
    static constexpr double CLICK_DELAY = 0.1;
    static constexpr double DEAF_TIME = 0.75;

    ~CoreButton() override;
    std::string className() const override { return "CoreButton"; }

    virtual bool playAudio() const { return _playAudio; }
    virtual void setPlayAudio(bool v) { _playAudio = v; }
    // The pressed look; the base only stores it.
    virtual bool downState() const { return _downState; }
    virtual void setDownState(bool v) { _downState = v; }
    virtual bool selected() const { return _selected; }
    // A clip of more than one frame shows frame 2 when selected, else 1.
    virtual void setSelected(bool v);

    // Presses the button as if tapped, without a pointer.
    virtual void simulatePress();

    // The label's plain text once it has been looked up, else none.
    std::string text() const override;
    void setText(const std::string& text) override;
    // Whether the label has been looked up (text() reads "" before).
    bool textKnown() const { return _fieldLooked && _field; }

    // Squared distance in stage pixels a finger may travel before the click.
    static double maxSlideDistSquared() { return _maxSlideDistSquared; }
    // Back to "no button built yet" (tests).
    static void resetSlideLimit();

    const HolderOperations& operations() const override;

    bool disabled = false;

protected:
    void dohInit() override;
    void onAddedToStage(runtime::Event* event = nullptr) override;
    void onRemovedFromStage(runtime::Event* event = nullptr) override;
    // Every press in the app passes finish = true.
    virtual void press(runtime::MouseEvent* event, bool finish);
    virtual void onUIEvent(runtime::MouseEvent& event);
    // The text field "label" inside the child "text", looked up on first use.
    virtual std::shared_ptr<runtime::TextField> field();
    void finishPress(runtime::MouseEvent* event);

    bool visStateLocked = false;
    bool _toggleSelected = false;
    std::string _buttonSoundName = story::AudioPlayer::SOUND_GENERIC_BUTTON_PRESS;

private:
    void startListening();
    void stopListening();
    void attemptClick(bool fromPointer);
    runtime::TweenPtr later(double seconds, std::function<void()> fn);

    static double _maxSlideDistSquared;
    std::shared_ptr<runtime::TextField> _field;
    bool _fieldLooked = false;
    double _downX = 0, _downY = 0;
    bool _playAudio = false;
    bool _downState = false;
    bool _selected = false;
    runtime::TweenPtr _relisten;
};

}  // namespace core
