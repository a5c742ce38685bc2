#pragma once
#include <string>

namespace runtime {

// What the runtime says about the platform it runs on, in the platform's
// words. This build stands in for the Android player: its version text
// begins with "AND", and the system name is the kernel's ("Linux ...").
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
};

}  // namespace runtime
