/*
 * Plays one video at a time through a NetStream that load() creates, and turns the stream's
 * status, metadata and completion callbacks into VideoCoreEvents dispatched on the object itself.
 * The picture goes either to the Video child added in the constructor or to the first StageVideo
 * of the stage; load() chooses by _useStageVideo. Playback calls and the time and byte getters
 * work on the current _stream, which is null before the first load() and after stop(). The size
 * setters change the Video child and announce RESIZE, while the plane's rectangle is set
 * separately by setStageVideoSize() and saveStageVideoSize().
 */
#include "story/view/video/VideoCore.h"

#include <cmath>
#include <stdexcept>

#include "runtime/display/Stage.h"
#include "runtime/fs/DeviceFolders.h"
#include "runtime/events/Listener.h"
#include "runtime/net/URLVariables.h"
#include "runtime/video/NetStatusEvent.h"
#include "runtime/video/NetStream.h"
#include "runtime/video/StageVideo.h"
#include "runtime/video/Video.h"
#include "story/events/CentralEventDispatcher.h"
#include "story/events/StoryEvent.h"
#include "story/events/VideoCoreEvent.h"
#include "story/loading/RemoteFilePolicy.h"
#include "story/model/enumerators/AppDimensions.h"
#include "story/utils/AppDebugger.h"
#include "story/view/video/ConnectionType.h"
#include "story/view/video/VideoConnectionInfo.h"

