#pragma once
#include <string>

#include "runtime/ext/ExtensionContext.h"

namespace runtime {

// A desktop native side for a web-view extension: the page opens in the
// system's browser (NavigateToURL). "init" answers "ready"; "gotoPage"
// takes (isDev, [session, page address, page address]) and answers "opened",
// "refused" (not an https page) or "failed" (the platform did not open it).
//
// A browser can only be handed an address, and an address that leaves the
// app must not carry the session, so the session stays here: the site asks
// the grown-up to sign in. Status reports: STATUS with the answer as level.
class BrowserWebViewExtension : public ExtensionContext {
public:
    static constexpr const char* INIT = "init";
    static constexpr const char* GOTO_PAGE = "gotoPage";
    static constexpr const char* STATUS = "STATUS";

    // Makes this the desktop implementation of an extension id.
    static void registerAs(const std::string& extensionID);

protected:
    nlohmann::ordered_json handleCall(const std::string& functionName, const ExtensionArgs& args) override;
};

}  // namespace runtime
