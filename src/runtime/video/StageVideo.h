#pragma once
#include <memory>

#include "runtime/events/EventDispatcher.h"
#include "runtime/geom/Geom.h"
#include "runtime/video/NetStream.h"

namespace runtime {

class Stage;

// A video plane beneath the whole display list, drawn by the window before
// the stage at its viewport (stage pixels). What lies over it on the display
// list hides it. It sends "renderState" (StageVideo::RENDER_STATE) when a
// stream is attached and again when that stream's first picture is drawn.
class StageVideo : public EventDispatcher {
public:
    static constexpr const char* RENDER_STATE = "renderState";

    explicit StageVideo(Stage& stage) : _stage(&stage) {}
    ~StageVideo() override;

    void attachNetStream(std::shared_ptr<NetStream> stream);
    const Rectangle& viewPort() const { return _viewPort; }
    void setViewPort(const Rectangle& r);
    const VideoFrame* frame() const { return _stream ? _stream->currentFrame().get() : nullptr; }
    std::uint64_t frameSerial() const { return _stream ? _stream->frameSerial() : 0; }
    // The stage that owns the plane goes: nothing is drawn any more.
    void detachStage() { _stage = nullptr; }

private:
    void redraw();
    Stage* _stage;
    std::shared_ptr<NetStream> _stream;
    std::uint64_t _listener = 0;
    bool _shownFirst = false;
    Rectangle _viewPort;
};

}  // namespace runtime
