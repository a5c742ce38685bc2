#pragma once
#include <memory>
#include <string>
#include <vector>

namespace runtime {
class EventDispatcher;
}

namespace story {

// The device's own full-screen video player as the native video player
// reaches it; the app shell hands the engine its implementation.
class NativeVideoBridge {
public:
    virtual ~NativeVideoBridge() = default;
    virtual bool nativeSupported() const = 0;
    // What sends the player's "status" events (runtime::StatusEvent); nullptr without a native side.
    virtual std::shared_ptr<runtime::EventDispatcher> statusSource() const = 0;
    virtual void initNative() = 0;
    virtual void playNativeVideo(bool saved, const std::vector<std::string>& whichVideo, bool bundled) = 0;
};

}  // namespace story
