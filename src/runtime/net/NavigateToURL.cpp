#include "runtime/net/NavigateToURL.h"

#include <SDL.h>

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
    return SDL_OpenURL(url.c_str()) == 0;
}

void NavigateToURL::setNavigator(Navigator navigator) { installed() = std::move(navigator); }

}  // namespace runtime
