/*
 * Keeps a shadow text field and a native input in step, so that one of them shows the entry or its
 * prompt. Changes of text, prompt, focus and stage come together in applyPromptRule(), which sets
 * _promptShown, the visible field and the colour. text() relies on that flag to tell a prompt from
 * an entry. Native focus and keyboard events arrive through listenInput(), which has to be
 * switched off while the native input still exists.
 */
#include "core/view/components/StageTextFieldOverlay.h"

#include "runtime/display/Stage.h"
#include "runtime/text/SoftKeyboardEvent.h"

namespace core {

using runtime::Listener;
using runtime::NativeTextInput;
using runtime::SoftKeyboardEvent;

StageTextFieldOverlay::StageTextFieldOverlay(runtime::TextFieldPtr shadowField, FocusCallback focusCallback)
    : CoreStageTextFieldOverlay(std::move(shadowField)), _focusCallback(std::move(focusCallback)) {}

bool StageTextFieldOverlay::entryEmpty() const { return text().empty(); }

std::string StageTextFieldOverlay::text() const {
    // The native input, where there is one, holds the newest text. Without it the shadow field is
    // read, unless it shows the prompt, which counts as an empty entry.
    if (_st) return _st->text();
    return _promptShown ? std::string() : _text();
}

void StageTextFieldOverlay::setText(const std::string& text) {
    // Cleared before the rule runs: without a native input text() would otherwise still answer
    // empty, and the rule would write the prompt over the new text.
    _promptShown = false;
    _setText(text);
    applyPromptRule();
}

void StageTextFieldOverlay::setPrompt(const std::string& prompt) {
    _prompt = prompt;
    applyPromptRule();
}

void StageTextFieldOverlay::setDisplayAsPassword(bool v) {
    _displayAsPassword = v;
    // The prompt is never masked.
    if (_tf) _tf->setDisplayAsPassword(v && !_promptShown);
    if (_st) _st->setDisplayAsPassword(v);
}

void StageTextFieldOverlay::applyPromptRule() {
    if (!_tf) return;
    // While the native input is on show the shadow field is hidden, so the text is not drawn
    // twice. An empty, unfocused entry is the exception, as the shadow field then carries the
    // prompt.
    const bool live = _st && _st->visible() && !_frozen;
    if (entryEmpty()) {
        if (_st) _st->setText("");
        if (_focus) {
            _promptShown = false;
            _tf->setText("");
            if (live) _tf->setVisible(false);
            setColor(_focusColor);
        } else {
            _promptShown = true;
            _tf->setText(_prompt);
            _tf->setVisible(true);
            setColor(_blurColor);
        }
    } else {
        _promptShown = false;
        if (!_st) _tf->setText(_text());
        if (live) _tf->setVisible(false);
        setColor(_focusColor);
    }
    // Runs last because masking depends on the _promptShown value just chosen.
    setDisplayAsPassword(_displayAsPassword);
}

void StageTextFieldOverlay::setFocus(bool v) {
    if (_focus == v) return;
    _focus = v;
    applyPromptRule();
}

void StageTextFieldOverlay::listenInput(bool on) {
    if (!_st || _listeningInput == on) return;
    _listeningInput = on;
    auto in = Listener::member(this, &StageTextFieldOverlay::onFocusIn);
    auto up = Listener::member(this, &StageTextFieldOverlay::onKeyboardUp);
    auto down = Listener::member(this, &StageTextFieldOverlay::onKeyboardDown);
    if (on) {
        _st->addEventListener(NativeTextInput::FOCUS_IN, in);
        _st->addEventListener(SoftKeyboardEvent::SOFT_KEYBOARD_ACTIVATE, up);
        _st->addEventListener(SoftKeyboardEvent::SOFT_KEYBOARD_DEACTIVATE, down);
    } else {
        _st->removeEventListener(NativeTextInput::FOCUS_IN, in);
        // Focus-out and key listeners are added by onFocusIn(), so an input dropped while focused
        // may still have them.
        _st->removeEventListener(NativeTextInput::FOCUS_OUT, Listener::member(this, &StageTextFieldOverlay::onFocusOut));
        _st->removeEventListener(runtime::KeyboardEvent::KEY_DOWN, Listener::member(this, &StageTextFieldOverlay::onKeyTap));
        _st->removeEventListener(SoftKeyboardEvent::SOFT_KEYBOARD_ACTIVATE, up);
        _st->removeEventListener(SoftKeyboardEvent::SOFT_KEYBOARD_DEACTIVATE, down);
    }
}

void StageTextFieldOverlay::onAddedToStage() {
    const bool hadInput = static_cast<bool>(_st);
    const bool promptShown = _promptShown;
    CoreStageTextFieldOverlay::onAddedToStage();
    // An input that was there before has its listeners and text already; the rest is for a newly
    // made one.
    if (hadInput || !_st) return;
    // The base copies the shadow field into the new input; a prompt there is no entry.
    if (promptShown) _st->setText("");
    listenInput(true);
    _focus = true;  // so that the rule below runs for an unfocused entry
    setFocus(false);
}

void StageTextFieldOverlay::copyFieldProps() {
    CoreStageTextFieldOverlay::copyFieldProps();
    // A shadow field showing the prompt holds no entry text.
    if (_st && _promptShown) _st->setText("");
}

void StageTextFieldOverlay::onRemoveFromStage() {
    // Done before the base class runs, since listenInput() does nothing once _st is gone.
    listenInput(false);
    _focus = false;
    CoreStageTextFieldOverlay::onRemoveFromStage();
    applyPromptRule();
}

void StageTextFieldOverlay::freeze() {
    // The entry's text, read before the base copies the native input over the
    // shadow field: what the user typed since decides between text and prompt.
    const std::string kept = text();
    CoreStageTextFieldOverlay::freeze();
    if (!_tf) return;
    // An entry left empty but focused shows neither prompt nor text.
    _promptShown = kept.empty() && !_focus;
    _tf->setText(_promptShown ? _prompt : kept);
    setColor(_promptShown ? _blurColor : _focusColor);
    setDisplayAsPassword(_displayAsPassword);
}

void StageTextFieldOverlay::unfreeze() {
    // In the background the field stays frozen.
    if (_inBackground) return;
    CoreStageTextFieldOverlay::unfreeze();
    applyPromptRule();
    render();
}

void StageTextFieldOverlay::onFocusIn() {
    // Focus-in and focus-out listeners take turns, so the callback gets one true and then one
    // false however often the input repeats an event.
    _st->removeEventListener(NativeTextInput::FOCUS_IN, Listener::member(this, &StageTextFieldOverlay::onFocusIn));
    _st->addEventListener(NativeTextInput::FOCUS_OUT, Listener::member(this, &StageTextFieldOverlay::onFocusOut));
    _st->addEventListener(runtime::KeyboardEvent::KEY_DOWN, Listener::member(this, &StageTextFieldOverlay::onKeyTap));
    setFocus(true);
    if (_focusCallback) _focusCallback(true);
}

void StageTextFieldOverlay::onFocusOut() {
    _st->removeEventListener(runtime::KeyboardEvent::KEY_DOWN, Listener::member(this, &StageTextFieldOverlay::onKeyTap));
    _st->removeEventListener(NativeTextInput::FOCUS_OUT, Listener::member(this, &StageTextFieldOverlay::onFocusOut));
    _st->addEventListener(NativeTextInput::FOCUS_IN, Listener::member(this, &StageTextFieldOverlay::onFocusIn));
    // The callback still reads focus() as true.
    if (_focusCallback) _focusCallback(false);
    setFocus(false);
}

void StageTextFieldOverlay::onKeyTap(runtime::KeyboardEvent& e) {
    // The key is passed on as a clone through the shadow field's stage; with the field off the
    // stage it goes no further.
    runtime::Stage* stage = _tf ? _tf->stage() : nullptr;
    if (!stage) return;
    auto copy = e.clone();
    stage->dispatchEvent(*copy);
}

void StageTextFieldOverlay::destroy() {
    listenInput(false);
    // Dropped before the base class tears down, so a late focus event cannot call back into the
    // owner.
    _focusCallback = nullptr;
    CoreStageTextFieldOverlay::destroy();
}

}  // namespace core
