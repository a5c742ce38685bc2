#include "runtime/text/SdlTextInputDevice.h"

#include <SDL.h>

#include <cmath>

namespace runtime {

namespace {
bool videoUp() { return SDL_WasInit(SDL_INIT_VIDEO) != 0; }

}  // namespace

void SdlTextInputDevice::startTextInput() {
    if (videoUp()) SDL_StartTextInput();
}

void SdlTextInputDevice::stopTextInput() {
    if (videoUp()) SDL_StopTextInput();
}

void SdlTextInputDevice::setTextInputRect(const Rectangle& r) {
    if (!videoUp()) return;
    SDL_Rect rect{static_cast<int>(std::lround(r.x)), static_cast<int>(std::lround(r.y)),
                  static_cast<int>(std::lround(r.width)), static_cast<int>(std::lround(r.height))};
    SDL_SetTextInputRect(&rect);
}

std::string SdlTextInputDevice::clipboardText() {
    if (!videoUp() || !SDL_HasClipboardText()) return {};
    char* text = SDL_GetClipboardText();
    std::string out = text ? text : "";
    SDL_free(text);
    return out;
}

void SdlTextInputDevice::setClipboardText(const std::string& utf8) {
    if (videoUp()) SDL_SetClipboardText(utf8.c_str());
}

}  // namespace runtime
