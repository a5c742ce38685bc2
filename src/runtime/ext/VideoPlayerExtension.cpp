/*
 * Runs a film player as an overlay on the stage: a playVideo call builds the overlay, plays a
 * saved file or one still downloading, and reports what happens as status events. show() installs
 * the overlay, input filter and frame hook, and hide() takes them down; it is the common exit for
 * closing, ending, failing, disposing and starting another film. Taps and frame ticks act on the
 * stream that show() makes and on the control rectangles that layout() computes.
 */
#include "runtime/ext/VideoPlayerExtension.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <variant>

#include "runtime/core/Log.h"
#include "runtime/display/Stage.h"
#include "runtime/events/Listener.h"
#include "runtime/ext/ExtensionRegistry.h"
#include "runtime/fs/DeviceFolders.h"
#include "runtime/net/IOErrorEvent.h"
#include "runtime/net/URLDownload.h"
#include "runtime/video/NetStatusEvent.h"
#include "runtime/video/NetStream.h"
#include "runtime/video/Video.h"

namespace runtime {

namespace {
constexpr std::uint32_t SUN = 0xFFD23F;
constexpr std::uint32_t CORAL = 0xE4574C;

bool inside(const Rectangle& r, double x, double y) { return r.contains(x, y); }
}  // namespace

void VideoPlayerExtension::registerAs(const std::string& extensionID, RequestMaker makeRequest) {
    ExtensionRegistry::getInstance().registerExtension(extensionID, [makeRequest](const std::string&) {
        // Plain new because the constructor is private, which std::make_shared cannot reach.
        return std::shared_ptr<ExtensionContext>(new VideoPlayerExtension(makeRequest));
    });
}

// The input filter, frame hook and listeners capture this, so they have to be gone before the
// members are.
VideoPlayerExtension::~VideoPlayerExtension() { hide(); }

nlohmann::ordered_json VideoPlayerExtension::handleCall(const std::string& functionName, const ExtensionArgs& args) {
    if (functionName == "init") return "ok";
    // unknownFunction() does not return, so everything below handles playVideo.
    if (functionName != "playVideo") unknownFunction(functionName);
    const bool saved = !args.empty() && args[0].is_boolean() && args[0].get<bool>();
    std::vector<std::string> which;
    // An entry that is not text becomes an empty string instead of being skipped, which keeps the
    // other entries at their positions.
    if (args.size() > 1 && args[1].is_array())
        for (const auto& v : args[1]) which.push_back(v.is_string() ? v.get<std::string>() : std::string());
    const bool bundled = args.size() > 2 && args[2].is_boolean() && args[2].get<bool>();
    if (which.size() != 4) return "error: playVideo needs four texts";
    // Failures inside play() are reported as status events, so the answer is "ok" even for a film
    // that never starts.
    play(saved, which, bundled);
    return "ok";
}

void VideoPlayerExtension::onDispose() { hide(); }

void VideoPlayerExtension::play(bool saved, const std::vector<std::string>& which, bool bundled) {
    // Ends the previous film before _final and _partial change, because its download's completion
    // listener renames by those members.
    hide();
    File folder;
    try {
        // The folder the app names, then the story's own folder and its file:
        // single plain names only.
        File base = bundled ? File(std::filesystem::current_path() / which[1]) : File(which[1]);
        // With which = {"fox", "films", address, "a.mp4"} the film belongs at films/fox/a.mp4 and
        // is downloaded as films/fox/a.mp4.part.
        folder = base.resolveName(which[0]);
        _final = folder.resolveName(which[3]);
        _partial = folder.resolveName(which[3] + ".part");
    } catch (const std::exception& e) {
        logLine(std::string("[ VideoPlayerExtension ] refused: ") + e.what());
        status("connection_error");
        return;
    }
    // Has to run before anything plays: it creates _stream and attaches the listener that turns
    // the stream's result into statuses.
    show();
    if (saved && _final.exists()) {
        _stream->play(_final.nativePath());
        return;
    }
    // Streamed from the address into the folder while it plays.
    if (!folder.exists()) folder.createDirectory();
    _download = std::make_unique<URLDownload>();
    _download->addEventListener(Event::COMPLETE, Listener::lambda([this](Event&) {
        _stream->sourceComplete();
        std::error_code ec;
        // The final name appears only once the download is complete, so the saved check above does
        // not take a partial file for a whole film.
        std::filesystem::rename(_partial.nativePath(), _final.nativePath(), ec);
        if (ec) status("save_error");
        else status("saved");
    }));
    _download->addEventListener(IOErrorEvent::IO_ERROR, Listener::lambda([this](Event& e) {
        if (auto* io = e.as<IOErrorEvent>()) logLine("[ VideoPlayerExtension ] the video did not download: " + io->text());
        _stream->sourceComplete();
        // After the film has started, a failed download costs only the saved copy and the player
        // stays open; before that there is nothing to watch, so it closes.
        if (_started) status("save_error");
        else {
            hide();
            status("connection_error");
        }
    }));
    // Without a request maker there is no request, and the film is refused just like an address
    // the maker turns down.
    const auto request = _makeRequest ? _makeRequest(which[2] + which[3]) : std::optional<URLRequest>();
    if (!request) {
        logLine("[ VideoPlayerExtension ] refused the address " + which[2] + which[3]);
        hide();
        status("connection_error");
        return;
    }
    try {
        _download->load(*request, _partial);
    } catch (const std::exception& e) {
        logLine(std::string("[ VideoPlayerExtension ] cannot fetch the video: ") + e.what());
        hide();
        status("connection_error");
        return;
    }
    // The stream opens the file before the first bytes arrive.
    if (!_partial.exists()) std::ofstream(_partial.nativePath(), std::ios::binary);
    _stream->play(_partial.nativePath(), VideoDecoder::Source::Growing);
}

void VideoPlayerExtension::show() {
    auto* app = Application::current();
    Stage* stage = app ? app->stage().get() : nullptr;
    if (!stage) return;
    _root = Sprite::create();
    _root->setName("nativeVideoPlayer");
    _video = Video::create(16, 9);
    _video->setSmoothing(true);
    _controls = Sprite::create();
    _root->addChild(_video);
    _root->addChild(_controls);
    _stream = std::make_shared<NetStream>();
    _stream->setBufferTime(0.5);
    _video->attachNetStream(_stream);
    NetStream::Client client;
    client.onMetaData = [this](const nlohmann::ordered_json& info) {
        // A missing size reads as 0, which layout() treats as unknown and leaves the video's scale
        // and position alone.
        _videoW = info.value("width", 0);
        _videoH = info.value("height", 0);
        layout();
    };
    _stream->setClient(client);
    _stream->addEventListener(NetStatusEvent::NET_STATUS, Listener::lambda([this](Event& e) {
        const std::string code = static_cast<NetStatusEvent&>(e).code();
        // The flag limits "started" to the first full buffer of a film, so a later refill reports
        // nothing.
        if (code == "NetStream.Buffer.Full" && !_started) {
            _started = true;
            status("started");
        } else if (code == "NetStream.Play.Stop") {
            // Closing comes before the status, so a listener that answers "ended" by starting the
            // next film does not have that one torn down.
            hide();
            status("ended");
        } else if (code == "NetStream.Play.StreamNotFound" || code == "NetStream.Play.FileStructureInvalid") {
            logLine("[ VideoPlayerExtension ] the video does not play: " + code);
            // A growing file that is not a film yet, or a saved one that is broken.
            hide();
            status("connection_error");
        }
    }));
    _started = false;
    _lastPercent = 0;
    _controlsShown = true;
    stage->addOverlay(_root);
    _filter = stage->addInputFilter([this](const input::InputEvent& ev) { return onInput(ev); });
    _hook = app->addFrameHook(FramePhase::EnterFrame, [this] { tick(); });
    layout();
}

// Also runs with nothing showing, as on the first play() or after an earlier hide(): each step
// tests its member, and the ids return to 0 so nothing is removed twice.
void VideoPlayerExtension::hide() {
    auto* app = Application::current();
    if (app && app->stage()) {
        if (_root) app->stage()->removeOverlay(_root.get());
        if (_filter) app->stage()->removeInputFilter(_filter);
    }
    if (app && _hook) app->removeFrameHook(_hook);
    _hook = 0;
    _filter = 0;
    // The download goes before the stream because its listeners call into _stream, which is reset
    // just below.
    if (_download) {
        _download->destroy();
        _download.reset();
    }
    if (_stream) _stream->close();
    _stream.reset();
    if (_video) _video->attachNetStream(nullptr);
    _root.reset();
    _video.reset();
    _controls.reset();
}

void VideoPlayerExtension::layout() {
    auto* app = Application::current();
    if (!_root || !app || !app->stage()) return;
    const double w = app->stage()->stageWidth(), h = app->stage()->stageHeight();
    auto& g = _root->graphics();
    g.clear();
    g.beginFill(0x000000, 1);
    g.drawRect(0, 0, w, h);
    g.endFill();
    if (_videoW > 0 && _videoH > 0) {
        // The largest scale at which the whole film fits, centred over the black background. A
        // 640x480 film in a 1280x720 window gives k = min(2, 1.5) = 1.5, so it covers 960x720 at x
        // 160, y 0; dividing by 16 and 9, the size the Video was created with, makes the scales 60
        // and 80.
        const double k = std::min(w / _videoW, h / _videoH);
        _video->setScaleX(k * _videoW / 16);
        _video->setScaleY(k * _videoH / 9);
        _video->setX((w - k * _videoW) / 2);
        _video->setY((h - k * _videoH) / 2);
    }
    // Controls grow with the shorter side but never below 24. At 1280x720 the unit is 60, which
    // puts the close button at (1184, 24) with size 72 and the track at (60, 648) with size
    // 1160x36. onInput() tests taps against these same rectangles.
    const double unit = std::max(24.0, std::min(w, h) / 12);
    _close = {w - unit * 1.6, unit * 0.4, unit * 1.2, unit * 1.2};
    _playPause = {w / 2 - unit, h / 2 - unit, unit * 2, unit * 2};
    _track = {unit, h - unit * 1.2, w - unit * 2, unit * 0.6};
    drawControls();
}

void VideoPlayerExtension::drawControls() {
    if (!_controls) return;
    auto& g = _controls->graphics();
    g.clear();
    _controls->setVisible(_controlsShown);
    if (!_controlsShown) return;
    const double r = _close.width / 2;
    g.lineStyle(4, 0xFFFFFF);
    g.beginFill(CORAL);
    g.drawCircle(_close.x + r, _close.y + r, r);
    g.endFill();
    g.moveTo(_close.x + r * 0.6, _close.y + r * 0.6);
    g.lineTo(_close.x + r * 1.4, _close.y + r * 1.4);
    g.moveTo(_close.x + r * 1.4, _close.y + r * 0.6);
    g.lineTo(_close.x + r * 0.6, _close.y + r * 1.4);
    g.lineStyle();
    const double p = _playPause.width / 2, cx = _playPause.x + p, cy = _playPause.y + p;
    g.beginFill(SUN, 0.9);
    g.drawCircle(cx, cy, p);
    g.endFill();
    g.beginFill(0xF4A236);
    // The icon shows what a tap would do: a triangle while paused, two bars while playing.
    if (_stream && _stream->paused()) {
        g.moveTo(cx - p * 0.3, cy - p * 0.45);
        g.lineTo(cx + p * 0.5, cy);
        g.lineTo(cx - p * 0.3, cy + p * 0.45);
    } else {
        g.drawRect(cx - p * 0.4, cy - p * 0.45, p * 0.28, p * 0.9);
        g.drawRect(cx + p * 0.12, cy - p * 0.45, p * 0.28, p * 0.9);
    }
    g.endFill();
    g.beginFill(0xFFFFFF, 0.5);
    g.drawRoundRect(_track.x, _track.y, _track.width, _track.height, _track.height, _track.height);
    g.endFill();
    const double f = _stream && _stream->duration() > 0 ? std::clamp(_stream->time() / _stream->duration(), 0.0, 1.0) : 0;
    g.beginFill(SUN);
    // The fill is never narrower than the track is high, so its round ends keep their shape: on a
    // 1160x36 track it is 36 wide at the start and 290 at a quarter.
    g.drawRoundRect(_track.x, _track.y, std::max(_track.height, _track.width * f), _track.height, _track.height,
                    _track.height);
    g.endFill();
}

void VideoPlayerExtension::setControlsShown(bool shown) {
    if (_controlsShown == shown) return;
    _controlsShown = shown;
    status(shown ? "video_controls-on" : "video_controls-off");
    drawControls();
}

bool VideoPlayerExtension::onInput(const input::InputEvent& ev) {
    if (!_root) return false;
    const auto* down = std::get_if<input::PointerDown>(&ev);
    // Releases, moves and wheel turns are claimed without any action; only presses work the
    // controls, and other kinds of input are left unclaimed.
    if (!down) return std::holds_alternative<input::PointerUp>(ev) || std::holds_alternative<input::PointerMove>(ev) ||
                      std::holds_alternative<input::Wheel>(ev);
    if (_controlsShown && inside(_close, down->x, down->y)) {
        hide();
        status("closed");
    } else if (_controlsShown && inside(_playPause, down->x, down->y)) {
        const bool pausing = !_stream->paused();
        _stream->togglePause();
        status(pausing ? "video_pause" : "video_play");
        // tick() redraws only once a duration is known, so the new icon is drawn here.
        drawControls();
    } else if (_controlsShown && inside({_track.x, _track.y - _track.height, _track.width, _track.height * 3}, down->x,
                                        down->y)) {
        // The touch band above is three times the track's height, which makes the thin bar easier
        // to hit. On a track from x 60 with width 1160, a press at 350 gives f = 0.25; in a 90
        // second film that is 22.5, and the seek goes to 22.
        const double f = std::clamp((down->x - _track.x) / _track.width, 0.0, 1.0);
        _stream->seek(std::floor(f * _stream->duration()));
        status("video_scrubber");
    } else {
        // While the controls are hidden none of the tests above can match, so a tap anywhere just
        // brings them back.
        setControlsShown(!_controlsShown);
    }
    return true;
}

void VideoPlayerExtension::tick() {
    // An overlay is not a child of the stage: the window learns of its changes from here.
    if (auto* app = Application::current(); app && app->stage() && _root) app->stage()->invalidate();
    if (!_stream || _stream->duration() <= 0) return;
    const int percent = static_cast<int>(_stream->time() * 100 / _stream->duration());
    if (percent != _lastPercent) {
        // Reports each mark passed since the last tick: going from 24 to 51 sends complete25 and
        // then complete50. Seeking back lowers _lastPercent, so marks crossed again are reported
        // again.
        for (int mark : {5, 25, 50, 75, 95})
            if (_lastPercent < mark && percent >= mark) status("complete" + std::to_string(mark));
        _lastPercent = percent;
    }
    if (_controlsShown) drawControls();
}

}  // namespace runtime
