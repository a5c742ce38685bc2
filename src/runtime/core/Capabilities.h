#pragma once
#include <string>

namespace runtime {

// What the runtime says about the platform it runs on, in the platform's
// words: a desktop player on Linux, so its version text begins with "LNX"
// and the system name is the kernel's ("Linux ...").
class Capabilities {
public:
    // The platform word, a blank and the runtime's version numbers.
    static std::string version();
    // The operating system's name and release.
    static std::string os();
    // The kind of player: "Desktop" for an installed runtime, as this one is
    // (the platform's own runtime answers the same on its devices).
    static std::string playerType();
    static constexpr const char* PLAYER_DESKTOP = "Desktop";
    // Whether video can play on a plane beneath the display list: this
    // runtime draws such planes itself (see StageVideo) on every screen.
    static bool hasStageVideo();
};

}  // namespace runtime
