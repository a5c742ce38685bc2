/*
 * Stores one process-wide keep-awake wish and hands it to SDL's screen saver switch when video is
 * running.
 */
#include "runtime/ext/KeepAwake.h"

#include <SDL.h>

namespace runtime {

namespace {
bool g_keepAwake = false;
}

void KeepAwake::setKeepAwake(bool keepAwake) {
    g_keepAwake = keepAwake;
    apply();
}

bool KeepAwake::keepsAwake() { return g_keepAwake; }

void KeepAwake::apply() {
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
    if (g_keepAwake) SDL_DisableScreenSaver();
    else SDL_EnableScreenSaver();
}

}  // namespace runtime
