#pragma once
#include <optional>
#include <string>
#include <vector>

#include "ane/ExtensionBridge.h"
#include "runtime/core/Singleton.h"

namespace ane {

// The bridge to the in-app web view that opens pages of the user's account
// signed in with the session.
class WebViewANE final : public SingletonBridge<WebViewANE> {
public:
    static constexpr const char* EXTENSION_ID = "com.pivvora.ane.WebViewANE";
    // Status codes: a log line of the native side (the line is the level) and
    // a status report (the status is the level).
    static constexpr const char* LOG_EVENT = "LOGGING";
    static constexpr const char* STATUS_EVENT = "STATUS";

    explicit WebViewANE(runtime::SingletonKey<WebViewANE>);
    static WebViewANE& getInstance();
    // The desktop native side: pages open in the system's browser.
    static void registerDesktopImplementation();

    std::optional<std::string> init();
    // data: the session token, the page address and the address again. The
    // list is never logged: it carries the session token, so it is handed
    // over only when both addresses are https (nothing is called otherwise).
    std::optional<std::string> gotoWebPage(bool isDev, const std::vector<std::string>& data);
};

}  // namespace ane
