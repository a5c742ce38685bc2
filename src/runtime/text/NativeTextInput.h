#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "runtime/display/DisplayObject.h"
#include "runtime/events/EventDispatcher.h"
#include "runtime/geom/Geom.h"
#include "runtime/input/InputEvent.h"
#include "runtime/text/TextRestrict.h"
#include "runtime/text/Utf16Map.h"

typedef struct _PangoLayout PangoLayout;

namespace runtime {

class Stage;

// A single-line text input of the device laid over the stage, like the
// platform's StageText: it is not part of the display list, it sits in a
// viewport given in stage pixels and is drawn over everything (an overlay of
// its stage, see Stage::addOverlay). Typing goes through the system's text
// input (SDL text input, with input-method composition shown in place),
// started while the input has the focus.
//
// Input reaches it through its stage's input filter, before the display
// list: a press inside the viewport focuses it and places the caret (the
// press never reaches the objects beneath); a press elsewhere takes the
// focus away. While focused it takes every key and text record: Backspace,
// Delete, Left/Right (with Shift to select), Home/End, Ctrl+A, Ctrl+C,
// Ctrl+X and Ctrl+V (the clipboard, one line of it). Key codes are the
// runtime's (see Keyboard).
//
// Events (on the input itself, not bubbling): "focusIn" and "focusOut";
// "softKeyboardActivate" after focusIn and "softKeyboardDeactivate" after
// focusOut (SoftKeyboardEvent); "keyDown" and "keyUp" (KeyboardEvent; a
// listener that prevents a key-down's default stops its editing);
// "change" after the user changed the text (never after setText).
//
// maxChars (in UTF-16 units) and restrict limit what the user types, not
// what code sets. Indices count UTF-16 units.
class NativeTextInput : public EventDispatcher {
public:
    static constexpr const char* FOCUS_IN = "focusIn";
    static constexpr const char* FOCUS_OUT = "focusOut";
    // The mask shown for each unit of a password.
    static constexpr char32_t PASSWORD_MASK = 0x2022;

    NativeTextInput();
    ~NativeTextInput() override;
    static std::shared_ptr<NativeTextInput> create() { return std::make_shared<NativeTextInput>(); }

    // --- placement ----------------------------------------------------------------
    Stage* stage() const;
    // Shows the input on a stage (nullptr takes it off, dropping the focus).
    void setStage(Stage* stage);
    const Rectangle& viewPort() const { return _viewPort; }
    // Negative sizes count as 0.
    void setViewPort(const Rectangle& r);
    bool visible() const { return _visible; }
    // A hidden input also gives up the focus.
    void setVisible(bool v);

    // --- text -------------------------------------------------------------------------
    std::string text() const;
    void setText(std::string_view utf8);
    // Text an input method is composing, shown at the caret, not yet part of text().
    std::string compositionText() const;

    // --- look ---------------------------------------------------------------------------
    std::uint32_t color() const { return _color; }
    void setColor(std::uint32_t rgb);
    // A font name or list (see FontLibrary); empty means the device font.
    const std::string& fontFamily() const { return _fontFamily; }
    void setFontFamily(std::string f);
    int fontSize() const { return _fontSize; }
    void setFontSize(int px);
    // "normal" or "bold".
    const std::string& fontWeight() const { return _fontWeight; }
    void setFontWeight(std::string w);
    // "normal" or "italic".
    const std::string& fontPosture() const { return _fontPosture; }
    void setFontPosture(std::string p);
    // "left", "center", "right", "start", "end" or "justify" (as left).
    const std::string& textAlign() const { return _textAlign; }
    void setTextAlign(std::string a);
    bool displayAsPassword() const { return _displayAsPassword; }
    void setDisplayAsPassword(bool v);

