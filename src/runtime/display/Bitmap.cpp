#include "runtime/display/Bitmap.h"

namespace runtime {

Bitmap::Bitmap(std::shared_ptr<BitmapData> data, PixelSnapping snapping, bool smoothing)
    : _snapping(snapping), _smoothing(smoothing) {
    setBitmapData(std::move(data));
}

Bitmap::~Bitmap() {
    if (_observed) _observed->removeObserver(this);
}

void Bitmap::setBitmapData(std::shared_ptr<BitmapData> data) {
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

Rectangle Bitmap::contentBounds() const { return _data ? _data->rect() : Rectangle{}; }

const RasterContent* Bitmap::rasterContent(double) {
    if (!_data || !_data->surface()) return nullptr;
    // The data's pixels with this bitmap's own drawing options.
    _content = _data->rasterContent();
    _content.smoothing = _smoothing;
    _content.pixelSnapping = _snapping;
    return &_content;
}

}  // namespace runtime
