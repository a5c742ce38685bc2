/*
 * Answers with fixed texts, except os(), which asks the kernel on each call and falls back to a
 * bare "Linux".
 */
#include "runtime/core/Capabilities.h"

#include <sys/utsname.h>

namespace runtime {

std::string Capabilities::version() { return "LNX 1,0,0,0"; }

bool Capabilities::hasStageVideo() { return true; }

std::string Capabilities::playerType() { return PLAYER_DESKTOP; }

std::string Capabilities::os() {
    utsname u{};
    if (::uname(&u) != 0) return "Linux";
    return std::string(u.sysname) + " " + u.release;
}

}  // namespace runtime
