/*
 * Opens five ffmpeg libraries with dlopen and fills one table of function pointers from them. The
 * first api() call runs load(), which opens every library before it looks up a symbol; later calls
 * read the stored outcome. Callers get the table only when it is complete: one absent library or
 * function makes the answer nullptr.
 */
#include "runtime/video/FfmpegLibs.h"

#include <dlfcn.h>

#include <mutex>
#include <string>

#include "runtime/core/Log.h"

namespace runtime::ff {

namespace {

#define PIVVORA_FFMPEG_STRING(x) #x
// The extra macro level lets `major` expand before # turns it into text: a version macro defined
// as 7 gives "libavutil.so.7", not the macro's name.
#define PIVVORA_FFMPEG_SONAME(lib, major) "lib" #lib ".so." PIVVORA_FFMPEG_STRING(major)

// The libraries the headers were built against, by the major version that
// names their ABI.
struct Library {
    const char* soname;
    void* handle = nullptr;
};
Library avutil{PIVVORA_FFMPEG_SONAME(avutil, LIBAVUTIL_VERSION_MAJOR)};
Library avcodec{PIVVORA_FFMPEG_SONAME(avcodec, LIBAVCODEC_VERSION_MAJOR)};
Library avformat{PIVVORA_FFMPEG_SONAME(avformat, LIBAVFORMAT_VERSION_MAJOR)};
Library swresample{PIVVORA_FFMPEG_SONAME(swresample, LIBSWRESAMPLE_VERSION_MAJOR)};
Library swscale{PIVVORA_FFMPEG_SONAME(swscale, LIBSWSCALE_VERSION_MAJOR)};

bool load(Api& api) {
    for (Library* lib : {&avutil, &avcodec, &avformat, &swresample, &swscale}) {
        // Kept open for the rest of the process: a film may play again.
        lib->handle = dlopen(lib->soname, RTLD_NOW | RTLD_LOCAL);
        if (!lib->handle) {
            logLine(std::string("[ Video ] cannot open ") + lib->soname + ": " + dlerror());
            return false;
        }
    }
    bool complete = true;
// A missing function doesn't stop the pass, so one run logs them all.
#define PIVVORA_FFMPEG_RESOLVE(lib, name)                                                 \
    api.name = reinterpret_cast<decltype(api.name)>(dlsym(lib.handle, #name));           \
    if (!api.name) {                                                                      \
        logLine(std::string("[ Video ] ") + lib.soname + " has no " #name);               \
        complete = false;                                                                 \
    }
    PIVVORA_FFMPEG_FUNCTIONS(PIVVORA_FFMPEG_RESOLVE)
#undef PIVVORA_FFMPEG_RESOLVE
    return complete;
}

}  // namespace

const Api* api() {
    static Api functions;
    static bool loaded = false;
    static std::once_flag once;
    // A load that returns false counts as done too, so later calls don't try again.
    std::call_once(once, [] { loaded = load(functions); });
    return loaded ? &functions : nullptr;
}

}  // namespace runtime::ff
