/*
 * Runs an editable one-line text field that a stage shows as an overlay and feeds through an input
 * filter. Input records move the focus, caret or selection, or edit the UTF-16 text; changed()
 * then rebuilds a stale Pango layout, scrolls the caret into view and bumps the version that makes
 * paint() redraw. Edits must mark the layout invalid before changed() runs. Positions are UTF-16
 * indexes, which a map turns into byte offsets for Pango. Focus is shared state, one input per
 * stage, and listeners may end it or dispose the input during a dispatch.
 */
#include "runtime/text/NativeTextInput.h"

#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "runtime/display/Stage.h"
#include "runtime/events/Keyboard.h"
#include "runtime/events/KeyboardEvent.h"
#include "runtime/text/FontLibrary.h"
#include "runtime/text/SoftKeyboardEvent.h"
#include "runtime/text/TextInputDevice.h"
#include "runtime/text/TextRaster.h"
#include "runtime/text/TextScan.h"
#include "runtime/text/Utf16Map.h"

namespace runtime {

namespace {

// Pango measures in integer units, PANGO_SCALE to a pixel; dividing by this gives pixels.
constexpr double kPango = PANGO_SCALE;

// The input that has the focus on each stage: taking the focus takes it
// from the other inputs of the same stage.
std::unordered_map<const Stage*, NativeTextInput*>& focusByStage() {
    // The map owns neither stages nor inputs, so an input must remove its entry before it dies.
    static std::unordered_map<const Stage*, NativeTextInput*> map;
    return map;
}

// A character past U+FFFF takes two UTF-16 units, a high surrogate and then a low one. Indexes and
// cuts must not fall between them.
bool isHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }

// The key event of a key record; key-downs may be cancelled.
template <class Key>
KeyboardEvent keyEvent(const Key& k) {
    constexpr bool down = std::is_same_v<Key, input::KeyDown>;
    KeyboardEvent e(down ? KeyboardEvent::KEY_DOWN : KeyboardEvent::KEY_UP, false, down);
    e.keyCode = k.keyCode;
    e.charCode = k.charCode;
    e.shiftKey = k.shift;
    e.ctrlKey = k.ctrl;
    e.altKey = k.alt;
    return e;
}
// Letter keys have their upper-case ASCII codes.
constexpr int kKeyC = Keyboard::A + ('C' - 'A');
// Derived by distance from A: 'V' - 'A' is 21, so this is the code of A plus 21.
constexpr int kKeyV = Keyboard::A + ('V' - 'A');
constexpr int kKeyX = Keyboard::A + ('X' - 'A');
bool isLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

}  // namespace

// The overlay object that shows an input: placed at the viewport, drawing
// what the input paints.
class NativeTextInputView : public DisplayObject {
public:
    explicit NativeTextInputView(NativeTextInput* owner) : owner(owner) {}
    // Bounds are local, starting at 0,0, because the viewport position is set on the view itself.
    Rectangle contentBounds() const override {
        return owner ? Rectangle{0, 0, owner->_viewPort.width, owner->_viewPort.height} : Rectangle{};
    }
    const RasterContent* rasterContent(double pixelScale) override {
        return owner ? owner->paint(pixelScale) : nullptr;
    }
    // Pointer input reaches the field through the stage's input filter, so the view takes no part
    // in hit testing.
    bool isInteractive() const override { return false; }

    // Not owning. The view is held by shared pointers and may outlive the input, whose destructor
    // sets this to null; the methods above then report an empty view.
    NativeTextInput* owner;
    TextRaster raster;
};

NativeTextInput::NativeTextInput() : _view(std::make_shared<NativeTextInputView>(this)) {}

NativeTextInput::~NativeTextInput() {
    // After dispose() the stage has already been left, and setStage would return at once.
    if (!_disposed) setStage(nullptr);
    // Searches by value, since the stage under which this input was registered may no longer be
    // known here. The iterator comes from erase, because the erased one is invalid.
    for (auto it = focusByStage().begin(); it != focusByStage().end();)
        it = it->second == this ? focusByStage().erase(it) : std::next(it);
    static_cast<NativeTextInputView*>(_view.get())->owner = nullptr;
    releaseLayout();
}

void NativeTextInput::dispose() {
    if (_disposed) return;
    // Must come before _disposed is set, since setStage does nothing on a disposed input. The
    // listeners are still attached at this point, so a focused input can report FOCUS_OUT.
    setStage(nullptr);
    _disposed = true;
    _text.clear();
    _composition.clear();
    releaseLayout();
    // The view may still be referenced elsewhere, so its pixels are freed now and not left to its
    // destructor.
    static_cast<NativeTextInputView*>(_view.get())->raster.release();
    removeAllEventListeners();
}

