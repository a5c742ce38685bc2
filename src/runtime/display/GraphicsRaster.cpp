#include "runtime/display/GraphicsRaster.h"

#include <cairo.h>

namespace runtime {

GraphicsRaster::~GraphicsRaster() { release(); }

void GraphicsRaster::release() {
    if (_content.surface) cairo_surface_destroy(_content.surface);
    _content.surface = nullptr;
    _graphicsVersion = 0;
}

// The painter lives with the compositor; until then nothing is rasterised.
const RasterContent* GraphicsRaster::update(const Graphics& g, double pixelScale) { return nullptr; }

}  // namespace runtime
