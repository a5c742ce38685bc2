/*
 * Gives the encoders one straight-alpha view of a bitmap, copying a transparent one and reading an
 * opaque one in place.
 */
#include "runtime/image/BitmapPixels.h"

#include <cairo.h>

#include "runtime/display/BitmapData.h"

namespace runtime {

BitmapPixels::BitmapPixels(const BitmapData& bitmap) {
    cairo_surface_t* surface = bitmap.surface();
    if (!surface) return;  // disposed: an empty view, which the encoders refuse
    if (bitmap.transparent()) {
        _copy = bitmap.getVector(bitmap.rect());
        _view = {_copy.data(), bitmap.width(), bitmap.height(), bitmap.width()};
        return;
    }
    cairo_surface_flush(surface);
    // Cairo's stride is in bytes and the view's in pixels: 4096 bytes become 1024.
    _view = {reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(surface)), bitmap.width(),
             bitmap.height(), cairo_image_surface_get_stride(surface) / 4};
}

}  // namespace runtime
