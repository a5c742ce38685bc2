#pragma once
#include <cstdint>

#include "runtime/display/RasterContent.h"

typedef struct _cairo cairo_t;

namespace runtime {

// The cached pixels of a text object: drawn again only when the object's
// look changes or it is wanted at a clearly different scale.
class TextRaster {
public:
    // A raster is drawn again when the scale asked for differs from the one
    // it was drawn at by more than this ratio.
    static constexpr double RESCALE_TOLERANCE = 0.1;
    // Rasters never grow past this many pixels on a side; larger requests
    // are drawn at a lower scale.
    static constexpr int MAX_SIDE = 4096;

    TextRaster() = default;
    ~TextRaster();
    TextRaster(const TextRaster&) = delete;
    TextRaster& operator=(const TextRaster&) = delete;

    // The scale a width x height (local units) raster is drawn at for `scale`.
    static double usableScale(double width, double height, double scale);
    // The cached raster when it shows `look` at about `scale`, else nullptr.
    const RasterContent* reuse(std::uint64_t look, double scale) const;
    // A cleared context over width x height local units at `scale` (see
    // usableScale); draw, then hand it to finish.
    cairo_t* begin(double width, double height, double scale);
    const RasterContent* finish(cairo_t* cr, std::uint64_t look);
    void release();

private:
    RasterContent _content;
    std::uint64_t _look = 0;
    double _scale = 0;
};

}  // namespace runtime
