/*
 * Keeps a stage redrawn as an attached stream's pictures change, through a frame listener that
 * lives as long as the attachment.
 */
#include "runtime/video/StageVideo.h"

#include "runtime/display/Stage.h"

namespace runtime {

// The listener captures this and the stream may outlive the plane, so it must be removed here.
StageVideo::~StageVideo() { attachNetStream(nullptr); }

void StageVideo::redraw() {
    if (_stage) _stage->invalidate();
}

void StageVideo::attachNetStream(std::shared_ptr<NetStream> stream) {
    if (stream == _stream) return;
    if (_stream && _listener) _stream->removeFrameListener(_listener);
    _listener = 0;
    _stream = std::move(stream);
    _shownFirst = false;
    redraw();
    if (!_stream) return;
    _listener = _stream->addFrameListener([this] {
        redraw();
        // close() also calls listeners, with no picture; that must not count as the first.
        if (!_shownFirst && _stream && _stream->currentFrame()) {
            _shownFirst = true;
            Event e(RENDER_STATE);
            dispatchEvent(e);
        }
    });
    Event e(RENDER_STATE);
    dispatchEvent(e);
}

void StageVideo::setViewPort(const Rectangle& r) {
    if (r.x == _viewPort.x && r.y == _viewPort.y && r.width == _viewPort.width && r.height == _viewPort.height) return;
    _viewPort = r;
    redraw();
}

}  // namespace runtime
