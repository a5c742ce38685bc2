/*
 * Ties a display object to a stream: each new picture invalidates it, and frame() hands out the
 * stream's current one unless it was cleared.
 */
#include "runtime/video/Video.h"

namespace runtime {

Video::Video(int width, int height) : _width(width > 0 ? width : 0), _height(height > 0 ? height : 0) {}

Video::~Video() { attachNetStream(nullptr); }

void Video::attachNetStream(std::shared_ptr<NetStream> stream) {
    if (stream == _stream) return;
    // The old listener goes before _stream is replaced, since its id means something only to the
    // stream that gave it.
    if (_stream && _listener) _stream->removeFrameListener(_listener);
    _listener = 0;
    _stream = std::move(stream);
    _cleared = false;
    if (_stream) _listener = _stream->addFrameListener([this] {
        _cleared = false;
        invalidate();
    });
    invalidate();
}

void Video::clear() {
    // Hides the picture without touching the stream; frame() is null and the video size 0 until
    // the listener runs again.
    _cleared = true;
    _clearedAt = frameSerial();
    invalidate();
}

void Video::setSmoothing(bool v) {
    if (_smoothing == v) return;
    _smoothing = v;
    invalidate();
}

int Video::videoWidth() const { return frame() ? frame()->width : 0; }
int Video::videoHeight() const { return frame() ? frame()->height : 0; }

const VideoFrame* Video::frame() const {
    if (!_stream || _cleared) return nullptr;
    return _stream->currentFrame().get();
}

}  // namespace runtime
