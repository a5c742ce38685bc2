/*
 * Declares a player that can be placed in the display tree as a Sprite and driven through the
 * IVideo interface. Its getters mostly return cached fields, which the stream's callbacks and the
 * setters keep up to date, while position, bytes and buffer length are asked from the live stream.
 */
#pragma once
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "runtime/core/LifeToken.h"
#include "runtime/display/Sprite.h"
#include "runtime/geom/Geom.h"
#include "story/view/video/IVideo.h"

namespace runtime {
// Forward declarations are enough here, because these types appear only behind references and
// shared pointers; code that calls into them needs their own headers.
class Event;
class NetStream;
class StageVideo;
class Video;
}  // namespace runtime

namespace story {

class VideoCoreEvent;

// The in-app player's video surface: plays one file as a progressive
// stream, either on a surface inside this container or on the stage's video
// plane beneath the whole display, and tells what the stream does as
// VideoCoreEvents sent on itself.
class VideoCore : public runtime::Sprite, public IVideo {
public:
    static constexpr const char* ORIGIN = "[ VideoCore ]";
    static constexpr const char* VOLUME_ERROR =
        "VideoCore.setVolume called with invalid parameter. Paramater must be be between 0 and 1.";

    explicit VideoCore(double width = 300, double height = 400, double bufferTime = 5,
                       const std::string& stageVideoAvailability = "");
    ~VideoCore() override;

    // IVideo
    void load(const VideoConnectionInfo& info) override;
    void play() override;
    void pause() override;
    void seek(double seconds) override;
    void stop() override;
    double time() const override;
    double duration() const override { return _duration; }
    double getBytesLoaded() const override;
    double getBytesTotal() const override;
    void setVolume(double volume) override;
    // A fractional buffer time given to the constructor is cut to whole seconds: 2.5 is reported
    // as 2, though the stream still gets 2.5.
    int buffer() const override { return static_cast<int>(_bufferTime); }
    void setBuffer(int seconds) override;
    double bufferLength() const override;
    double videoWidth() const override { return _width; }
    void setVideoWidth(double w) override;
    double videoHeight() const override { return _height; }
    void setVideoHeight(double h) override;
    double videoScale() const override;
    void setVideoScale(double s) override;

    bool useStageVideo() const { return _useStageVideo; }
    // True from an accepted seek() until the next full buffer.
    bool isSeeking() const { return _isSeeking; }
    double setAspectRatio(double width, double height);
    double aspectRatio() const { return _aspectRatio; }
    void setStageVideoSize(int x, int y, int width, int height);
    void saveStageVideoSize(int x, int y, int width, int height);
    const runtime::Rectangle& savedStageVideoSize() const { return _savedViewport; }
    // The size stated by the film's metadata, 0 from load() until that arrives; videoWidth() and
    // videoHeight() give the size on screen instead.
    int fileWidth() const { return _fileWidth; }
    int fileHeight() const { return _fileHeight; }

    // The stream's callbacks.
    void onMetaData(const nlohmann::ordered_json& info);
    void onPlayStatus(const nlohmann::ordered_json& info);
    // One status report of the stream, by its code and details.
    void onNetStatus(const nlohmann::ordered_json& info);

    const std::shared_ptr<runtime::Video>& surface() const { return _video; }
    const std::shared_ptr<runtime::NetStream>& stream() const { return _stream; }

private:
    void onStageVideoAvailable(VideoCoreEvent& event);
    void onRenderState(runtime::Event& event);
    void send(const char* type, nlohmann::ordered_json info = nullptr);
    void resized();

    double _width, _height;
    double _bufferTime;
    std::shared_ptr<runtime::Video> _video;
    // Stays set after stop(), so the plane can still be moved; the next load() on a plane compares
    // against it.
    std::shared_ptr<runtime::StageVideo> _plane;
    std::shared_ptr<runtime::NetStream> _stream;
    // Compared in onNetStatus() to decide which stream reports are passed on.
    std::string _connectionType;
    double _duration = 0;
    int _fileWidth = 0, _fileHeight = 0;
    bool _useStageVideo = false;
    // False from load() until the first full buffer, which makes PLAY_STARTED a one-time event per
    // film.
    bool _started = false;
    bool _isSeeking = false;
    int _renderStateCount = 0;
    runtime::Rectangle _savedViewport;
    double _aspectRatio = 0;
    // Declared last and therefore destroyed first: the watches held by the stream's callbacks
    // expire before the other members are released.
    runtime::LifeToken _alive;
};

}  // namespace story
