#pragma once

namespace runtime {

// Whether the device's screen is kept on (SDL's screen saver control).
// The wish holds from any time on; it reaches SDL once its video subsystem
// runs, so the window's owner calls apply() right after starting video
// (SDL would otherwise keep the screen on by default).
class KeepAwake {
public:
    static void setKeepAwake(bool keepAwake);
    static bool keepsAwake();
    // Hands the wish to SDL; nothing while SDL's video is not running.
    static void apply();
};

}  // namespace runtime
