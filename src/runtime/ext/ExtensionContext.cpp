/*
 * Makes contexts through the factory registered for an id and gates traffic both ways on one
 * disposed flag. Calls go through call() to the subclass's handleCall(); statuses leave through
 * dispatchStatus(), either directly or from a task that postStatus() queues on the loop. Once
 * dispose() has set the flag, calls throw and statuses are dropped silently.
 */
#include "runtime/ext/ExtensionContext.h"

#include <stdexcept>

#include "runtime/core/Log.h"
#include "runtime/ext/ExtensionRegistry.h"
#include "runtime/ext/StatusEvent.h"

namespace runtime {

ExtensionContext::ExtensionContext() {
    if (auto* app = Application::current()) _loop = app->postHandle();
}

ExtensionContext::~ExtensionContext() = default;

std::shared_ptr<ExtensionContext> ExtensionContext::createExtensionContext(const std::string& extensionID,
                                                                           const std::string& contextType) {
    const auto* factory = ExtensionRegistry::getInstance().factory(extensionID);
    std::shared_ptr<ExtensionContext> context = factory ? (*factory)(contextType) : nullptr;
    if (!context) {
        logLine("[ ExtensionContext ] no desktop implementation of extension \"" + extensionID + "\"");
        return nullptr;
    }
    // Filled in after the factory returns, so an implementation's constructor still sees both
    // texts empty.
    context->_extensionID = extensionID;
    context->_contextType = contextType;
    return context;
}

nlohmann::ordered_json ExtensionContext::call(const std::string& functionName, const ExtensionArgs& args) {
    if (_disposed) throw std::logic_error("ExtensionContext: " + _extensionID + " was disposed");
    return handleCall(functionName, args);
}

void ExtensionContext::dispose() {
    if (_disposed) return;
    // Set before onDispose(), so a nested dispose() returns at once and a status sent during
    // clean-up is dropped.
    _disposed = true;
    onDispose();
}

void ExtensionContext::unknownFunction(const std::string& functionName) const {
    throw std::invalid_argument("The extension context does not have a method with the name " + functionName);
}

void ExtensionContext::postStatus(std::string code, std::string level) {
    // A weak pointer, so a queued status does not keep the context alive; if it is gone by then,
    // nothing is sent.
    std::weak_ptr<EventDispatcher> self = weak_from_this();
    _loop.post([self, code = std::move(code), level = std::move(level)] {
        auto s = std::static_pointer_cast<ExtensionContext>(self.lock());
        if (s) s->dispatchStatus(code, level);
    });
}

void ExtensionContext::dispatchStatus(const std::string& code, const std::string& level) {
    if (_disposed) return;
    StatusEvent e(code, level);
    dispatchEvent(e);
}

}  // namespace runtime
