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
};

}  // namespace runtime
