#pragma once
#include <memory>
#include <string>
#include <vector>

#include "runtime/display/Sprite.h"
#include "runtime/ext/ExtensionContext.h"
#include "runtime/fs/File.h"
#include "runtime/input/InputEvent.h"
#include "runtime/net/URLDownload.h"
#include "runtime/net/URLRequest.h"

#include <functional>
#include <optional>

namespace runtime {

class NetStream;

class Video;

// A desktop native side for a full-screen video player extension: "init",
// and "playVideo" (saved, [name, folder, base address, file name], bundled)
// plays the file at folder/name/file, or for a video not saved yet streams
// base address + file name into that place while it plays. Over the whole
// window it shows the film with its own controls (close at the top right,
// play/pause in the middle, a scrub bar along the bottom; a tap elsewhere
// shows or hides them) and reports "STATUS" events whose level is one of
// "started", "saved", "save_error", "connection_error", "closed", "ended",
// "video_play", "video_pause", "video_scrubber", "video_controls-on",
// "video_controls-off" and "complete5" ... "complete95".
class VideoPlayerExtension : public ExtensionContext {
public:
    // The request for a film's address, or none when the app refuses the
    // address (its schemes, its trust).
    using RequestMaker = std::function<std::optional<URLRequest>(const std::string& url)>;
    static void registerAs(const std::string& extensionID, RequestMaker makeRequest);
    ~VideoPlayerExtension() override;

    bool showing() const { return _root != nullptr; }
    const std::shared_ptr<NetStream>& stream() const { return _stream; }

protected:
    nlohmann::ordered_json handleCall(const std::string& functionName, const ExtensionArgs& args) override;
    void onDispose() override;

private:
    void play(bool saved, const std::vector<std::string>& which, bool bundled);
    void show();
    void hide();
    void layout();
    bool onInput(const input::InputEvent& ev);
    void tick();
    void setControlsShown(bool shown);
    void drawControls();
    void status(const std::string& level) { dispatchStatus("STATUS", level); }

    explicit VideoPlayerExtension(RequestMaker makeRequest) : _makeRequest(std::move(makeRequest)) {}
    RequestMaker _makeRequest;
    std::shared_ptr<Sprite> _root;
    std::shared_ptr<Video> _video;
    std::shared_ptr<Sprite> _controls;
    std::shared_ptr<NetStream> _stream;
    std::unique_ptr<URLDownload> _download;
    File _partial, _final;
    std::uint64_t _filter = 0;
    HookId _hook = 0;
    bool _controlsShown = true;
    bool _started = false;
    int _lastPercent = 0;
    int _videoW = 0, _videoH = 0;
    Rectangle _close, _playPause, _track;
};

}  // namespace runtime
