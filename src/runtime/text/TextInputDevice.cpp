/*
 * Keeps one process-wide text input device, created on first use and replaceable at run time.
 */
#include "runtime/text/TextInputDevice.h"

#include "runtime/text/SdlTextInputDevice.h"

namespace runtime {

namespace {
std::shared_ptr<TextInputDevice>& slot() {
    static std::shared_ptr<TextInputDevice> device;
    return device;
}
}  // namespace

TextInputDevice& TextInputDevice::current() {
    auto& d = slot();
    if (!d) d = std::make_shared<SdlTextInputDevice>();
    return *d;
}

std::shared_ptr<TextInputDevice> TextInputDevice::setCurrent(std::shared_ptr<TextInputDevice> device) {
    // The result is null if no device was installed or created yet.
    auto old = std::move(slot());
    slot() = std::move(device);
    return old;
}

}  // namespace runtime
