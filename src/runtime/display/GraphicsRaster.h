#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "runtime/display/Graphics.h"
#include "runtime/display/RasterContent.h"

namespace runtime {

enum class StageQuality;

// Cached cairo rasterisation of a Graphics drawing, rebuilt only when the
// drawing changes, when it is needed at a clearly different scale, or when
// the pixels of one of its bitmap fills change. Its pixels can be dropped
// once they are in a texture and painted again from the drawing (the
// Graphics given to update() must outlive this raster, as an owner's does).
// A small drawing keeps the rasters of the last few scales it was shown at,
// each its own texture, so an animation that comes back to a scale (a
// button's bounce, played again and again) paints each step once.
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
    // The part of the drawing on show, in its own units, while the compositor
    // asks for a raster (nullptr: unknown). A large drawing mostly off the
    // target (art that bleeds past the stage) is rasterised only there; once
    // it needs another part (it moved) it is rasterised whole from then on.
    static void setVisibleArea(const Rectangle* local);
    // Drawings of fewer device pixels are always rasterised whole.
    static constexpr long long CULL_ABOVE = 1000 * 1000;
    // Rasters of other scales kept beside the one on show, and the most
    // device pixels such a raster may have (a large drawing's zoom would
    // otherwise hold a texture per step).
    static constexpr std::size_t KEPT_SCALES = 3;
    static constexpr long long KEEP_PIXELS_UP_TO = 256 * 256;
    // A drawing rasterised again at a new scale paints into a buffer with
    // room for two more steps, which serves the next sizes of the tween;
    // each raster shown is a part of it, its pixels as they would be alone.
    // Rooms are kept until the loop settles (or the raster goes); a large
    // drawing's zoom makes none, its room would hold a stage's worth.
    static constexpr long long ROOM_PIXELS_UP_TO = 512 * 512;
    static void releaseRooms();
    // Whether a room is held, for tests.
    bool holdsRoom() const { return _room != nullptr; }

private:
    // One rasterisation of the drawing at one scale.
    struct Source;
    std::uint64_t fillBitmapsKey(const Graphics& g) const;
    // Paints the drawing into the raster's surface at the placement update() chose.
    void paint(const Graphics& g, Source& r);
    // Whether the raster holds every device pixel of the drawing within `visible`.
    bool covers(const Source& r, const Rectangle& visible) const;
    // Whether the raster can be shown for `visible` as it is.
    bool usable(const Source& r) const;
    cairo_surface_t* repaint(Source& r);
    void dropKept();
    // Keeps a raster of another scale when it is small enough, the oldest
    // going past KEPT_SCALES.
    void keep(std::shared_ptr<Source> r);
    static bool keepable(const Source& r);
    // A cleared w x h surface at the start of the room, made larger
    // first when it does not fit or would waste most of it.
    cairo_surface_t* roomPart(int w, int h);
    void dropRoom();

    // The raster on show, and those of other scales, oldest first.
    std::shared_ptr<Source> _current;
    std::vector<std::shared_ptr<Source>> _kept;
    const Graphics* _graphics = nullptr;
    // wholeOnly once a part of the drawing was not enough.
    bool _wholeOnly = false;
    std::uint64_t _graphicsVersion = 0;
    std::uint64_t _fillKey = 0;
    int _quality = -1;
    bool _hasBitmapFills = false;
    bool _nothingVisible = false;
    std::uint64_t _nextVersion = 1;
    Paint _paint;
    // The buffer the raster on show is painted into while its scale changes.
    cairo_surface_t* _room = nullptr;
};

}  // namespace runtime
