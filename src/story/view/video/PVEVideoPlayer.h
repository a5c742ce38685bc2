#pragma once
#include <memory>
#include <string>

#include "runtime/core/Singleton.h"
#include "runtime/display/Sprite.h"

namespace runtime {
class Event;
}

namespace story {

class VideoCore;
class VideoControlsView;

// Plays a story's video inside the app: the video core fitted to the story
// area, the video controls over it, a dark screen over the start of the
// stage video plane, and the end and the close button turned into story-bus
// events. One for the life of the app, put on top of the stage by the story
// controller for the time of a video.
class PVEVideoPlayer : public runtime::Sprite {
public:
    static constexpr const char* ORIGIN = "[ PVEVideoPlayer ]";
    static constexpr double DARK_SCREEN_DELAY = 0.5;
    static constexpr double DARK_SCREEN_DELAY_ANDROID = 1.5;
    static constexpr double DARK_SCREEN_FADE = 0.5;
    static constexpr double BACKGROUND_CLOSE_DELAY = 1.4;

    explicit PVEVideoPlayer(runtime::SingletonKey<PVEVideoPlayer>);
    ~PVEVideoPlayer() override;
    static const std::shared_ptr<PVEVideoPlayer>& getInstance();
    static bool instantiated();
    static void destroySingleton();

    void play(const std::string& location, bool external = false, double offset = 0);
    bool getIsPlaying() const { return _isPlaying; }
    bool isUsingStageVideo() const;
    void pauseOnAppInBackground();
    void resumeOnAppInBackground();
    void closeOnAppInBackground();
    void stop(bool playing = false);
    void clear();

    const std::shared_ptr<VideoCore>& core() const { return _videoCore; }
    const std::shared_ptr<VideoControlsView>& controls() const { return _controls; }
    bool hasDarkScreen() const { return _darkScreen != nullptr; }
    int videoWidth() const { return _videoWidth; }
    int videoHeight() const { return _videoHeight; }
    int videoX() const { return _videoX; }
    int videoY() const { return _videoY; }

private:
    void onRenderingStageVideo(runtime::Event& event);
    void onMetadata(runtime::Event& event);
    void onPlayComplete(runtime::Event& event);
    void onControlsPlay(runtime::Event& event);
    void onControlsPause(runtime::Event& event);
    void onExit(runtime::Event& event);
    void onExternalClose(runtime::Event& event);
    void onStreamError(runtime::Event& event);
    void removeDarkScreen();

    int _areaWidth = 0, _areaHeight = 0;
    std::shared_ptr<VideoCore> _videoCore;
    std::shared_ptr<VideoControlsView> _controls;
    int _videoWidth = 0, _videoHeight = 0, _videoX = 0, _videoY = 0;
    double _offset = 0;
    bool _isPlaying = false;
    bool _metadataUsed = false;
    bool _completionClosed = true;
    bool _external = false;
    std::string _eventScreen;
    std::shared_ptr<runtime::Sprite> _darkScreen;
    bool _darkScreenThisPlay = false;
};

// The welcome-video wrapper: would play a welcome video through the in-app
// player, outside any story. Nothing in the app starts it.
class VideoPlayer : public runtime::Sprite {
public:
    static constexpr double PLAY_DELAY = 0.5;

    explicit VideoPlayer(runtime::SingletonKey<VideoPlayer>);
    ~VideoPlayer() override;
    static const std::shared_ptr<VideoPlayer>& getInstance();
    static bool instantiated();
    static void destroySingleton();

    void playVideo(const std::string& location);
    bool getIsPlaying() const { return _isPlaying; }
    void notifyVideoEnded();
    void addToStage(runtime::DisplayObjectContainer& stage);
    void removeFromStage();
    void reset();
    void destroy();

private:
    void onCloseButton(runtime::Event& event);
    bool _isPlaying = false;
    std::string _location;
    bool _pendingPlay = false;
};

}  // namespace story
