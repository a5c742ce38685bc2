/*
 * Connects a display object to a BitmapData and registers as its observer, so that pixel changes
 * invalidate this bitmap. A pending bitmap reports its given size until bitmapData() or
 * rasterContent() first takes the real pixels.
 */
#include "runtime/display/Bitmap.h"

#include <algorithm>

namespace runtime {

Bitmap::Bitmap(std::shared_ptr<BitmapData> data, PixelSnapping snapping, bool smoothing)
    : _snapping(snapping), _smoothing(smoothing) {
    setBitmapData(std::move(data));
}

Bitmap::~Bitmap() {
    if (_observed) _observed->removeObserver(this);
}

std::shared_ptr<Bitmap> Bitmap::pending(std::function<std::shared_ptr<BitmapData>()> take, int width, int height,
                                        PixelSnapping snapping, bool smoothing) {
    auto b = create(nullptr, snapping, smoothing);
    b->_take = std::move(take);
    b->_pendingWidth = std::max(0, width);
    b->_pendingHeight = std::max(0, height);
    return b;
}

void Bitmap::takePending() const {
    // The function is moved out before it is called, so that a nested request for the pixels does
    // not call it again.
    auto take = std::move(_take);
    _take = nullptr;
    // Bounds and raster come from the pixels from now on.
    const_cast<Bitmap*>(this)->setBitmapData(take());
}

void Bitmap::setBitmapData(std::shared_ptr<BitmapData> data) {
    // Pixels set explicitly replace any still pending, whose function is then never called.
    _take = nullptr;
    if (data == _data) return;
    if (_observed) _observed->removeObserver(this);
    _data = std::move(data);
    _observed = _data.get();
    if (_observed) _observed->addObserver(this);
    invalidate();
}

void Bitmap::setSmoothing(bool v) {
    if (_smoothing == v) return;
    _smoothing = v;
    invalidate();
}

void Bitmap::setPixelSnapping(PixelSnapping s) {
    if (_snapping == s) return;
    _snapping = s;
    invalidate();
}

Rectangle Bitmap::contentBounds() const {
    // Answered from the announced size, so that layout does not wait for the decoder.
    if (_take) return {0, 0, double(_pendingWidth), double(_pendingHeight)};
    return _data ? _data->rect() : Rectangle{};
}

const RasterContent* Bitmap::rasterContent(double) {
    if (_take) takePending();
    // Data that was disposed has no surface, and nothing is drawn.
    if (!_data || !_data->surface()) return nullptr;
    // The data's pixels with this bitmap's own drawing options.
    _content = _data->rasterContent();
    _content.smoothing = _smoothing;
    _content.pixelSnapping = _snapping;
    return &_content;
}

}  // namespace runtime
