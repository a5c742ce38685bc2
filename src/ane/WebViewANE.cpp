/*
 * Opens account pages in the native web view, handing over the session token only after the
 * addresses pass an https check.
 */
#include "ane/WebViewANE.h"

#include "runtime/ext/BrowserWebViewExtension.h"
#include "runtime/net/URLSchemes.h"

namespace ane {

WebViewANE::WebViewANE(runtime::SingletonKey<WebViewANE>)
    : SingletonBridge({EXTENSION_ID, "WebViewANE", "Failed to create extension context - ANE Not Available", true, true}) {}

WebViewANE& WebViewANE::getInstance() {
    auto& s = slot();
    if (!s) {
        s = std::make_unique<WebViewANE>(runtime::SingletonKey<WebViewANE>{});
        attachMade("WebViewANE");
    }
    return *s;
}

void WebViewANE::registerDesktopImplementation() { runtime::BrowserWebViewExtension::registerAs(EXTENSION_ID); }

std::optional<std::string> WebViewANE::init() { return callNative("init"); }

std::optional<std::string> WebViewANE::gotoWebPage(bool isDev, const std::vector<std::string>& data) {
    // These lines name the call and the flag only, keeping the list out of the log.
    log("gotoWebPage");
    log(std::string("gotoWebPage  isDev == ") + (isDev ? "true" : "false"));
    // The list carries the session token: it goes only with https pages.
    if (data.size() < 2 || !runtime::URLSchemes::isHttps(data[1]) ||
        (data.size() > 2 && !runtime::URLSchemes::isHttps(data[2]))) {
        // A list of fewer than two texts ends here too; testing the size first keeps data[1] in
        // range. A third text is checked only when present, so a token and one https address pass.
        log("gotoWebPage refused: the page is not an https address");
        return std::nullopt;
    }
    // The native function's name differs from this method's.
    auto result = callNative("gotoPage", {isDev, data});
    if (result) log("gotoWebPage result: " + *result);
    return result;
}

}  // namespace ane
