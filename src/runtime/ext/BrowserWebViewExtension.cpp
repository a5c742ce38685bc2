/*
 * Hands an https page to the system browser on behalf of a web-view extension. registerAs gives
 * the registry a factory for the id, and handleCall returns its answer for a page and also reports
 * it as a status.
 */
#include "runtime/ext/BrowserWebViewExtension.h"

#include "runtime/ext/ExtensionRegistry.h"
#include "runtime/net/NavigateToURL.h"
#include "runtime/net/URLSchemes.h"

namespace runtime {

void BrowserWebViewExtension::registerAs(const std::string& extensionID) {
    ExtensionRegistry::getInstance().registerExtension(
        extensionID, [](const std::string&) { return std::make_shared<BrowserWebViewExtension>(); });
}

nlohmann::ordered_json BrowserWebViewExtension::handleCall(const std::string& functionName, const ExtensionArgs& args) {
    if (functionName == INIT) return "ready";
    if (functionName != GOTO_PAGE) unknownFunction(functionName);
    // args: isDev, then [session, page, page]; only the page leaves the app.
    std::string page;
    // The page is element 1 of the array, and element 0, the session, is not read. A missing or
    // non-string page leaves the text empty instead of raising a JSON type error.
    if (args.size() >= 2 && args[1].is_array() && args[1].size() >= 2 && args[1][1].is_string())
        page = args[1][1].get<std::string>();
    std::string answer;
    if (!URLSchemes::isHttps(page)) answer = "refused";
    else answer = NavigateToURL::open(page) ? "opened" : "failed";
    dispatchStatus(STATUS, answer);
    return answer;
}

}  // namespace runtime