// --- placement --------------------------------------------------------------------------

Stage* NativeTextInput::stage() const { return _stage && !_stageAlive.expired() ? _stage : nullptr; }

// Leaves the current stage, if it is still alive, then joins the new one. Null only leaves.
void NativeTextInput::setStage(Stage* stage) {
    if (_disposed) return;
    Stage* current = this->stage();
    // A repeated stage is a no-op, but null goes on even when stage() is already null: the old
    // stage may have died and left focus and pointer state to clear.
    if (stage == current && stage) return;
    if (current) {
        // Runs while _stage is still set, because focusOut finds its registry entry by that
        // pointer.
        if (_focused) focusOut();
        current->removeOverlay(_view.get());
        current->removeInputFilter(_filterId);
    } else if (_focused) {
        // The stage went away under a focused input.
        _focused = false;
        // The stage is gone, so its pointer serves only as a map key here and is not dereferenced.
        focusByStage().erase(_stage);
    }
    _stage = nullptr;
    _stageAlive = {};
    _filterId = 0;
    _pointerCaptured = false;
    if (!stage) return;
    _stage = stage;
    // Kept beside the raw pointer so that stage() can tell when the stage has died.
    _stageAlive = stage->lifeWatch();
    stage->addOverlay(_view);
    // The filter captures this, so it has to be removed before the input goes away; the id is kept
    // for that.
    _filterId = stage->addInputFilter([this](const input::InputEvent& ev) { return handleInput(ev); });
}

void NativeTextInput::setViewPort(const Rectangle& r) {
    // A NaN or infinity in any part rejects the whole rectangle and keeps the old one.
    if (!std::isfinite(r.x) || !std::isfinite(r.y) || !std::isfinite(r.width) || !std::isfinite(r.height)) return;
    Rectangle v{r.x, r.y, std::max(0.0, r.width), std::max(0.0, r.height)};
    if (v == _viewPort) return;
    _viewPort = v;
    _view->setX(v.x);
    _view->setY(v.y);
    if (_focused) TextInputDevice::current().setTextInputRect(_viewPort);
    // The layout stays valid: the text is one line that is not wrapped to the viewport width.
    lookChanged();
}

void NativeTextInput::setVisible(bool v) {
    if (v == _visible) return;
    _visible = v;
    _view->setVisible(v);
    // A hidden input must not go on receiving keys, so hiding it gives up the focus.
    if (!v && _focused) focusOut();
}

bool NativeTextInput::inViewport(double x, double y) const {
    return _visible && _viewPort.contains(x, y);
}

// --- text and look ------------------------------------------------------------------------

std::string NativeTextInput::text() const { return Utf16Map::toUtf8(_text); }

// Replaces the whole text and puts the caret at its end. Neither maxChars nor restrict is applied
// here, and no CHANGE event is sent; both belong to input by the user.
void NativeTextInput::setText(std::string_view utf8) {
    std::u16string t = Utf16Map::toUtf16(utf8);
    _composition.clear();
    if (t != _text) {
        _text = std::move(t);
        _layoutValid = false;
    }
    _anchor = _active = static_cast<int>(_text.size());
    changed(false);
}

std::string NativeTextInput::compositionText() const { return Utf16Map::toUtf8(_composition); }

void NativeTextInput::setColor(std::uint32_t rgb) {
    // Drops anything above the 24 colour bits, so 0xFF112233 equals 0x112233 and does not cause a
    // redraw.
    rgb &= 0xFFFFFF;
    if (rgb == _color) return;
    _color = rgb;
    lookChanged();
}

void NativeTextInput::setFontFamily(std::string f) {
    if (f == _fontFamily) return;
    _fontFamily = std::move(f);
    // Must precede changed(), which would otherwise measure and scroll with the layout of the old
    // font. The other font setters follow the same order.
    _layoutValid = false;
    changed(false);
}

void NativeTextInput::setFontSize(int px) {
    // Keeps the size positive and bounded before the comparison, so a request for 0 on a field
    // already at 1 changes nothing.
    px = std::clamp(px, 1, 2000);
    if (px == _fontSize) return;
    _fontSize = px;
    _layoutValid = false;
    changed(false);
}

