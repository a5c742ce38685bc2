#pragma once
#include <string>

#include "runtime/ext/ExtensionContext.h"

namespace runtime {

// A desktop native side for keep-awake requests: "keepAwake" keeps the
// screen on and "cancelKeepAwake" lets it sleep normally again (KeepAwake).
// Other functions of the extension it stands in for answer nothing, so a
// bridge that also sends background work gets no effect rather than an error.
class KeepAwakeExtension : public ExtensionContext {
public:
    static constexpr const char* KEEP_AWAKE = "keepAwake";
    static constexpr const char* CANCEL_KEEP_AWAKE = "cancelKeepAwake";

    // Makes this the desktop implementation of an extension id.
    static void registerAs(const std::string& extensionID);

protected:
    nlohmann::ordered_json handleCall(const std::string& functionName, const ExtensionArgs& args) override;
    void onDispose() override;
};

}  // namespace runtime
