#include "ane/ExtensionBridge.h"

#include <exception>

#include "runtime/core/Log.h"

namespace ane {

ExtensionBridge::ExtensionBridge(const Setup& setup) : _setup(setup) {
    try {
        _context = runtime::ExtensionContext::createExtensionContext(_setup.extensionID, "");
    } catch (const std::exception& e) {
        _context = nullptr;
        if (_setup.logCreationError) log(std::string("Failed to create extension context:") + e.what());
    }
    if (_context) {
        _supported = true;
        if (_setup.redispatchStatus)
            _context->addEventListener(runtime::StatusEvent::STATUS, runtime::Listener::member(this, &ExtensionBridge::onStatus));
    } else if (_setup.missingContextLine) {
        log(_setup.missingContextLine);
    }
}

ExtensionBridge::~ExtensionBridge() {
    // The context is never disposed; it only stops reaching this bridge.
    if (_context) _context->removeEventListenersOf(this);
}

std::optional<std::string> ExtensionBridge::callNative(const std::string& functionName, const runtime::ExtensionArgs& args) {
    if (!_context) return std::nullopt;
    nlohmann::ordered_json result;
    try {
        result = _context->call(functionName, args);
    } catch (const std::exception& e) {
        // A native side that lacks the function or has gone: the call has no
        // effect, as without a native side.
        log(functionName + " failed: " + e.what());
        return std::nullopt;
    }
    if (!result.is_string()) return std::nullopt;
    return result.get<std::string>();
}

void ExtensionBridge::log(const std::string& line) const {
    runtime::logLine(std::string("[ ") + _setup.className + " ] " + line);
}

void ExtensionBridge::onStatus(runtime::StatusEvent& event) {
    runtime::StatusEvent copy(event.code(), event.level());
    dispatchEvent(copy);
}

}  // namespace ane