void NativeTextInput::setFontWeight(std::string w) {
    if (w == _fontWeight) return;
    _fontWeight = std::move(w);
    _layoutValid = false;
    changed(false);
}

void NativeTextInput::setFontPosture(std::string p) {
    if (p == _fontPosture) return;
    _fontPosture = std::move(p);
    _layoutValid = false;
    changed(false);
}

void NativeTextInput::setTextAlign(std::string a) {
    if (a == _textAlign) return;
    // The layout holds no alignment. It is applied as an offset when painting and when mapping a
    // click, so nothing needs to be laid out again.
    _textAlign = std::move(a);
    changed(false);
}

void NativeTextInput::setDisplayAsPassword(bool v) {
    if (v == _displayAsPassword) return;
    _displayAsPassword = v;
    // The layout is built from the masked or plain text, so switching needs a new one.
    _layoutValid = false;
    changed(false);
}

void NativeTextInput::setRestrict(std::optional<std::string> spec) {
    _restrictText = std::move(spec);
    // Built from the member, because spec has just been moved from. Text already in the field is
    // not filtered again.
    _restrict = TextRestrict(_restrictText);
}

void NativeTextInput::setEditable(bool v) {
    if (v == _editable) return;
    _editable = v;
    if (!v) _composition.clear();
    lookChanged();
}

void NativeTextInput::lookChanged() {
    // The raster cache is keyed on this version; without the bump paint() would return the old
    // pixels.
    ++_lookVersion;
    _view->invalidate();
    // The view has no parent: its stage learns of the change directly, so
    // whatever redraws the stage on change redraws the overlay too.
    if (Stage* s = stage()) s->invalidate();
}

void NativeTextInput::dispatchChange() {
    Event e(Event::CHANGE);
    dispatchEvent(e);
}

// After any change of text, caret or font: keeps the caret in view.
void NativeTextInput::changed(bool notify) {
    // The scroll position below is worked out from text widths, so the layout has to match the
    // current text first.
    ensureLayout();
    PangoRectangle logical;
    pango_layout_get_extents(_layout, nullptr, &logical);
    double width = logical.width / kPango;
    double vw = _viewPort.width;
    if (width <= vw) {
        // Text that fits is placed by its alignment alone, so an old scroll offset must not
        // linger.
        _scrollX = 0;
    } else {
        int caretDisplay = displayIndexOf(_active) + (_composition.empty() ? 0 : _compositionCursor);
        PangoRectangle strong;
        pango_layout_get_cursor_pos(_layout, static_cast<int>(_displayMap.byteOf(caretDisplay)), &strong, nullptr);
        double cx = strong.x / kPango;
        // Scrolls just far enough, with one pixel left for the caret line. With a width of 100 and
        // the caret at 150, the offset goes from 0 to 51 and the caret shows at 99.
        if (cx - _scrollX > vw - 1) _scrollX = cx - vw + 1;
        if (cx - _scrollX < 0) _scrollX = cx;
        // Bounds the offset after text was removed, so the field does not stay scrolled past the
        // end of a shorter line.
        _scrollX = std::clamp(_scrollX, 0.0, std::max(0.0, width - vw + 1));
    }
    lookChanged();
    if (notify) dispatchChange();
}

// --- selection and focus --------------------------------------------------------------------

int NativeTextInput::snap(int i) const {
    // Brings any index into the text and off the middle of a surrogate pair. For a pair in units 0
    // and 1, index 1 becomes 0. The range is clamped first so that both lookups below stay inside
    // the string.
    i = std::clamp(i, 0, static_cast<int>(_text.size()));
    if (i > 0 && i < static_cast<int>(_text.size()) && isLowSurrogate(_text[static_cast<std::size_t>(i)]) &&
        isHighSurrogate(_text[static_cast<std::size_t>(i) - 1]))
        --i;
    return i;
}

void NativeTextInput::selectRange(int anchorIndex, int activeIndex) {
    // The anchor may lie after the active end, as in a selection made leftwards; code that needs a
    // range takes the minimum and maximum.
    _anchor = snap(anchorIndex);
    _active = snap(activeIndex);
    changed(false);
}

void NativeTextInput::moveCaret(int to, bool extend) {
    _active = snap(to);
    // When extending, the anchor stays and the selection spans from it to the new caret.
    if (!extend) _anchor = _active;
    changed(false);
}

void NativeTextInput::assignFocus() {
    // Focus needs a live stage and a visible field. An input that already has the focus sends no
    // second FOCUS_IN.
    if (_disposed || !stage() || !_visible || _focused) return;
    focusIn(Trigger::Content);
}

