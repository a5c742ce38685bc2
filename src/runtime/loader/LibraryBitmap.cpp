/*
 * Wraps a shared picture in a raster record that is filled once at construction and handed to the
 * renderer by pointer.
 */
#include "runtime/loader/LibraryBitmap.h"

#include <cmath>

namespace runtime {

LibraryBitmap::LibraryBitmap(std::shared_ptr<const LibraryImage> image, bool smoothing) : _image(std::move(image)) {
    if (_image) {
        _raster.surface = _image->surface();
        _raster.localRect = {0, 0, double(_image->width()), double(_image->height())};
    }
    _raster.version = 1;
    _raster.smoothing = smoothing;
}

void LibraryBitmap::setSmoothing(bool on) {
    if (_raster.smoothing == on) return;
    _raster.smoothing = on;
    // A changed version marks the record as new; setting the same value again returns early and
    // keeps it.
    ++_raster.version;
    invalidate();
}

Rectangle LibraryBitmap::contentBounds() const { return _raster.localRect; }

bool LibraryBitmap::hitTestContent(const Point& local) const {
    if (!_image || !_raster.localRect.contains(local.x, local.y)) return false;
    // The top byte is alpha. Flooring maps 1.9 to pixel 1.
    return (_image->pixel(int(std::floor(local.x)), int(std::floor(local.y))) >> 24) != 0;
}

const RasterContent* LibraryBitmap::rasterContent(double) { return _image ? &_raster : nullptr; }

}  // namespace runtime
