#pragma once
#include <cstdint>
#include <memory>

#include "runtime/geom/Geom.h"

typedef struct _cairo_surface cairo_surface_t;

namespace runtime {

// Whether the compositor moves a raster onto whole device pixels: never,
// always, or (auto) only when it is drawn unrotated at about its own size.
enum class PixelSnapping { Never, Always, Auto };

// An owner that can paint its pixels again. Once they are in a texture the
// compositor lets it drop them, so that a picture is not held twice (once as
// the owner's surface, once as the texture), and asks for them again when it
// needs them: a lost texture, a colour transform it must bake.
class RasterSource {
public:
    virtual ~RasterSource() = default;
    // The pixels of the content's current version, kept until dropPixels();
    // nullptr when they cannot be made.
    virtual cairo_surface_t* repaint() = 0;
    virtual void dropPixels() = 0;
};

// Pixels a display object draws itself (vector shapes, text, bitmaps), kept
// by the object in a cairo image surface (ARGB32, premultiplied). The
// compositor uploads it as a texture and reuses the texture while `version`
// stays the same.
struct RasterContent {
    // nullptr while a source has dropped its pixels.
    cairo_surface_t* surface = nullptr;
    // The local-space rectangle the surface covers.
    Rectangle localRect;
    std::uint64_t version = 0;
    bool smoothing = true;
    PixelSnapping pixelSnapping = PixelSnapping::Never;
    // Set when the owner can paint the pixels again; it then names the
    // raster (the surface may come and go).
    std::weak_ptr<RasterSource> source;
};

}  // namespace runtime