namespace story {

using runtime::Listener;

namespace {
CentralEventDispatcher& bus() { return CentralEventDispatcher::getInstance(); }

// The stream reads files: a file address becomes its path; web addresses that
// downloads may fetch are streamed (see load); other addresses are passed on
// as they are and fail as not found.
std::string streamPath(const std::string& location) {
    constexpr const char* FILE_SCHEME = "file://";
    if (location.rfind(FILE_SCHEME, 0) == 0) return runtime::URLVariables::unescape(location.substr(7));
    return location;
}

// Halves go up: 2.4 gives 2 and 2.5 gives 3. seek() compares positions in these whole seconds.
double nearestSecond(double seconds) { return std::floor(seconds + 0.5); }
}  // namespace

VideoCore::VideoCore(double width, double height, double bufferTime, const std::string& stageVideoAvailability)
    : _width(width), _height(height), _bufferTime(bufferTime) {
    // The surface is created in whole pixels, so a fraction is cut off here, while _width and
    // _height keep it.
    _video = runtime::Video::create(static_cast<int>(width), static_cast<int>(height));
    _video->setSmoothing(true);
    addChild(_video);
    _useStageVideo = stageVideoAvailability == "available";
    // The bus is shared and the listener is bound to this object, so the destructor has to remove
    // it; otherwise a later event would call into a destroyed player.
    bus().addEventListener(VideoCoreEvent::STAGE_VIDEO_AVAILABLE,
                           Listener::member(this, &VideoCore::onStageVideoAvailable));
}

VideoCore::~VideoCore() {
    bus().removeEventListener(VideoCoreEvent::STAGE_VIDEO_AVAILABLE,
                              Listener::member(this, &VideoCore::onStageVideoAvailable));
    if (_plane) {
        // The plane comes from the stage and can outlive this object, so both the listener and the
        // stream have to be taken off it.
        _plane->removeEventListener(runtime::StageVideo::RENDER_STATE, Listener::member(this, &VideoCore::onRenderState));
        _plane->attachNetStream(nullptr);
    }
    if (_stream) _stream->close();
}

void VideoCore::onStageVideoAvailable(VideoCoreEvent& event) {
    // A string in the event's info wins over its stageVideoAvailability field. Only the flag
    // changes here: a film already playing stays on its surface, and the next load() reads the new
    // choice.
    const std::string text = event.info.is_string() ? event.info.get<std::string>() : event.stageVideoAvailability;
    _useStageVideo = text == "available";
}

void VideoCore::send(const char* type, nlohmann::ordered_json info) {
    VideoCoreEvent event(type, std::move(info));
    dispatchEvent(event);
}

void VideoCore::load(const VideoConnectionInfo& info) {
    _connectionType = info.connectionType();
    // The per-film state goes back to its start, so that PLAY_STARTED is sent again and the render
    // states are counted from zero for the new film.
    _renderStateCount = 0;
    _started = false;
    _fileWidth = 0;
    _fileHeight = 0;
    _stream = std::make_shared<runtime::NetStream>();
    _stream->setBufferTime(_bufferTime);
    // The callbacks below hold a bare this together with this watch. A report that arrives after
    // the player is gone finds the watch expired and returns before touching any member.
    auto alive = _alive.watch();
    _stream->addEventListener(runtime::NetStatusEvent::NET_STATUS, Listener::lambda([this, alive](runtime::Event& e) {
        if (!alive.expired()) onNetStatus(static_cast<runtime::NetStatusEvent&>(e).info);
    }));
    runtime::NetStream::Client client;
    client.onMetaData = [this, alive](const nlohmann::ordered_json& i) { if (!alive.expired()) onMetaData(i); };
    client.onPlayStatus = [this, alive](const nlohmann::ordered_json& i) { if (!alive.expired()) onPlayStatus(i); };
    _stream->setClient(std::move(client));

    runtime::Stage* stage = this->stage();
    // A stage without planes switches the flag off for later loads too, until an availability
    // event sets it again. With no stage at all the flag stays as it is, but the Video child is
    // still the one used.
    if (stage && stage->stageVideos().empty()) _useStageVideo = false;
    if (_useStageVideo && stage) {
        auto plane = stage->stageVideos().front();
        // The listener must not stay on a plane that is being replaced, or its render states would
        // be counted for the new one.
        if (_plane && _plane != plane)
            _plane->removeEventListener(runtime::StageVideo::RENDER_STATE, Listener::member(this, &VideoCore::onRenderState));
        _plane = plane;
        _plane->addEventListener(runtime::StageVideo::RENDER_STATE, Listener::member(this, &VideoCore::onRenderState));
        _plane->attachNetStream(nullptr);
        _plane->attachNetStream(_stream);
        send(VideoCoreEvent::RENDERING_STAGE_VIDEO);
    } else {
        _video->attachNetStream(_stream);
        // stop() hides the surface, so a load after a stop has to show it again.
        _video->setVisible(true);
    }
    const std::string& location = info.path();
    // On success this branch returns. An exception from preparing the folder or from play() is
    // logged, and control falls through to the plain play() at the end.
    if (RemoteFilePolicy::allows(location)) {
        // Played while it downloads into a throwaway file of the cache; the
        // next film streamed writes over it.
        try {
            runtime::File folder = runtime::DeviceFolders::cacheDirectory().resolveName("streamed-video");
            if (!folder.exists()) folder.createDirectory();
            _stream->play(RemoteFilePolicy::request(location), folder.resolveName("film"));
            return;
        } catch (const std::exception& e) {
            AppDebugger::getInstance().error(std::string("no place to stream the video into: ") + e.what(), ORIGIN);
        }
    }
    _stream->play(streamPath(location));
}

void VideoCore::onNetStatus(const nlohmann::ordered_json& info) {
    const std::string code = info.value("code", std::string());
    // Play.Stop and Seek.Notify are passed on for progressive connections only; other connection
    // types report their end through onPlayStatus().
    const bool progressive = _connectionType == ConnectionType::PROGRESSIVE;
    if (code == "NetStream.Buffer.Full") {
        // The first full buffer after a load sends PLAY_STARTED and then BUFFER_IS_FULL; later
        // ones, such as after a seek, send only the second.
        if (!_started) {
            _started = true;
            send(VideoCoreEvent::PLAY_STARTED);
        }
        _isSeeking = false;
        send(VideoCoreEvent::BUFFER_IS_FULL);
    } else if (code == "NetStream.Play.Stop") {
        if (progressive) send(VideoCoreEvent::PLAY_COMPLETE);
    } else if (code == "NetStream.Seek.Notify") {
        if (progressive) send(VideoCoreEvent::SEEK, time());
    } else if (code == "NetStream.Seek.InvalidTime") {
        // The details hold a time to go to instead. If they are missing or not a number, no new
        // seek is made.
        const auto details = info.find("details");
        if (details != info.end() && details->is_number()) seek(details->get<double>());
    } else if (code == "NetStream.Play.StreamNotFound" || code == "NetStream.Play.FileStructureInvalid") {
        AppDebugger::getInstance().error("the video cannot be played: " + code, ORIGIN);
        // Unlike the other reports, this one goes out on the central bus, so a listener on the
        // player itself does not hear it.
        bus().dispatch<StoryEvent>(StoryEvent::STREAM_ERROR);
    }
}

void VideoCore::onMetaData(const nlohmann::ordered_json& info) {
    // A key that is missing or holds something other than a number reads as 0, so incomplete
    // metadata still produces a METADATA event.
    auto number = [&](const char* key) {
        const auto it = info.find(key);
        return it != info.end() && it->is_number() ? it->get<double>() : 0.0;
    };
    _duration = number("duration");
    _fileWidth = static_cast<int>(number("width"));
    _fileHeight = static_cast<int>(number("height"));
    // The constructor takes the height before the width. The event carries the same values twice:
    // as JSON in its info and as this shared object under EventRefs::SELF.
    auto metadata = std::make_shared<VideoAssetMetadata>(_duration, _fileHeight, _fileWidth);
    EventRefs refs;
    refs.set(EventRefs::SELF, metadata);
    VideoCoreEvent event(VideoCoreEvent::METADATA, {{"duration", _duration}, {"height", _fileHeight}, {"width", _fileWidth}},
                         std::move(refs));
    dispatchEvent(event);
}

void VideoCore::onPlayStatus(const nlohmann::ordered_json& info) {
    if (info.value("code", std::string()) == "NetStream.Play.Complete") send(VideoCoreEvent::PLAY_COMPLETE);
}

void VideoCore::onRenderState(runtime::Event&) {
    ++_renderStateCount;
    // The saved rectangle is applied on exactly the second render state after a load. Later ones
    // leave the plane alone, so they do not undo a setStageVideoSize() made since.
    if (_renderStateCount == 2 && _plane) _plane->setViewPort(_savedViewport);
}

void VideoCore::play() {
    // load() already starts the film, so this call only resumes it. Without a stream no
    // PLAY_RESUMED is sent.
    if (!_stream) return;
    _stream->resume();
    send(VideoCoreEvent::PLAY_RESUMED);
}

void VideoCore::pause() {
    if (!_stream) return;
    _stream->pause();
    send(VideoCoreEvent::PAUSED);
}

void VideoCore::seek(double seconds) {
    const double target = nearestSecond(seconds);
    // Both positions are rounded before the comparison: at 12.3 a seek to 12.4 is dropped, since
    // both give 12, while 12.6 goes to 13. Returning before _isSeeking is set matters, as only a
    // full buffer clears that flag.
    if (!_stream || target == nearestSecond(_stream->time())) return;
    _isSeeking = true;
    _stream->seek(target);
}

void VideoCore::stop() {
    if (_stream) {
        _stream->close();
        // The stream is released before STOPPED goes out, so a listener asking for time() gets 0.
        // A second stop() sends no event but still hides the surfaces.
        _stream.reset();
        send(VideoCoreEvent::STOPPED);
    }
    if (_plane) {
        // Out of sight below the bottom edge.
        _plane->setViewPort({0, double(AppDimensions::getInstance().DEVICE_HEIGHT()), 0, 0});
        _plane->removeEventListener(runtime::StageVideo::RENDER_STATE, Listener::member(this, &VideoCore::onRenderState));
        _plane->attachNetStream(nullptr);
    }
    _video->clear();
    _video->attachNetStream(nullptr);
    _video->setVisible(false);
}

double VideoCore::time() const { return _stream ? _stream->time() : 0; }
double VideoCore::getBytesLoaded() const { return _stream ? _stream->bytesLoaded() : 0; }
double VideoCore::getBytesTotal() const { return _stream ? _stream->bytesTotal() : 0; }
// The -1 tells "no stream" apart from an empty buffer, which is 0.
double VideoCore::bufferLength() const { return _stream ? _stream->bufferLength() : -1; }

void VideoCore::setVolume(double volume) {
    // Written as a negated range so that NaN, which fails every comparison, is refused too. The
    // check comes before the stream test, so a bad volume throws even when nothing is loaded.
    if (!(volume >= 0 && volume <= 1)) throw std::runtime_error(VOLUME_ERROR);
    if (_stream) _stream->setVolume(volume);
}

void VideoCore::setBuffer(int seconds) {
    // Kept as well as passed on, because load() gives this value to each new stream.
    _bufferTime = seconds;
    if (_stream) _stream->setBufferTime(seconds);
}

void VideoCore::resized() { send(VideoCoreEvent::RESIZE, {{"width", _width}, {"height", _height}}); }

void VideoCore::setVideoWidth(double w) {
    _video->setWidth(w);
    _width = w;
    // Sent after the fields are updated, so a RESIZE listener that reads the size sees the new
    // one.
    resized();
}

void VideoCore::setVideoHeight(double h) {
    _video->setHeight(h);
    _height = h;
    resized();
}

double VideoCore::videoScale() const { return _video->scaleX(); }

void VideoCore::setVideoScale(double s) {
    _video->setScaleX(s);
    _video->setScaleY(s);
    // The sizes are read back from the surface after scaling, which keeps videoWidth() and
    // videoHeight() in step with what is shown.
    _width = _video->width();
    _height = _video->height();
    resized();
}

double VideoCore::setAspectRatio(double width, double height) {
    // Only the ratio is stored and returned, for example 16 by 9 gives about 1.78; the surface
    // keeps its size.
    _aspectRatio = width / height;
    return _aspectRatio;
}

void VideoCore::setStageVideoSize(int x, int y, int width, int height) {
    // Takes effect at once, and is ignored while no plane has been taken by load(). The saved
    // rectangle is not changed.
    if (_plane) _plane->setViewPort({double(x), double(y), double(width), double(height)});
}

void VideoCore::saveStageVideoSize(int x, int y, int width, int height) {
    // Nothing moves yet: onRenderState() applies this rectangle, so it has to be saved before the
    // second render state arrives.
    _savedViewport = {double(x), double(y), double(width), double(height)};
}

}  // namespace story
