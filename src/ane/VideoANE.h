#pragma once
#include <optional>
#include <string>
#include <vector>

#include "ane/ExtensionBridge.h"
#include "runtime/core/Singleton.h"
#include "story/view/video/NativeVideoBridge.h"

namespace ane {

// The bridge to the device's full-screen video player, which streams a story
// video, saves it into a local folder as it goes and reports what happens as
// "STATUS" events whose level is one of the statuses below.
class VideoANE final : public SingletonBridge<VideoANE>, public story::NativeVideoBridge {
public:
    static constexpr const char* EXTENSION_ID = "com.pivvora.ane.VideoANE";
    static constexpr const char* LOG_EVENT = "LOGGING";
    static constexpr const char* STATUS_EVENT = "STATUS";

    static constexpr const char* STATUS_STARTED = "started";
    static constexpr const char* STATUS_SAVED = "saved";
    static constexpr const char* STATUS_CLOSED = "closed";
    static constexpr const char* STATUS_ENDED = "ended";
    static constexpr const char* STATUS_CONTROLS_ON = "video_controls-on";
    static constexpr const char* STATUS_CONTROLS_OFF = "video_controls-off";
    static constexpr const char* STATUS_PLAY = "video_play";
    static constexpr const char* STATUS_PAUSE = "video_pause";
    static constexpr const char* STATUS_SCRUBBER = "video_scrubber";
    static constexpr const char* STATUS_COMPLETE_5_PCT = "complete5";
    static constexpr const char* STATUS_COMPLETE_25_PCT = "complete25";
    static constexpr const char* STATUS_COMPLETE_50_PCT = "complete50";
    static constexpr const char* STATUS_COMPLETE_75_PCT = "complete75";
    static constexpr const char* STATUS_COMPLETE_95_PCT = "complete95";
    static constexpr const char* STATUS_SAVE_ERROR = "save_error";
    static constexpr const char* STATUS_CONNECTION_ERROR = "connection_error";

    // The texts of playVideo's whichVideo: name, local folder, remote base
    // address, file name.
    static constexpr std::size_t WHICH_VIDEO_SIZE = 4;

    explicit VideoANE(runtime::SingletonKey<VideoANE>);
    static VideoANE& getInstance();

    std::optional<std::string> init();
    // A list of another length than four is refused (logged, nothing sent).
    std::optional<std::string> playVideo(bool isSaved, const std::vector<std::string>& whichVideo, bool isBundled = false);

    // Makes the desktop player (runtime::VideoPlayerExtension) this extension's native side.
    static void registerDesktopImplementation();

    // What the story engine's native video player asks of it.
    bool nativeSupported() const override { return isSupported(); }
    std::shared_ptr<runtime::EventDispatcher> statusSource() const override { return getContext(); }
    void initNative() override { init(); }
    void playNativeVideo(bool saved, const std::vector<std::string>& whichVideo, bool bundled) override {
        playVideo(saved, whichVideo, bundled);
    }
};

}  // namespace ane
