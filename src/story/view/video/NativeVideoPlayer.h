#pragma once
#include <memory>
#include <string>
#include <vector>

#include "runtime/core/LifeToken.h"
#include "runtime/display/Sprite.h"

namespace runtime {
class StatusEvent;
}

namespace story {

class NativeVideoBridge;

// Hands story and promotional videos to the device's full-screen player and
// turns its status reports into story-bus events, analytics and readings of
// the viewing-time clock. Shows nothing itself.
class NativeVideoPlayer : public runtime::Sprite {
public:
    static constexpr const char* ORIGIN = "[ NativeVideoPlayer ]";
    static constexpr const char* SINGLETON_ERROR =
        "this is a singleton class and should only be instantiated via its static getInstance() method";
    static constexpr double END_SCREEN_DELAY = 2.0;

    // The player's native side, installed by the app shell before the
    // story controller starts; without one the player is unsupported.
    static void setBridge(NativeVideoBridge* bridge);

    class Enforcer {
        friend class NativeVideoPlayer;
        Enforcer() = default;
    };
    // Throws the singleton error without the enforcer getInstance() makes.
    explicit NativeVideoPlayer(const Enforcer* enforcer);
    ~NativeVideoPlayer() override;
    static const std::shared_ptr<NativeVideoPlayer>& getInstance();
    static bool instantiated();
    static void destroySingleton();

    bool isSupported() const;
    void startVideo(bool saved, const std::vector<std::string>& whichVideo);
    bool videoWasSaved() const { return _videoWasSaved; }
    void setVideoWasSaved(bool v) { _videoWasSaved = v; }
    bool videoIsBundled() const { return _videoIsBundled; }
    void setVideoIsBundled(bool v) { _videoIsBundled = v; }
    void suppressStoryContextEvents(bool suppress) { _suppress = suppress; }
    bool paused() const { return _paused; }

    // One report of the native side.
    void handleVideoEvents(runtime::StatusEvent& event);

private:
    void timerAnalytic(int duration, bool pivvora);
    void sendReturn(bool fromStory);

    NativeVideoBridge* _bridge = nullptr;
    std::shared_ptr<runtime::EventDispatcher> _source;
    bool _videoWasSaved = false;
    bool _videoIsBundled = false;
    bool _suppress = false;
    bool _paused = false;
    runtime::LifeToken _alive;
};

}  // namespace story