void NativeTextInput::focusIn(Trigger t) {
    // A listener may drop the last outside reference to this input; the extra one keeps it alive
    // until the method returns.
    auto keep = weak_from_this().lock();
    auto& reg = focusByStage();
    // The former owner lets go first: its focusOut stops text input on the shared device, which
    // would undo the start below if it came later. It also erases its map entry, so the entry is
    // looked up afresh afterwards.
    if (auto it = reg.find(_stage); it != reg.end() && it->second != this) it->second->focusOut();
    reg[_stage] = this;
    // Set before any event goes out, so listeners see an input that has the focus.
    _focused = true;
    TextInputDevice::current().startTextInput();
    TextInputDevice::current().setTextInputRect(_viewPort);
    lookChanged();
    Event in(FOCUS_IN);
    dispatchEvent(in);
    // A FOCUS_IN listener may have moved the focus away or disposed the input; announcing the
    // keyboard would then be wrong.
    if (!_focused || _disposed) return;
    SoftKeyboardEvent up(SoftKeyboardEvent::SOFT_KEYBOARD_ACTIVATE,
                         t == Trigger::User ? SoftKeyboardEvent::USER_TRIGGER : SoftKeyboardEvent::CONTENT_TRIGGER);
    dispatchEvent(up);
}

void NativeTextInput::focusOut() {
    if (!_focused) return;
    auto keep = weak_from_this().lock();
    // Cleared before the events, so a listener that calls back into this method returns at once
    // and no second FOCUS_OUT is sent.
    _focused = false;
    _pointerCaptured = false;
    // Unfinished composition text is dropped, not committed to the text. It was part of the
    // layout, which therefore has to be rebuilt.
    _composition.clear();
    _layoutValid = false;
    auto& reg = focusByStage();
    // Erases only its own entry, so that an input which has since taken the focus keeps it.
    if (auto it = reg.find(_stage); it != reg.end() && it->second == this) reg.erase(it);
    TextInputDevice::current().stopTextInput();
    lookChanged();
    Event out(FOCUS_OUT);
    dispatchEvent(out);
    if (_disposed) return;
    SoftKeyboardEvent down(SoftKeyboardEvent::SOFT_KEYBOARD_DEACTIVATE, SoftKeyboardEvent::USER_TRIGGER);
    dispatchEvent(down);
}

// --- editing ------------------------------------------------------------------------------------

void NativeTextInput::replaceSelection(std::u16string_view s) {
    // With no selection both ends are equal and this is a plain insert. For "hello" with anchor 4
    // and active 1, inserting "a" gives "hao" with the caret at 2. The caller must follow with
    // changed().
    int b = std::min(_anchor, _active), e = std::max(_anchor, _active);
    _text.replace(static_cast<std::size_t>(b), static_cast<std::size_t>(e - b), s);
    _anchor = _active = b + static_cast<int>(s.size());
    _layoutValid = false;
}

void NativeTextInput::eraseRange(int begin, int end) {
    // An empty or reversed range leaves text and selection alone. Both ends must lie within the
    // text, preferably from the cursor helpers, so that no character is cut in half.
    if (begin >= end) return;
    _text.erase(static_cast<std::size_t>(begin), static_cast<std::size_t>(end - begin));
    _anchor = _active = begin;
    _layoutValid = false;
}

// Filters the input, cuts it to the room left and puts it in place of the selection. Returns
// whether the text changed, and the caller then calls changed(true) to report it.
bool NativeTextInput::insertTyped(std::u16string_view typed) {
    if (!_editable) return false;
    // What may go in: no control characters or line breaks on one line, and
    // only what restrict allows.
    std::u16string clean;
    // Goes through UTF-8 to get whole code points, since restrict judges characters and not
    // surrogate halves.
    std::string utf8 = Utf16Map::toUtf8(typed);
    for (std::size_t i = 0; i < utf8.size();) {
        char32_t c = Utf16Map::decode(utf8, i);
        if (c < 0x20 || c == 0x7F || c == 0x2028 || c == 0x2029) continue;
        auto f = _restrict.filter(c);
        if (!f) continue;
        std::string one;
        // What the filter returns goes in, not the character that was typed.
        Utf16Map::appendUtf8(one, *f);
        clean += Utf16Map::toUtf16(one);
    }
    int selected = std::abs(_active - _anchor);
    if (_maxChars > 0) {
        // The selected text is about to be replaced, so it does not count: with a limit of 5, 4
        // units present and 2 selected, there is room for 3. The limit counts UTF-16 units, and
        // zero or less means no limit.
        int room = _maxChars - (static_cast<int>(_text.size()) - selected);
        if (room <= 0) clean.clear();
        else if (static_cast<int>(clean.size()) > room) {
            clean.resize(static_cast<std::size_t>(room));
            // The cut may have split a surrogate pair; its lone first half is removed. With room
            // for one unit, a character of two units is thus refused.
            if (isHighSurrogate(clean.back())) clean.pop_back();
        }
    }
    // Refused input leaves a selection as it is.
    if (clean.empty()) return false;
    replaceSelection(clean);
    return true;
}

