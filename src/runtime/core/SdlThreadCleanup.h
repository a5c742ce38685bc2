#pragma once
#include <SDL.h>

namespace runtime {

// SDL keeps a failed call's error text per thread and frees it by itself
// only for threads it made: a worker thread of our own that calls into SDL
// (a decoder) holds one of these for its whole run.
struct SdlThreadCleanup {
    SdlThreadCleanup() = default;
    SdlThreadCleanup(const SdlThreadCleanup&) = delete;
    SdlThreadCleanup& operator=(const SdlThreadCleanup&) = delete;
    ~SdlThreadCleanup() { SDL_TLSCleanup(); }
};

}  // namespace runtime
