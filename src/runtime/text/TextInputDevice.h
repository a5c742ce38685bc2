#pragma once
#include <memory>
#include <string>

#include "runtime/geom/Geom.h"

namespace runtime {

// The device side of text entry: the system's text input (keyboard and
// input method, started while a native text input has the focus) and the
// clipboard. SdlTextInputDevice is the real one; tests install a fake.
class TextInputDevice {
public:
    virtual ~TextInputDevice() = default;
    virtual void startTextInput() = 0;
    virtual void stopTextInput() = 0;
    // Where the input method may show its candidates, in stage pixels.
    virtual void setTextInputRect(const Rectangle& r) = 0;
    // UTF-8; empty when the clipboard holds no text.
    virtual std::string clipboardText() = 0;
    virtual void setClipboardText(const std::string& utf8) = 0;

    // The device every native text input uses (the SDL one unless replaced).
    static TextInputDevice& current();
    // Replaces the device; nullptr goes back to the SDL one. Returns the old one.
    static std::shared_ptr<TextInputDevice> setCurrent(std::shared_ptr<TextInputDevice> device);
};

}  // namespace runtime
