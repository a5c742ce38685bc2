/*
 * Maps two extension calls onto the process-wide KeepAwake wish and answers null to every call,
 * known or not.
 */
#include "runtime/ext/KeepAwakeExtension.h"

#include "runtime/ext/ExtensionRegistry.h"
#include "runtime/ext/KeepAwake.h"

namespace runtime {

void KeepAwakeExtension::registerAs(const std::string& extensionID) {
    ExtensionRegistry::getInstance().registerExtension(
        extensionID, [](const std::string&) { return std::make_shared<KeepAwakeExtension>(); });
}

nlohmann::ordered_json KeepAwakeExtension::handleCall(const std::string& functionName, const ExtensionArgs&) {
    if (functionName == KEEP_AWAKE) KeepAwake::setKeepAwake(true);
    else if (functionName == CANCEL_KEEP_AWAKE) KeepAwake::setKeepAwake(false);
    return nullptr;
}

// The wish lives outside the context, so without this the screen would stay on after the context
// ends.
void KeepAwakeExtension::onDispose() { KeepAwake::setKeepAwake(false); }

}  // namespace runtime
