/*
 * Stands a native text input in for a shadow text field and decides which of the two is seen.
 * onAddedToStage() makes the input and copies the field's look and text, and disposeNativeInput()
 * writes the text back before letting it go. In between, freeze() and unfreeze() swap the two on
 * dialog, loader and app events. _frozen is the current state, while _inBackground marks an open
 * message dialog and blocks unfreeze() until it closes.
 */
#include "core/view/components/CoreStageTextFieldOverlay.h"

#include <cmath>

#include "core/events/AppEvents.h"
#include "core/events/CoreEventDispatcher.h"
#include "core/events/ModalEvents.h"
#include "core/view/ViewManager.h"
#include "runtime/core/Application.h"
#include "runtime/display/DisplayObjectContainer.h"
#include "runtime/display/Stage.h"
#include "runtime/tween/TweenEngine.h"
#include "story/utils/SystemUtils.h"

namespace core {

using runtime::Listener;

CoreStageTextFieldOverlay::CoreStageTextFieldOverlay(runtime::TextFieldPtr shadowField) : _tf(std::move(shadowField)) {}

CoreStageTextFieldOverlay::~CoreStageTextFieldOverlay() {
    if (_reveal) _reveal->kill();
    if (_st) _st->dispose();
}

// Can't run in the constructor: prepUnfreeze() needs weak_from_this(), which is empty until a
// shared_ptr owns the object.
void CoreStageTextFieldOverlay::start() {
    setShadowField(_tf);
    CoreEventDispatcher::addEventListener(AppEvents::APP_ACTIVATE,
                                          Listener::member(this, &CoreStageTextFieldOverlay::onAppActivate));
    CoreEventDispatcher::addEventListener(AppEvents::APP_DEACTIVATE,
                                          Listener::member(this, &CoreStageTextFieldOverlay::onAppDeactivate));
}

void CoreStageTextFieldOverlay::listenStage(const char* type, bool on) {
    if (!_tf) return;
    bool added = std::string(type) == runtime::Event::ADDED_TO_STAGE;
    Listener l = added ? Listener::member(this, &CoreStageTextFieldOverlay::handleAdded)
                       : Listener::member(this, &CoreStageTextFieldOverlay::handleRemoved);
    if (on) _tf->addEventListener(type, l);
    else _tf->removeEventListener(type, l);
}

void CoreStageTextFieldOverlay::setShadowField(const runtime::TextFieldPtr& tf) {
    _tf = tf;
    if (!_tf) return;
    _tf->setNeedsSoftKeyboard(false);
    _fmt = _tf->getTextFormat();
    _tf->setDefaultTextFormat(_fmt.completed());
    _tf->setBorder(false);
    if (_tf->stage()) onAddedToStage();
    else listenStage(runtime::Event::ADDED_TO_STAGE, true);
}

void CoreStageTextFieldOverlay::listenDialogs(bool on) {
    struct Entry {
        const char* name;
        void (CoreStageTextFieldOverlay::*fn)();
    };
    const Entry entries[] = {{ModalEvents::MESSAGE_MODAL_OPENED, &CoreStageTextFieldOverlay::onMessageModalOpened},
                             {ModalEvents::SHOW_LOADER, &CoreStageTextFieldOverlay::onShowLoader},
                             {ModalEvents::HIDE_LOADER, &CoreStageTextFieldOverlay::onHideLoader},
                             {ModalEvents::MESSAGE_MODAL_CLOSED, &CoreStageTextFieldOverlay::onMessageModalClosed}};
    for (const auto& e : entries) {
        if (on) CoreEventDispatcher::addEventListener(e.name, Listener::member(this, e.fn));
        else CoreEventDispatcher::removeEventListener(e.name, Listener::member(this, e.fn));
    }
}

void CoreStageTextFieldOverlay::onAddedToStage() {
    // An existing _st ends the call, so a repeated event can't create a second native input.
    if (_destroyed || !_tf || !_tf->stage() || _st) return;
    // Taken the first time only. copyFieldProps() turns the field Dynamic, so on a later return to
    // the stage type() would no longer say Input and the new native input would not be editable.
    if (!_firstInputType) _firstInputType = _tf->type();
    listenDialogs(true);
    // A dialog opened before the listeners were added has already sent its event, so the manager
    // is asked. The call sets _inBackground, which makes the unfreeze() below return early, and
    // _frozen, which stops the delayed reveal from showing the input.
    if (ViewManager* vm = ViewManager::current(); vm && vm->isMessageModalUp()) onMessageModalOpened();
    listenStage(runtime::Event::REMOVED_FROM_STAGE, true);
    listenStage(runtime::Event::ADDED_TO_STAGE, false);
    _st = runtime::NativeTextInput::create();
    for (const auto& [name, value] : _pendingStProps) applyProp(*_st, name, value);
    _pendingStProps.clear();
    copyFieldProps();
    unfreeze();
    prepUnfreeze();
}

void CoreStageTextFieldOverlay::prepUnfreeze() {
    if (!_st) return;
    _st->setVisible(false);
    auto* app = runtime::Application::current();
    if (!app) return;
    if (_reveal) _reveal->kill();
    _reveal = app->service<runtime::TweenEngine>().delayedCall(
        REVEAL_SECONDS,
        [this] {
            _reveal.reset();
            if (_frozen || !_st) return;
            _st->setVisible(true);
            render();
        },
        this);
    // The callback holds a bare this, so the delayed call is tied to the overlay's lifetime
    // through a weak pointer.
    _reveal->guardedBy(runtime::LifeToken::Watch(weak_from_this()));
}

void CoreStageTextFieldOverlay::copyFieldProps() {
    if (!_st || !_tf) return;
    _st->setVisible(false);
    _st->setStage(_tf->stage());
    _st->setColor(_tf->textColor());
    _st->setEditable(_firstInputType == runtime::TextFieldType::Input);
    _tf->setType(runtime::TextFieldType::Dynamic);

    runtime::TextFormat fmt = _tf->getTextFormat();
    if (!fmt.align) fmt = _tf->defaultTextFormat();
    const runtime::TextFormat full = fmt.completed();
    _st->setFontFamily(full.font.value_or(""));
    _st->setFontWeight(full.bold.value_or(false) ? "bold" : "normal");
    _st->setMaxChars(_tf->maxChars());
    _st->setRestrict(_tf->restrict());
    _st->setText(_tf->text());
    const auto align = full.align.value_or(runtime::TextFormatAlign::Left);
    _st->setTextAlign(align == runtime::TextFormatAlign::Center  ? "center"
                      : align == runtime::TextFormatAlign::Right ? "right"
                                                                 : "left");

    const double boxW = _tf->boxWidth();
    // Two global points give the length of the top edge even when the field is rotated. A box 200
    // wide and 40 high whose edge measures 300 gives _scale 1.5, _height 60 and, for size 24, font
    // size 36. A box of width 0 takes scale 1. The casts drop fractions.
    runtime::Point p0 = _tf->localToGlobal({0, 0});
    runtime::Point p1 = _tf->localToGlobal({boxW, 0});
    const double w = std::hypot(p1.x - p0.x, p1.y - p0.y);
    _width = static_cast<unsigned>(w);
    _scale = boxW > 0 ? w / boxW : 1.0;
    _height = static_cast<unsigned>(_tf->boxHeight() * *_scale);
    _st->setFontSize(static_cast<int>(full.size.value_or(12) * *_scale));

    const double offset = story::SystemUtils::isAppleIOS() ? IOS_Y_OFFSET : 0;
    runtime::Point local{_tf->x() + full.leftMargin.value_or(0) + 2, _tf->y() + offset};
    // x() and y() are in the parent's coordinates, so the parent converts them; the field's own
    // localToGlobal() would count its position twice.
    runtime::Point at = _tf->parent() ? _tf->parent()->localToGlobal(local) : local;
    _x = at.x;
    _y = at.y;
}

void CoreStageTextFieldOverlay::render() {
    if (_st && _st->stage()) _st->setViewPort(viewPort());
}

void CoreStageTextFieldOverlay::freeze() {
    _frozen = true;
    if (_tf) {
        // The native input may hold typed text that the field hasn't received, so it is copied
        // before the field shows.
        if (_st) _tf->setText(_st->text());
        _tf->setVisible(true);
    }
    if (_st) _st->setVisible(false);
}

void CoreStageTextFieldOverlay::unfreeze() {
    // A closing loader or a returning app also ends up here, and neither may bring the native
    // input back while a message dialog is open. If a loader comes and goes during a message, the
    // field stays frozen until the message closes.
    if (_inBackground) return;
    _frozen = false;
    // Without a native input the shadow field stays visible, as nothing else would show the text.
    if (_tf && _st) _tf->setVisible(false);
    if (_st) _st->setVisible(true);
    render();
}

void CoreStageTextFieldOverlay::onMessageModalOpened() {
    _inBackground = true;
    freeze();
}

void CoreStageTextFieldOverlay::onMessageModalClosed() {
    _inBackground = false;
    unfreeze();
}

void CoreStageTextFieldOverlay::_setText(const std::string& text) {
    if (_st) _st->setText(text);
    if (_tf) _tf->setText(text);
}

std::string CoreStageTextFieldOverlay::_text() const {
    if (_st) return _st->text();
    return _tf ? _tf->text() : "";
}

void CoreStageTextFieldOverlay::setColor(std::uint32_t rgb) {
    if (_st) _st->setColor(rgb);
    if (!_tf) return;
    _fmt.color = rgb;
    runtime::TextFormat def = _tf->defaultTextFormat();
    def.color = rgb;
    _tf->setDefaultTextFormat(def);
    _tf->setTextColor(rgb);
}

void CoreStageTextFieldOverlay::setFontSize(int v) {
    setStageTextProp("fontSize", v);
    render();
}

// Before a native input exists the value waits in _pendingStProps, one per name with the last one
// winning; onAddedToStage() applies and clears them.
void CoreStageTextFieldOverlay::setStageTextProp(const std::string& name, const PropValue& value) {
    if (_st) applyProp(*_st, name, value);
    else _pendingStProps[name] = value;
}

// A value of the wrong type isn't converted: it counts as an empty string, 0 or false, so a
// fontSize given as the string "18" sets 0. An unknown name is ignored.
void CoreStageTextFieldOverlay::applyProp(runtime::NativeTextInput& st, const std::string& name, const PropValue& value) {
    auto text = [&] { return std::holds_alternative<std::string>(value) ? std::get<std::string>(value) : std::string(); };
    auto number = [&] { return std::holds_alternative<int>(value) ? std::get<int>(value) : 0; };
    auto flag = [&] { return std::holds_alternative<bool>(value) && std::get<bool>(value); };
    if (name == "fontFamily") st.setFontFamily(text());
    else if (name == "fontPosture") st.setFontPosture(text());
    else if (name == "fontSize") st.setFontSize(number());
    else if (name == "fontWeight") st.setFontWeight(text());
    else if (name == "locale") st.setLocale(text());
    else if (name == "maxChars") st.setMaxChars(number());
    else if (name == "restrict") st.setRestrict(text());
    else if (name == "textAlign") st.setTextAlign(text());
    else if (name == "autoCapitalize") st.setAutoCapitalize(text());
    else if (name == "autoCorrect") st.setAutoCorrect(flag());
    else if (name == "editable") st.setEditable(flag());
    else if (name == "softKeyboardType") st.setSoftKeyboardType(text());
    else if (name == "displayAsPassword") st.setDisplayAsPassword(flag());
}

void CoreStageTextFieldOverlay::disposeNativeInput() {
    if (!_st) return;
    // Has to come before the text is cleared below: freeze() saves the native text in the shadow
    // field, from which copyFieldProps() fills the next native input.
    freeze();
    if (_reveal) _reveal->kill();
    _reveal.reset();
    _st->setStage(nullptr);
    _st->setText("");
    _st->setVisible(false);
    _st->dispose();
    _st.reset();
}

void CoreStageTextFieldOverlay::onRemoveFromStage() {
    listenDialogs(false);
    listenStage(runtime::Event::REMOVED_FROM_STAGE, false);
    listenStage(runtime::Event::ADDED_TO_STAGE, true);
    disposeNativeInput();
}

void CoreStageTextFieldOverlay::destroy() {
    if (_destroyed) return;
    // Set before the teardown; it makes a second destroy() return at once and keeps
    // onAddedToStage() from making another input.
    _destroyed = true;
    listenDialogs(false);
    CoreEventDispatcher::removeEventListener(AppEvents::APP_ACTIVATE,
                                             Listener::member(this, &CoreStageTextFieldOverlay::onAppActivate));
    CoreEventDispatcher::removeEventListener(AppEvents::APP_DEACTIVATE,
                                             Listener::member(this, &CoreStageTextFieldOverlay::onAppDeactivate));
    listenStage(runtime::Event::ADDED_TO_STAGE, false);
    listenStage(runtime::Event::REMOVED_FROM_STAGE, false);
    disposeNativeInput();
}

}  // namespace core
