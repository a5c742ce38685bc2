#pragma once
#include <functional>

#include "core/view/components/CoreStageTextFieldOverlay.h"
#include "runtime/events/KeyboardEvent.h"

namespace core {

// An entry field over a native input: a prompt shown while the entry is
// empty and unfocused, focus and blur colours, password display, keyboard
// settings and a focus callback.
//
// Whether the entry is empty is kept as a flag rather than read off the
// shadow field, so a typed text that happens to equal the prompt is kept.
class StageTextFieldOverlay : public CoreStageTextFieldOverlay {
public:
    using FocusCallback = std::function<void(bool)>;

    explicit StageTextFieldOverlay(runtime::TextFieldPtr shadowField, FocusCallback focusCallback = nullptr);

    void setText(const std::string& text) override;
    std::string text() const override;

    bool focus() const { return _focus; }
    const std::string& prompt() const { return _prompt; }
    void setPrompt(const std::string& prompt);
    bool displayAsPassword() const { return _displayAsPassword; }
    void setDisplayAsPassword(bool v);
    std::uint32_t focusColor() const { return _focusColor; }
    void setFocusColor(std::uint32_t c) { _focusColor = c; }
    std::uint32_t blurColor() const { return _blurColor; }
    void setBlurColor(std::uint32_t c) { _blurColor = c; }
    // Whether the shadow field shows the prompt rather than the entry's text.
    bool promptShown() const { return _promptShown; }

    void setAutoCapitalize(const std::string& v) { setStageTextProp("autoCapitalize", v); }
    void setAutoCorrect(bool v) { setStageTextProp("autoCorrect", v); }
    void setEditable(bool v) { setStageTextProp("editable", v); }
    void setSoftKeyboardType(const std::string& v) { setStageTextProp("softKeyboardType", v); }
    void setReturnKeyLabel(const std::string&) {}
    // The native input's selection ends; 0 without one.
    int selectionActiveIndex() const { return _st ? _st->selectionActiveIndex() : 0; }
    int selectionAnchorIndex() const { return _st ? _st->selectionAnchorIndex() : 0; }
    void assignFocus() {
        if (_st) _st->assignFocus();
    }
    void selectRange(int start, int end) {
        if (_st) _st->selectRange(start, end);
    }

    void destroy() override;

protected:
    void onAddedToStage() override;
    void onRemoveFromStage() override;
    void copyFieldProps() override;
    void freeze() override;
    void unfreeze() override;
    // Stage-level key handling (a dialog's Enter key) sees keys typed here.
    virtual void onKeyTap(runtime::KeyboardEvent& e);

private:
    void setFocus(bool v);
    void applyPromptRule();
    void onFocusIn();
    void onFocusOut();
    void onKeyboardUp() { setFocus(true); }
    void onKeyboardDown() { setFocus(false); }
    void listenInput(bool on);
    bool entryEmpty() const;

    FocusCallback _focusCallback;
    bool _focus = false;
    std::uint32_t _focusColor = 0;
    std::uint32_t _blurColor = 0;
    std::string _prompt;
    bool _displayAsPassword = false;
    bool _promptShown = false;
    bool _listeningInput = false;
};

}  // namespace core
