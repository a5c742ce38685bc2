#pragma once
#include "runtime/text/TextInputDevice.h"

namespace runtime {

// SDL's text input and clipboard. Without SDL video (headless tools) every
// call does nothing and the clipboard reads empty.
class SdlTextInputDevice : public TextInputDevice {
public:
    void startTextInput() override;
    void stopTextInput() override;
    void setTextInputRect(const Rectangle& r) override;
    std::string clipboardText() override;
    void setClipboardText(const std::string& utf8) override;
};

}  // namespace runtime
