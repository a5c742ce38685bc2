#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "core/events/GenericDataEvent.h"
#include "runtime/text/NativeTextInput.h"
#include "runtime/text/TextField.h"
#include "runtime/text/TextFormat.h"
#include "runtime/tween/Tween.h"

namespace core {

// Keeps a native text input of the device in step with an ordinary text
// field of a dialog's art (the shadow field). While the field is on a stage
// a native input takes its place, size, font and colour; whenever something
// covers the form (a message dialog, the loading indicator) or the app goes
// to the background, the native input is hidden ("frozen") and the shadow
// field shows the same text. Text reads and writes work with or without a
// native input.
//
// Build with create<T>(...): construction and the start that may call
// overridden members are two steps.
class CoreStageTextFieldOverlay : public std::enable_shared_from_this<CoreStageTextFieldOverlay> {
public:
    using PropValue = std::variant<std::string, int, bool>;
    // The delay before a newly attached native input shows itself.
    static constexpr double REVEAL_SECONDS = 0.1;
    // iOS places a native input 7 units of the field's parent higher.
    static constexpr double IOS_Y_OFFSET = -7;

    template <class T, class... A>
    static std::shared_ptr<T> create(A&&... args) {
        auto overlay = std::make_shared<T>(std::forward<A>(args)...);
        overlay->start();
        return overlay;
    }

    explicit CoreStageTextFieldOverlay(runtime::TextFieldPtr shadowField);
    virtual ~CoreStageTextFieldOverlay();
    CoreStageTextFieldOverlay(const CoreStageTextFieldOverlay&) = delete;
    CoreStageTextFieldOverlay& operator=(const CoreStageTextFieldOverlay&) = delete;

    virtual void setText(const std::string& text) { _setText(text); }
    virtual std::string text() const { return _text(); }
    virtual void setColor(std::uint32_t rgb);

    void setFontFamily(const std::string& v) { setStageTextProp("fontFamily", v); }
    void setFontPosture(const std::string& v) { setStageTextProp("fontPosture", v); }
    void setFontSize(int v);
    void setFontWeight(const std::string& v) { setStageTextProp("fontWeight", v); }
    void setLocale(const std::string& v) { setStageTextProp("locale", v); }
    void setMaxChars(int v) { setStageTextProp("maxChars", v); }
    void setRestrict(const std::string& v) { setStageTextProp("restrict", v); }
    void setTextAlign(const std::string& v) { setStageTextProp("textAlign", v); }

    // Puts the native input at its viewport.
    virtual void render();
    // Stops every listener and disposes the native input.
    virtual void destroy();

    // --- state, for owners and tests ------------------------------------------------
    const runtime::TextFieldPtr& shadowField() const { return _tf; }
    const std::shared_ptr<runtime::NativeTextInput>& nativeInput() const { return _st; }
    bool frozen() const { return _frozen; }
    bool inBackground() const { return _inBackground; }
    runtime::Rectangle viewPort() const { return {_x, _y, double(_width), double(_height)}; }
    const std::map<std::string, PropValue>& pendingStProps() const { return _pendingStProps; }

protected:
    // The constructor's second half: the shadow field and the app listeners.
    virtual void start();
    virtual void onAddedToStage();
    virtual void onRemoveFromStage();
    virtual void setShadowField(const runtime::TextFieldPtr& tf);
    virtual void copyFieldProps();
    virtual void freeze();
    virtual void unfreeze();
    // Shows a new native input after the reveal delay, unless frozen by then.
    virtual void prepUnfreeze();
    void _setText(const std::string& text);
    std::string _text() const;
    virtual void setStageTextProp(const std::string& name, const PropValue& value);
    // Releases the native input, keeping its text in the shadow field.
    void disposeNativeInput();

    runtime::TextFieldPtr _tf;
    std::shared_ptr<runtime::NativeTextInput> _st;
    double _x = 0, _y = 0;
    unsigned _width = 0, _height = 0;
    std::optional<double> _scale;
    runtime::TextFormat _fmt;
    bool _frozen = false;
    bool _inBackground = false;
    std::map<std::string, PropValue> _pendingStProps;
    std::optional<runtime::TextFieldType> _firstInputType;

private:
    static void applyProp(runtime::NativeTextInput& st, const std::string& name, const PropValue& value);
    void handleAdded() { onAddedToStage(); }
    void handleRemoved() { onRemoveFromStage(); }
    void onMessageModalOpened();
    void onMessageModalClosed();
    void onShowLoader() { freeze(); }
    void onHideLoader() { unfreeze(); }
    void onAppActivate() { unfreeze(); }
    void onAppDeactivate() { freeze(); }
    void listenDialogs(bool on);
    void listenStage(const char* type, bool on);

    runtime::TweenPtr _reveal;
    bool _destroyed = false;
};

}  // namespace core
