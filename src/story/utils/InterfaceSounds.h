#pragma once
#include <string>

namespace story {

// The app's own short sounds (button presses, page turns): the audio player.
class InterfaceSounds {
public:
    virtual ~InterfaceSounds() = default;
    virtual void playInterfaceSound(const std::string& name) = 0;
    virtual void stopInterfaceSounds() = 0;
    virtual void mute() = 0;
    virtual void unmute() = 0;
};

}  // namespace story
