/*
 * Starts story videos on the native player after checking the shape of the request, and sets up
 * the desktop player with a filter on film addresses. Status events of the context are re-sent to
 * this bridge's listeners.
 */
#include "ane/VideoANE.h"

#include "runtime/ext/VideoPlayerExtension.h"
#include "story/loading/RemoteFilePolicy.h"

namespace ane {

VideoANE::VideoANE(runtime::SingletonKey<VideoANE>)
    : SingletonBridge({EXTENSION_ID, "VideoANE", "Failed to create extension context - NO ERROR", true, true}) {}

VideoANE& VideoANE::getInstance() {
    auto& s = slot();
    if (!s) {
        s = std::make_unique<VideoANE>(runtime::SingletonKey<VideoANE>{});
        attachMade("VideoANE");
    }
    return *s;
}

void VideoANE::registerDesktopImplementation() {
    // A film's address is held to what story downloads may fetch.
    runtime::VideoPlayerExtension::registerAs(EXTENSION_ID, [](const std::string& url) -> std::optional<runtime::URLRequest> {
        // An address the download policy does not allow yields no request at all.
        if (!story::RemoteFilePolicy::allows(url)) return std::nullopt;
        return story::RemoteFilePolicy::request(url);
    });
}

std::optional<std::string> VideoANE::init() { return callNative("init"); }

std::optional<std::string> VideoANE::playVideo(bool isSaved, const std::vector<std::string>& whichVideo, bool isBundled) {
    // Comes before the size check, so without a native side even a wrong list returns silently.
    if (!isSupported()) return std::nullopt;
    if (whichVideo.size() != WHICH_VIDEO_SIZE) {
        log("playVideo needs " + std::to_string(WHICH_VIDEO_SIZE) + " texts, got " + std::to_string(whichVideo.size()));
        return std::nullopt;
    }
    // The list travels as one argument between the two flags.
    return callNative("playVideo", {isSaved, whichVideo, isBundled});
}

}  // namespace ane
