#pragma once
#include <cstdint>

#include "runtime/geom/Geom.h"

typedef struct _cairo_surface cairo_surface_t;

namespace runtime {

// Whether the compositor moves a raster onto whole device pixels: never,
// always, or (auto) only when it is drawn unrotated at about its own size.
enum class PixelSnapping { Never, Always, Auto };

// Pixels a display object draws itself (vector shapes, text, bitmaps), kept
// by the object in a cairo image surface (ARGB32, premultiplied). The
// compositor uploads it as a texture and reuses the texture while `version`
// stays the same.
struct RasterContent {
    cairo_surface_t* surface = nullptr;
    // The local-space rectangle the surface covers.
    Rectangle localRect;
    std::uint64_t version = 0;
    bool smoothing = true;
    PixelSnapping pixelSnapping = PixelSnapping::Never;
};

}  // namespace runtime