// Lets listeners see the key before the field acts on it. The key counts as handled in each case,
// even when it changes nothing.
bool NativeTextInput::onKey(const input::KeyDown& k) {
    auto keep = weak_from_this().lock();
    KeyboardEvent e = keyEvent(k);
    if (!dispatchEvent(e) || !_focused || _disposed) return true;

    // Read after the dispatch, because a listener may have changed the text or the selection.
    int len = static_cast<int>(_text.size());
    int lo = std::min(_anchor, _active), hi = std::max(_anchor, _active);
    bool hasSelection = lo != hi;
    TextInputDevice& device = TextInputDevice::current();
    auto edited = [&] { changed(true); };
    switch (k.keyCode) {
        case Keyboard::BACKSPACE:
            if (!_editable) break;
            if (hasSelection) replaceSelection(u"");
            else if (_active > 0) eraseRange(previousCursor(_active), _active);
            else break;
            // Reached only when something was removed; the break above skips the CHANGE event at
            // the start of the text.
            edited();
            break;
        case Keyboard::DELETE:
            if (!_editable) break;
            if (hasSelection) replaceSelection(u"");
            else if (_active < len) eraseRange(_active, nextCursor(_active));
            else break;
            edited();
            break;
        case Keyboard::LEFT:
            // Without shift a selection collapses to its near end instead of moving on: for units
            // 1 to 3, left gives 1 and right gives 3. With shift the active end moves and the
            // anchor stays.
            moveCaret(hasSelection && !k.shift ? lo : previousCursor(_active), k.shift);
            break;
        case Keyboard::RIGHT:
            moveCaret(hasSelection && !k.shift ? hi : nextCursor(_active), k.shift);
            break;
        case Keyboard::HOME:
        // On a single line, up acts as home and down as end.
        case Keyboard::UP:
            moveCaret(0, k.shift);
            break;
        case Keyboard::END:
        case Keyboard::DOWN:
            moveCaret(len, k.shift);
            break;
        default:
            if (!k.ctrl) break;
            if (k.keyCode == Keyboard::A) {
                selectRange(0, len);
            } else if ((k.keyCode == kKeyC || k.keyCode == kKeyX) && hasSelection && !_displayAsPassword) {
                device.setClipboardText(Utf16Map::toUtf8(std::u16string_view(_text).substr(static_cast<std::size_t>(lo), static_cast<std::size_t>(hi - lo))));
                // On a read-only field cut still copies but leaves the text in place.
                if (k.keyCode == kKeyX && _editable) {
                    replaceSelection(u"");
                    edited();
                }
            } else if (k.keyCode == kKeyV) {
                std::string pasted = device.clipboardText();
                std::erase_if(pasted, [](char c) { return c == '\n' || c == '\r'; });
                // Pasted text passes the same filter and length limit as typed text, and CHANGE is
                // sent only if some of it went in.
                if (insertTyped(Utf16Map::toUtf16(pasted))) edited();
            }
            break;
    }
    return true;
}

int NativeTextInput::previousCursor(int i) const {
    ensureLayout();
    // Finds the first stop at or after i and takes the one before it. With stops 0, 2 and 3, index
    // 3 gives 2 and index 0 stays 0.
    auto it = std::lower_bound(_cursorStops.begin(), _cursorStops.end(), i);
    return it == _cursorStops.begin() ? 0 : *std::prev(it);
}

int NativeTextInput::nextCursor(int i) const {
    ensureLayout();
    // Finds the first stop strictly after i: with stops 0, 2 and 3, index 0 gives 2. Past the last
    // stop the end of the text is used.
    auto it = std::upper_bound(_cursorStops.begin(), _cursorStops.end(), i);
    return it == _cursorStops.end() ? static_cast<int>(_text.size()) : *it;
}

