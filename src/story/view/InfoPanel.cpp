/*
 * Builds a text card from a clip's state at construction, appends lines on request and lets the
 * pointer drag the card. create() switches the drag listeners on once the panel exists; destroy()
 * takes them off and drops the field, after which addText does nothing and getText gives an empty
 * string.
 */
#include "story/view/InfoPanel.h"

#include "runtime/events/MouseEvent.h"
#include "story/utils/TextUtil.h"

namespace story {

namespace {

// std::to_string writes six decimals: 12.500000 is cut to 12.5, while 100.000000 is cut back to
// its point, which shields the zeros of 100, and then loses the point.
std::string number(double v) {
    std::string s = std::to_string(v);
    s.erase(s.find_last_not_of('0') + 1);
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s;
}

}  // namespace

InfoPanel::InfoPanel(const std::shared_ptr<runtime::MovieClip>& clip) : _target(clip) {
    _field = TextUtil::createTextFieldWithBackground(TEXT_COLOR, BACKGROUND_COLOR, TEXT_COLOR, WIDTH, HEIGHT,
                                                     TextUtil::UI_FONT, 12, false);
    _field->setWordWrap(true);
    _field->setMultiline(true);
    _field->setSelectable(false);
    _field->setX(FIELD_X);
    _field->setY(FIELD_Y);
    std::string text;
    if (clip) {
        text = clip->name() + "\nx: " + number(clip->x()) + " y: " + number(clip->y());
        const auto& labels = clip->currentLabels();
        if (labels.empty()) {
            text += "\nNo frame labels";
        } else {
            text += "\n";
            for (const auto& label : labels) text += "\nFrame " + std::to_string(label.frame) + ": " + label.name;
        }
    }
    _field->setText(text);
    addChild(_field);
}

void InfoPanel::addText(const std::string& text) {
    if (!_field) return;
    _field->setText(_field->text() + "\n" + text);
    // The height follows the text, not HEIGHT: a text 120 high makes a card of 170.
    _field->setHeight(_field->textHeight() + 50);
}

std::string InfoPanel::getText() const { return _field ? _field->text() : ""; }

void InfoPanel::listen(bool on) {
    // A repeated call with the same state ends here, so destroy() may run twice.
    if (on == _listening) return;
    _listening = on;
    auto down = runtime::Listener::function(this, "drag", [this](runtime::Event&) { startDrag(); });
    auto up = runtime::Listener::function(this, "drop", [this](runtime::Event&) { stopDrag(); });
    if (on) {
        addEventListener(runtime::MouseEvent::MOUSE_DOWN, down);
        addEventListener(runtime::MouseEvent::MOUSE_UP, up);
    } else {
        removeEventListener(runtime::MouseEvent::MOUSE_DOWN, down);
        removeEventListener(runtime::MouseEvent::MOUSE_UP, up);
    }
}

void InfoPanel::destroy() {
    listen(false);
    stopDrag();
    if (_field) removeChild(_field.get());
    _field.reset();
}

}  // namespace story
