/*
 * Keeps one cairo image surface for a text object and tells whether it still fits a wanted look
 * and scale. A caller tries reuse first; on nullptr it calls begin, draws on the context and
 * passes it to finish. Both reuse and finish hand out a pointer to the same member, so a later
 * begin changes what an earlier pointer shows.
 */
#include "runtime/text/TextRaster.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

namespace runtime {

TextRaster::~TextRaster() { release(); }

void TextRaster::release() {
    if (_content.surface) cairo_surface_destroy(_content.surface);
    _content.surface = nullptr;
    _look = 0;
    _scale = 0;
}

double TextRaster::usableScale(double width, double height, double scale) {
    if (width > 0) scale = std::min(scale, MAX_SIDE / width);
    if (height > 0) scale = std::min(scale, MAX_SIDE / height);
    return scale;
}

// The scale is compared as given with the one begin may have lowered, so pass usableScale's result
// for a large raster. Drawn at 2, a request for 2.1 matches and one for 2.3 does not.
const RasterContent* TextRaster::reuse(std::uint64_t look, double scale) const {
    if (!_content.surface || look != _look || _scale <= 0) return nullptr;
    return std::abs(scale / _scale - 1) <= RESCALE_TOLERANCE ? &_content : nullptr;
}

cairo_t* TextRaster::begin(double width, double height, double scale) {
    scale = usableScale(width, height, scale);
    // The small subtraction keeps a rounding error such as 100.0000001 from costing an extra
    // pixel.
    int pw = std::max(1, static_cast<int>(std::ceil(width * scale - 1e-6)));
    int ph = std::max(1, static_cast<int>(std::ceil(height * scale - 1e-6)));
    if (!_content.surface || cairo_image_surface_get_width(_content.surface) != pw ||
        cairo_image_surface_get_height(_content.surface) != ph) {
        if (_content.surface) cairo_surface_destroy(_content.surface);
        _content.surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pw, ph);
    }
    _content.localRect = {0, 0, pw / scale, ph / scale};
    _scale = scale;
    cairo_t* cr = cairo_create(_content.surface);
    // A surface of the right size is kept, so its old pixels must be cleared.
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    cairo_paint(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    cairo_scale(cr, scale, scale);
    return cr;
}

const RasterContent* TextRaster::finish(cairo_t* cr, std::uint64_t look) {
    cairo_destroy(cr);
    cairo_surface_flush(_content.surface);
    ++_content.version;
    // Set only here, so reuse should not be asked between begin and finish.
    _look = look;
    return &_content;
}

}  // namespace runtime