// --- input ----------------------------------------------------------------------------------------

bool NativeTextInput::handleInput(const input::InputEvent& ev) {
    if (_disposed || !stage()) return false;
    auto keep = weak_from_this().lock();
    return std::visit(
        [this](const auto& r) -> bool {
            using T = std::decay_t<decltype(r)>;
            if constexpr (std::is_same_v<T, input::PointerDown>) {
                if (!inViewport(r.x, r.y)) {
                    if (_focused) focusOut();
                    // A press outside ends the focus but is not used up, so whatever lies under
                    // the pointer can still get it.
                    return false;
                }
                if (!_focused) focusIn(Trigger::User);
                // Listeners run inside focusIn and may have dropped the focus again or disposed
                // the input.
                if (!_focused || _disposed) return true;
                moveCaret(indexAtViewX(r.x - _viewPort.x), false);
                // From here until release, moves extend the selection even when the pointer leaves
                // the viewport.
                _pointerCaptured = true;
                return true;
            } else if constexpr (std::is_same_v<T, input::PointerMove>) {
                if (!_pointerCaptured) return false;
                moveCaret(indexAtViewX(r.x - _viewPort.x), true);
                return true;
            } else if constexpr (std::is_same_v<T, input::PointerUp>) {
                if (!_pointerCaptured) return false;
                _pointerCaptured = false;
                return true;
            } else if constexpr (std::is_same_v<T, input::KeyDown>) {
                if (!_focused) return false;
                return onKey(r);
            } else if constexpr (std::is_same_v<T, input::KeyUp>) {
                if (!_focused) return false;
                KeyboardEvent e = keyEvent(r);
                dispatchEvent(e);
                return true;
            } else if constexpr (std::is_same_v<T, input::TextInput>) {
                if (!_focused) return false;
                bool hadComposition = !_composition.empty();
                // Committed text takes the place of the preview, so the preview goes before the
                // insert.
                _composition.clear();
                if (hadComposition) _layoutValid = false;
                if (insertTyped(Utf16Map::toUtf16(r.utf8))) changed(true);
                else if (hadComposition) changed(false);
                return true;
            } else if constexpr (std::is_same_v<T, input::TextEditing>) {
                if (!_focused) return false;
                if (!_editable) return true;
                // Only a preview: it is shown at the caret but enters the text when a TextInput
                // record commits it.
                _composition = Utf16Map::toUtf16(r.utf8);
                // SDL counts the composition cursor in characters.
                int units = 0, chars = 0;
                // Converts the character count to UTF-16 units. For a surrogate pair followed by
                // "a", a start of 1 gives 2 units, just after the pair.
                for (std::size_t i = 0; i < _composition.size() && chars < r.start; ++i, ++chars) {
                    units += 1;
                    if (isHighSurrogate(_composition[i]) && i + 1 < _composition.size()) { ++i; ++units; }
                }
                _compositionCursor = std::clamp(units, 0, static_cast<int>(_composition.size()));
                _layoutValid = false;
                changed(false);
                return true;
            } else {
                return false;
            }
        },
        ev);
}

// --- layout and drawing ---------------------------------------------------------------------

std::string NativeTextInput::displayText() const {
    std::u16string d;
    // One mask per UTF-16 unit, not per character, keeps indexes into the text and into the
    // display equal. A character past U+FFFF therefore shows two masks.
    if (_displayAsPassword) d.assign(_text.size(), static_cast<char16_t>(PASSWORD_MASK));
    else d = _text;
    d.insert(static_cast<std::size_t>(std::clamp(_active, 0, static_cast<int>(d.size()))), _composition);
    return Utf16Map::toUtf8(d);
}

int NativeTextInput::displayIndexOf(int textIndex) const {
    // The composition sits at the caret and pushes what follows to the right. With the caret at 2
    // and 3 units of composition, index 1 stays 1 and index 4 becomes 7.
    return textIndex < _active ? textIndex : textIndex + static_cast<int>(_composition.size());
}

void NativeTextInput::releaseLayout() const {
    if (_layout) g_object_unref(_layout);
    // Nulled so that a repeated call, as from dispose() and then the destructor, does not unref
    // twice.
    _layout = nullptr;
    _layoutValid = false;
}

