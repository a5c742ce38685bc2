#pragma once
#include <cstdint>
#include <memory>

#include "runtime/display/Graphics.h"
#include "runtime/display/RasterContent.h"

namespace runtime {

enum class StageQuality;

// Cached cairo rasterisation of a Graphics drawing, rebuilt only when the
// drawing changes, when it is needed at a clearly different scale, or when
// the pixels of one of its bitmap fills change. Its pixels can be dropped
// once they are in a texture and painted again from the drawing (the
// Graphics given to update() must outlive this raster, as an owner's does).
class GraphicsRaster {
public:
    // Colors paints the drawing as it is; Coverage paints every fill and line
    // opaque white, which is what a vector mask needs (its colours and alpha
    // do not count).
    enum class Paint { Colors, Coverage };

    explicit GraphicsRaster(Paint paint = Paint::Colors) : _paint(paint) {}
    ~GraphicsRaster();
    GraphicsRaster(const GraphicsRaster&) = delete;
    GraphicsRaster& operator=(const GraphicsRaster&) = delete;

    // nullptr when the drawing is empty or has nothing visible.
    const RasterContent* update(const Graphics& g, double pixelScale);
    void release();

    // Antialiasing and bitmap-fill smoothing follow this quality; the
    // compositor sets it before each render.
    static void setQuality(StageQuality q);
    static StageQuality quality();
    // The scale a drawing is rasterised at for a wanted scale: steps of an
    // eighth of an octave, so that a scale tween rebuilds a handful of times.
    static double quantizeScale(double pixelScale);
    // Largest raster side in pixels; larger drawings are rasterised coarser.
    static constexpr int MAX_SIDE = 4096;

private:
    struct Source;
    std::uint64_t fillBitmapsKey(const Graphics& g) const;
    // Paints the drawing into _content.surface at the placement update() chose.
    void paint(const Graphics& g);
    cairo_surface_t* repaint();
    void dropPixels();

    RasterContent _content;
    std::shared_ptr<Source> _source;
    const Graphics* _graphics = nullptr;
    // Where the last rasterisation put the drawing: device scale, origin, size.
    double _paintScale = 1, _x0 = 0, _y0 = 0;
    int _w = 0, _h = 0;
    std::uint64_t _graphicsVersion = 0;
    std::uint64_t _fillKey = 0;
    double _scale = 0;
    int _quality = -1;
    bool _hasBitmapFills = false;
    bool _nothingVisible = false;
    std::uint64_t _nextVersion = 1;
    Paint _paint;
};

}  // namespace runtime