    // --- behaviour ------------------------------------------------------------------------
    int maxChars() const { return _maxChars; }
    void setMaxChars(int n) { _maxChars = n < 0 ? 0 : n; }
    const std::optional<std::string>& restrict() const { return _restrictText; }
    void setRestrict(std::optional<std::string> spec);
    bool editable() const { return _editable; }
    void setEditable(bool v);
    bool multiline() const { return false; }
    // Kept for the platform's keyboards; a desktop keyboard has one layout.
    const std::string& softKeyboardType() const { return _softKeyboardType; }
    void setSoftKeyboardType(std::string t) { _softKeyboardType = std::move(t); }
    const std::string& returnKeyLabel() const { return _returnKeyLabel; }
    void setReturnKeyLabel(std::string l) { _returnKeyLabel = std::move(l); }
    const std::string& autoCapitalize() const { return _autoCapitalize; }
    void setAutoCapitalize(std::string a) { _autoCapitalize = std::move(a); }
    bool autoCorrect() const { return _autoCorrect; }
    void setAutoCorrect(bool v) { _autoCorrect = v; }
    const std::string& locale() const { return _locale; }
    void setLocale(std::string l) { _locale = std::move(l); }

    // --- focus and selection ------------------------------------------------------------
    bool hasFocus() const { return _focused; }
    // Takes the focus when on a stage and visible.
    void assignFocus();
    int selectionAnchorIndex() const { return _anchor; }
    int selectionActiveIndex() const { return _active; }
    // Indices are clamped to the text and never split a surrogate pair.
    void selectRange(int anchorIndex, int activeIndex);

    // One device input record; true when the input took it. The stage's
    // input filter calls this.
    bool handleInput(const input::InputEvent& ev);

    // The overlay that draws the input (placed at the viewport).
    const DisplayObjectPtr& view() const { return _view; }

    // Leaves the stage and releases everything; the input is unusable after.
    void dispose();
    void destroy() { dispose(); }

private:
    friend class NativeTextInputView;
    enum class Trigger { User, Content };

    void focusIn(Trigger t);
    void focusOut();
    bool onKey(const input::KeyDown& k);
    // Replaces the selection with typed or pasted text; true when the text changed.
    bool insertTyped(std::u16string_view typed);
    void eraseRange(int begin, int end);
    void replaceSelection(std::u16string_view s);
    void moveCaret(int to, bool extend);
    int previousCursor(int i) const;
    int nextCursor(int i) const;
    int indexAtViewX(double x) const;
    int snap(int i) const;
    void changed(bool notify);
    void lookChanged();
    void dispatchChange();
    void ensureLayout() const;
    void releaseLayout() const;
    std::string displayText() const;
    int displayIndexOf(int textIndex) const;
    double caretX(int textIndex) const;
    const RasterContent* paint(double pixelScale);
    bool inViewport(double x, double y) const;

    std::u16string _text;
    std::u16string _composition;
    int _compositionCursor = 0;
    int _anchor = 0, _active = 0;
    Rectangle _viewPort;
    bool _visible = true;
    std::uint32_t _color = 0x000000;
    std::string _fontFamily;
    int _fontSize = 12;
    std::string _fontWeight = "normal", _fontPosture = "normal", _textAlign = "start";
    bool _displayAsPassword = false;
    int _maxChars = 0;
    std::optional<std::string> _restrictText;
    TextRestrict _restrict;
    bool _editable = true;
    std::string _softKeyboardType = "default", _returnKeyLabel = "default", _autoCapitalize = "none", _locale = "en";
    bool _autoCorrect = false;

    Stage* _stage = nullptr;
    LifeToken::Watch _stageAlive;
    std::uint64_t _filterId = 0;
    bool _focused = false;
    bool _pointerCaptured = false;
    bool _disposed = false;
    DisplayObjectPtr _view;
    double _scrollX = 0;

    mutable PangoLayout* _layout = nullptr;
    mutable bool _layoutValid = false;
    mutable Utf16Map _displayMap;  // of the text as drawn: masked, composition inserted
    mutable std::vector<int> _cursorStops;  // UTF-16 indices where the caret may stand
    std::uint64_t _lookVersion = 1;
};

using NativeTextInputPtr = std::shared_ptr<NativeTextInput>;

}  // namespace runtime