// Rebuilds the cached layout, the byte map and the caret stops together when the layout is marked
// invalid. It is const because these are caches that the measuring methods fill on demand.
void NativeTextInput::ensureLayout() const {
    FontLibrary& fonts = FontLibrary::getInstance();
    if (_layoutValid && _layout) return;
    releaseLayout();
    _layout = pango_layout_new(fonts.pangoContext());
    std::string disp = displayText();
    // Must be built from the very string given to Pango, or byte offsets would point to the wrong
    // places.
    _displayMap.assign(disp);
    pango_layout_set_text(_layout, disp.data(), static_cast<int>(disp.size()));
    // Keeps line breaks, which setText lets through, from starting a second line.
    pango_layout_set_single_paragraph_mode(_layout, TRUE);
    // Only "bold" and "italic", in any letter case, select those styles; other values give the
    // regular face.
    ResolvedFont rf = fonts.resolve(_fontFamily.empty() ? FontLibrary::FALLBACK_FAMILY : _fontFamily,
                                    TextScan::lower(_fontWeight) == "bold", TextScan::lower(_fontPosture) == "italic");
    PangoFontDescription* d = pango_font_description_new();
    pango_font_description_set_family(d, rf.family.c_str());
    pango_font_description_set_weight(d, static_cast<PangoWeight>(rf.weight));
    pango_font_description_set_style(d, rf.italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
    // An absolute size is in device units, so the font resolution does not enlarge the given pixel
    // size.
    pango_font_description_set_absolute_size(d, _fontSize * kPango);
    pango_layout_set_font_description(_layout, d);
    pango_font_description_free(d);
    if (!_composition.empty()) {
        const Utf16Map& map = _displayMap;
        PangoAttrList* attrs = pango_attr_list_new();
        PangoAttribute* u = pango_attr_underline_new(PANGO_UNDERLINE_SINGLE);
        // Pango attributes cover byte ranges, so both ends of the composition go through the map.
        u->start_index = static_cast<unsigned>(map.byteOf(_active));
        u->end_index = static_cast<unsigned>(map.byteOf(_active + static_cast<int>(_composition.size())));
        // The list takes over the attribute, and the layout holds its own reference to the list,
        // so just the list is released here.
        pango_attr_list_insert(attrs, u);
        pango_layout_set_attributes(_layout, attrs);
        pango_attr_list_unref(attrs);
    }

    // Caret stops: grapheme boundaries of the text itself.
    _cursorStops.clear();
    // Uses the stored text, not the displayed one: stops must index _text, and masks or a
    // composition would shift them.
    std::string real = Utf16Map::toUtf8(_text);
    int chars = static_cast<int>(g_utf8_strlen(real.data(), static_cast<gssize>(real.size())));
    // There is one more position than characters, the one after the last.
    std::vector<PangoLogAttr> attrs(static_cast<std::size_t>(chars) + 1);
    pango_get_log_attrs(real.data(), static_cast<int>(real.size()), -1, pango_language_get_default(), attrs.data(),
                        chars + 1);
    int unit = 0;
    std::size_t byte = 0;
    for (int c = 0; c <= chars; ++c) {
        if (attrs[static_cast<std::size_t>(c)].is_cursor_position) _cursorStops.push_back(unit);
        // The end position has been tested by now, and there is no character left to decode.
        if (c == chars) break;
        char32_t cp = Utf16Map::decode(real, byte);
        // Stops are counted in UTF-16 units: "a", a character past U+FFFF and "b" give the stops
        // 0, 1, 3 and 4.
        unit += cp >= 0x10000 ? 2 : 1;
    }
    // Set last, once layout, map and stops all agree.
    _layoutValid = true;
}

// Measures from the left edge of the text; the caller adds alignment and scroll.
double NativeTextInput::caretX(int displayIndex) const {
    ensureLayout();
    PangoRectangle strong;
    pango_layout_get_cursor_pos(_layout, static_cast<int>(_displayMap.byteOf(displayIndex)), &strong, nullptr);
    return strong.x / kPango;
}

int NativeTextInput::indexAtViewX(double x) const {
    ensureLayout();
    PangoRectangle logical;
    pango_layout_get_extents(_layout, nullptr, &logical);
    double width = logical.width / kPango, offset = 0;
    // The offset must match the one in paint(), or clicks would miss the letters shown. In a width
    // of 200, right-aligned text 50 wide starts at 150, so a click at 170 falls 20 into the text.
    if (width < _viewPort.width) {
        std::string a = TextScan::lower(_textAlign);
        if (a == "center") offset = (_viewPort.width - width) / 2;
        else if (a == "right" || a == "end") offset = _viewPort.width - width;
    }
    double lx = x - offset + _scrollX;
    // Clicks beside the text go to its nearest end.
    if (lx <= 0) return 0;
    if (lx >= width) return static_cast<int>(_text.size());
    int index = 0, trailing = 0;
    pango_layout_xy_to_index(_layout, static_cast<int>(std::lround(lx * kPango)), 0, &index, &trailing);
    int d = _displayMap.indexOfByte(static_cast<std::size_t>(index));
    int comp = static_cast<int>(_composition.size());
    // Maps a display index back to the text. With the caret at 2 and 3 units of composition, 1
    // stays 1, 2 to 4 give the caret at 2, and 6 gives 3.
    int t = d <= _active ? d : d < _active + comp ? _active : d - comp;
    // A non-zero trailing value means the click hit the far half of a character, so the caret goes
    // behind it.
    if (trailing > 0) t = nextCursor(t);
    // The nearest caret stop at or before t.
    auto it = std::upper_bound(_cursorStops.begin(), _cursorStops.end(), t);
    // Needed for masked text, where a click can hit the mask of the second half of a surrogate
    // pair, which is no caret stop.
    return it == _cursorStops.begin() ? 0 : *std::prev(it);
}

const RasterContent* NativeTextInput::paint(double pixelScale) {
    auto* view = static_cast<NativeTextInputView*>(_view.get());
    double w = _viewPort.width, h = _viewPort.height;
    // An empty viewport or an unusable scale draws nothing, and no surface is created for it.
    if (_disposed || w <= 0 || h <= 0 || !std::isfinite(pixelScale) || pixelScale < 1e-4) return nullptr;
    double scale = TextRaster::usableScale(w, h, pixelScale);
    // Reuses the last pixels while neither the look nor the scale has changed, so each visible
    // change must go through lookChanged().
    if (const RasterContent* cached = view->raster.reuse(_lookVersion, scale)) return cached;
    ensureLayout();

    cairo_t* cr = view->raster.begin(w, h, scale);
    cairo_rectangle(cr, 0, 0, w, h);
    // A scrolled line extends beyond the viewport and must not be painted outside it.
    cairo_clip(cr);
    PangoRectangle logical;
    pango_layout_get_extents(_layout, nullptr, &logical);
    double width = logical.width / kPango, lineH = logical.height / kPango;
    double offset = 0;
    if (width < w) {
        std::string a = TextScan::lower(_textAlign);
        if (a == "center") offset = (w - width) / 2;
        else if (a == "right" || a == "end") offset = w - width;
    }
    // The scroll moves the text left, and the line is centred vertically; y0 is negative when the
    // line is taller than the viewport.
    double x0 = offset - _scrollX, y0 = (h - lineH) / 2;
    // Splits the packed colour into fractions: 0x336699 gives 0.2, 0.4 and 0.6.
    double r = ((_color >> 16) & 0xFF) / 255.0, g = ((_color >> 8) & 0xFF) / 255.0, b = (_color & 0xFF) / 255.0;

    int lo = std::min(_anchor, _active), hi = std::max(_anchor, _active);
    // The highlight is drawn before the text so that the letters stay on top of it.
    if (_focused && lo != hi) {
        double sx = caretX(displayIndexOf(lo)), ex = caretX(displayIndexOf(hi));
        cairo_set_source_rgba(cr, 0.2, 0.56, 1.0, 0.35);
        cairo_rectangle(cr, x0 + sx, y0, ex - sx, lineH);
        cairo_fill(cr);
    }
    cairo_set_source_rgb(cr, r, g, b);
    cairo_move_to(cr, x0, y0);
    pango_cairo_show_layout(cr, _layout);
    // The caret shows only in a focused, editable field without a selection.
    if (_focused && lo == hi && _editable) {
        double cx = caretX(displayIndexOf(_active) + (_composition.empty() ? 0 : _compositionCursor));
        cairo_set_line_width(cr, 1);
        // The half-pixel centre makes a line of width 1 fill one column at scale 1: for x 12.3 it
        // is centred at 12.5 and covers 12 to 13.
        cairo_move_to(cr, std::floor(x0 + cx) + 0.5, y0);
        cairo_line_to(cr, std::floor(x0 + cx) + 0.5, y0 + lineH);
        cairo_stroke(cr);
    }
    // Stores the pixels under the current version, which the reuse check above compares on the
    // next call.
    return view->raster.finish(cr, _lookVersion);
}

}  // namespace runtime
