#include "runtime/net/NavigateToURL.h"

#include <SDL.h>

#include "runtime/core/Application.h"
#include "runtime/core/Log.h"

namespace runtime {

namespace {
NavigateToURL::Navigator& installed() {
    static NavigateToURL::Navigator navigator;
    return navigator;
}
}  // namespace

bool NavigateToURL::open(const std::string& url) {
    if (url.empty()) return false;
    if (installed()) return installed()(url);
    // A headless run has no one to show a browser to: it names the address instead.
    if (auto* app = Application::current(); app && app->options().headless) {
        logLine("[ NavigateToURL ] headless, not opening " + url);
        return true;
    }
    return SDL_OpenURL(url.c_str()) == 0;
}

void NavigateToURL::setNavigator(Navigator navigator) { installed() = std::move(navigator); }

}  // namespace runtime
