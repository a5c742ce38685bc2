/*
 * Paints a vector drawing into a pixel surface at a quantized scale and hands out the same raster
 * until something makes it stale. update() compares version, quality, bitmap fills, scale and
 * visible area with the last painting, then returns the current raster, brings back a kept one, or
 * paints anew. A Source carries one raster's pixels and placement, and can repaint dropped pixels
 * while the drawing is unchanged. During scale changes, successive paintings can reuse one larger
 * surface, the room. Quality, visible area and the list of rooms are shared by all rasters.
 */
#include "runtime/display/GraphicsRaster.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

#include "runtime/display/BitmapData.h"
#include "runtime/display/Stage.h"
#include "runtime/render/Pixels.h"

namespace runtime {

namespace {

StageQuality g_quality = StageQuality::High;
// Not owned: the rectangle given to setVisibleArea() must live until it is replaced. Null turns
// culling off.
const Rectangle* g_visible = nullptr;
// Rasters holding a room, for releaseRooms(); the loop thread's only.
std::vector<GraphicsRaster*> g_withRoom;
// A part of a room holds a reference to it.
const cairo_user_data_key_t kRoomKey{};

// Two steps of quantizeScale.
constexpr double kRoomGrowth = 1.189207115;  // 2^(1/4)

// The key is attached only by roomPart(), so it tells a part from a surface with pixels of its
// own.
bool isRoomPart(cairo_surface_t* s) { return s && cairo_surface_get_user_data(s, &kRoomKey); }

// The platform's gradient box: the unit gradient spans -819.2..819.2.
constexpr double kGradientHalf = 819.2;

cairo_antialias_t antialiasFor(StageQuality q) {
    switch (q) {
        case StageQuality::Low: return CAIRO_ANTIALIAS_NONE;
        case StageQuality::Medium: return CAIRO_ANTIALIAS_FAST;
        case StageQuality::High: return CAIRO_ANTIALIAS_GOOD;
        case StageQuality::Best: return CAIRO_ANTIALIAS_BEST;
    }
    return CAIRO_ANTIALIAS_GOOD;
}

void setColor(cairo_t* cr, std::uint32_t rgb, double alpha) {
    cairo_set_source_rgba(cr, ((rgb >> 16) & 0xff) / 255.0, ((rgb >> 8) & 0xff) / 255.0, (rgb & 0xff) / 255.0,
                          std::clamp(alpha, 0.0, 1.0));
}

// Pattern space from shape space: cairo wants the inverse of our matrix.
bool setPatternMatrix(cairo_pattern_t* p, const Matrix& m) {
    if (!m.invertible()) return false;
    cairo_matrix_t cm;
    cairo_matrix_init(&cm, m.a, m.b, m.c, m.d, m.tx, m.ty);
    if (cairo_matrix_invert(&cm) != CAIRO_STATUS_SUCCESS) return false;
    cairo_pattern_set_matrix(p, &cm);
    return true;
}

void fillGradient(cairo_t* cr, const gfx::BeginGradientFill& f) {
    if (f.colors.empty()) return;
    cairo_pattern_t* p = f.type == GradientType::Linear
                             ? cairo_pattern_create_linear(-kGradientHalf, 0, kGradientHalf, 0)
                             : cairo_pattern_create_radial(0, 0, 0, 0, 0, kGradientHalf);
    // Highest offset so far: ratios 0, 200, 100 end up as offsets 0, 0.78 and 0.78.
    double last = 0;
    for (std::size_t i = 0; i < f.colors.size(); ++i) {
        // Missing ratios are spread evenly: three colours without any get 0, 127.5 and 255, so
        // offsets 0, 0.5 and 1.
        double ratio = i < f.ratios.size() ? f.ratios[i] : (f.colors.size() == 1 ? 0 : 255.0 * i / (f.colors.size() - 1));
        double alpha = i < f.alphas.size() ? f.alphas[i] : 1;
        // Stops must not go backwards.
        last = std::max(last, std::clamp(ratio / 255.0, 0.0, 1.0));
        std::uint32_t c = f.colors[i];
        cairo_pattern_add_color_stop_rgba(p, last, ((c >> 16) & 0xff) / 255.0, ((c >> 8) & 0xff) / 255.0,
                                          (c & 0xff) / 255.0, std::clamp(alpha, 0.0, 1.0));
    }
    cairo_pattern_set_extend(p, CAIRO_EXTEND_PAD);
    // A matrix that cannot be inverted leaves the region unpainted.
    if (setPatternMatrix(p, f.matrix)) {
        cairo_set_source(cr, p);
        cairo_fill(cr);
    }
    cairo_pattern_destroy(p);
}

void fillBitmap(cairo_t* cr, const gfx::BeginBitmapFill& f) {
    if (!f.bitmap || !f.bitmap->surface()) return;
    cairo_pattern_t* p = cairo_pattern_create_for_surface(f.bitmap->surface());
    // Without repeat, the edge pixels carry on beyond the bitmap.
    cairo_pattern_set_extend(p, f.repeat ? CAIRO_EXTEND_REPEAT : CAIRO_EXTEND_PAD);
    // Low quality overrides the fill's own wish for smoothing.
    bool smooth = f.smooth && g_quality != StageQuality::Low;
    cairo_pattern_set_filter(p, smooth ? (g_quality == StageQuality::Best ? CAIRO_FILTER_BEST : CAIRO_FILTER_GOOD)
                                       : CAIRO_FILTER_NEAREST);
    if (setPatternMatrix(p, f.matrix)) {
        cairo_set_source(cr, p);
        cairo_fill(cr);
    }
    cairo_pattern_destroy(p);
}

// Works in shape units under a scaled transform: a hairline at scale 4 is 0.25 units wide, which
// makes one device pixel.
void setLine(cairo_t* cr, const gfx::LineStyle& l, double scale) {
    // Thickness 0 is a hairline: one device pixel at any scale.
    cairo_set_line_width(cr, l.thickness > 0 ? l.thickness : 1.0 / scale);
    cairo_set_line_cap(cr, l.caps == LineCaps::None     ? CAIRO_LINE_CAP_BUTT
                           : l.caps == LineCaps::Square ? CAIRO_LINE_CAP_SQUARE
                                                        : CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, l.joints == LineJoints::Miter   ? CAIRO_LINE_JOIN_MITER
                            : l.joints == LineJoints::Bevel ? CAIRO_LINE_JOIN_BEVEL
                                                            : CAIRO_LINE_JOIN_ROUND);
    cairo_set_miter_limit(cr, std::max(1.0, l.miterLimit));
}

}  // namespace

// One painted raster. It is shared and may outlive the GraphicsRaster, so the plain pointer back
// is cleared when the raster is given up, and repaint() then returns null.
struct GraphicsRaster::Source : RasterSource {
    GraphicsRaster* raster = nullptr;
    RasterContent content;
    // The quantized scale it was asked for, and where it put the drawing:
    // device scale, origin, size.
    double scale = 0, paintScale = 1, x0 = 0, y0 = 0;
    int w = 0, h = 0;
    // It holds only a part of the drawing.
    bool culled = false;
    cairo_surface_t* repaint() override { return raster ? raster->repaint(*this) : nullptr; }
    void dropPixels() override {
        if (content.surface) cairo_surface_destroy(content.surface);
        content.surface = nullptr;
    }
    ~Source() override { dropPixels(); }
};

GraphicsRaster::~GraphicsRaster() {
    release();
    // Without this, the repaint() of a source that lives on would reach a destroyed object.
    if (_current) _current->raster = nullptr;
}

void GraphicsRaster::releaseRooms() {
    // A raster is listed exactly while it has a room, so both are cleared together. Memory used by
    // a part stays until that part is destroyed, as the part holds a reference.
    auto holders = std::move(g_withRoom);
    g_withRoom.clear();
    for (GraphicsRaster* r : holders) {
        cairo_surface_destroy(r->_room);
        r->_room = nullptr;
    }
}

void GraphicsRaster::dropRoom() {
    if (!_room) return;
    cairo_surface_destroy(_room);
    _room = nullptr;
    std::erase(g_withRoom, this);
}

// Returns a cleared w by h surface over the start of the room. Parts share that memory, so just
// one may be in use: update() destroys the old one first and keep() drops a kept one's pixels.
// Falls back to a separate surface when the room or the part cannot be made.
cairo_surface_t* GraphicsRaster::roomPart(int w, int h) {
    // Laid out as a surface of its own (the same stride), so that pixman
    // paints the same pixels: its per-row work depends on where rows start.
    const int stride = cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, w);
    // Counted in pixels of four bytes, in 64 bits so that large sides do not overflow. Only the
    // total matters, as rows are laid out anew: a room of 100 by 50 also has space for a part of
    // 50 by 100.
    const long long needed = static_cast<long long>(stride / 4) * h;
    const long long held = _room ? static_cast<long long>(cairo_image_surface_get_stride(_room) / 4) *
                                       cairo_image_surface_get_height(_room)
                                 : 0;
    if (held < needed || !pixels::roomNotWasted(held, needed)) {
        dropRoom();
        _room = pixels::createSurface(pixels::sideWithRoom(w, kRoomGrowth), pixels::sideWithRoom(h, kRoomGrowth));
        if (!_room) return pixels::createSurface(w, h);
        g_withRoom.push_back(this);
    }
    // cairo asks for a flush before its pixels are touched directly and for a dirty mark
    // afterwards.
    cairo_surface_flush(_room);
    cairo_surface_t* part =
        cairo_image_surface_create_for_data(cairo_image_surface_get_data(_room), CAIRO_FORMAT_ARGB32, w, h, stride);
    // The reference tied to the part keeps the room's pixels alive until the part is destroyed,
    // even after dropRoom().
    if (cairo_surface_status(part) != CAIRO_STATUS_SUCCESS ||
        cairo_surface_set_user_data(part, &kRoomKey, cairo_surface_reference(_room),
                                    [](void* room) { cairo_surface_destroy(static_cast<cairo_surface_t*>(room)); }) !=
            CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(part);
        return pixels::createSurface(w, h);
    }
    // The room may still hold the previous painting.
    pixels::clear(pixels::viewOf(part));
    cairo_surface_mark_dirty(part);
    return part;
}

// Brings back dropped pixels at the same size and placement. Returns null once the drawing or a
// bitmap it fills with has changed; update() is what paints the new state.
cairo_surface_t* GraphicsRaster::repaint(Source& r) {
    if (r.content.surface) return r.content.surface;
    if (!_graphics || _nothingVisible || _graphicsVersion != _graphics->version() || r.w <= 0 || r.h <= 0) return nullptr;
    if (_hasBitmapFills && fillBitmapsKey(*_graphics) != _fillKey) return nullptr;
    // Only the raster on show may use the room; a kept one painted there would be overwritten.
    r.content.surface = _room && &r == _current.get() ? roomPart(r.w, r.h) : pixels::createSurface(r.w, r.h);
    if (!r.content.surface) return nullptr;
    // Painted as update() painted this version: same quality, same placement.
    StageQuality saved = g_quality;
    // paint() reads the global quality, so it is swapped for the one stored by update() and then
    // put back.
    g_quality = static_cast<StageQuality>(_quality);
    paint(*_graphics, r);
    g_quality = saved;
    return r.content.surface;
}

void GraphicsRaster::dropKept() {
    // Whoever still holds one of these gets null from its repaint().
    for (auto& r : _kept) r->raster = nullptr;
    _kept.clear();
}

bool GraphicsRaster::keepable(const Source& r) { return static_cast<long long>(r.w) * r.h <= KEEP_PIXELS_UP_TO; }

void GraphicsRaster::keep(std::shared_ptr<Source> r) {
    if (!r) return;
    // The room serves the raster on show; a kept one paints its own pixels
    // again when they are needed.
    if (isRoomPart(r->content.surface)) r->dropPixels();
    if (!keepable(*r)) {
        r->raster = nullptr;
        return;
    }
    _kept.push_back(std::move(r));
    // New entries go to the back, so the front one is the oldest.
    if (_kept.size() > KEPT_SCALES) {
        _kept.front()->raster = nullptr;
        _kept.erase(_kept.begin());
    }
}

void GraphicsRaster::release() {
    dropKept();
    if (_current) _current->dropPixels();
    dropRoom();
    // Graphics counts versions from 1, so 0 matches no drawing and the next update() paints again.
    _graphicsVersion = 0;
    _nothingVisible = false;
}

void GraphicsRaster::setVisibleArea(const Rectangle* local) { g_visible = local; }
void GraphicsRaster::setQuality(StageQuality q) { g_quality = q; }
StageQuality GraphicsRaster::quality() { return g_quality; }

double GraphicsRaster::quantizeScale(double s) {
    // The negated test also catches NaN.
    if (!(s > 0) || !std::isfinite(s)) return 1;
    // Steps of 2^(1/8), so small changes of scale share a raster: 1.04 becomes 1, while 1.05
    // becomes about 1.09.
    double q = std::exp2(std::round(std::log2(s) * 8) / 8);
    return std::clamp(q, 1.0 / 64, 64.0);
}

// A bitmap can change without a new drawing version, so the bitmap versions are folded in command
// order: 3 and 5 give 3 * 1000003 + 5 = 3000014.
std::uint64_t GraphicsRaster::fillBitmapsKey(const Graphics& g) const {
    std::uint64_t key = 0;
    for (auto& c : g.commands())
        if (auto* f = std::get_if<gfx::BeginBitmapFill>(&c))
            if (f->bitmap) key = key * 1000003u + f->bitmap->version();
    return key;
}

// A whole raster serves any view; a culled one must cover the area on show when one is set.
bool GraphicsRaster::usable(const Source& r) const { return !r.culled || !g_visible || covers(r, *g_visible); }

const RasterContent* GraphicsRaster::update(const Graphics& g, double pixelScale) {
    if (g.empty()) {
        release();
        return nullptr;
    }
    double q = quantizeScale(pixelScale);
    int quality = static_cast<int>(g_quality);
    // The flag comes from the last painting, which is enough: for a changed drawing the version
    // differs and the key is computed again below.
    std::uint64_t fillKey = _hasBitmapFills ? fillBitmapsKey(g) : 0;
    const bool sameDrawing = g.version() == _graphicsVersion && quality == _quality && fillKey == _fillKey;
    if (sameDrawing) {
        if (_nothingVisible) return nullptr;
        if (_current && _current->scale == q) {
            if (usable(*_current)) return &_current->content;
            // The view has left the culled part, so the painting below is a whole one; otherwise
            // each further move could need another.
            _wholeOnly = true;
        }
        // Back at a scale it was shown at a moment ago: that raster and its texture.
        for (auto it = _kept.begin(); it != _kept.end(); ++it) {
            if ((*it)->scale != q || !usable(**it)) continue;
            auto back = *it;
            // The source was copied out before this erase. keep() may change the list as well, so
            // the iterator is not used again.
            _kept.erase(it);
            keep(std::move(_current));
            _current = back;
            return &_current->content;
        }
    } else {
        dropKept();
    }

    _graphicsVersion = g.version();
    _quality = quality;
    _hasBitmapFills = false;
    for (auto& c : g.commands())
        if (std::holds_alternative<gfx::BeginBitmapFill>(c)) _hasBitmapFills = true;
    _fillKey = _hasBitmapFills ? fillBitmapsKey(g) : 0;

    Rectangle b = g.bounds();
    // Remembered, so that further calls for the same drawing return early.
    _nothingVisible = b.isEmpty() || !std::isfinite(b.width) || !std::isfinite(b.height);
    if (_nothingVisible) return nullptr;

    // Stored apart from the reduced scale, or the check for the current raster would fail on each
    // call for an oversized drawing.
    const double wanted = q;
    // One pixel of margin on each side holds the antialiased edges.
    double side = std::max(b.width, b.height) * q + 2;
    // Makes the longer side MAX_SIDE - 2, which the two margin pixels bring up to the limit.
    if (side > MAX_SIDE) q *= (MAX_SIDE - 2) / (side - 2);
    // For example, x 0.3 and width 10 at scale 2 span 0.6 to 20.6, which gives x0 -1, x1 22 and a
    // width of 23.
    double x0 = std::floor(b.x * q) - 1, y0 = std::floor(b.y * q) - 1;
    double x1 = std::ceil(b.right() * q) + 1, y1 = std::ceil(b.bottom() * q) + 1;
    bool culled = false;
    if (g_visible && !_wholeOnly && (x1 - x0) * (y1 - y0) > double(CULL_ABOVE)) {
        // Whole device pixels on the same grid as the whole raster, so the
        // pixels on show are the same; two of margin keep the edges' filtering.
        Rectangle v = g_visible->intersection(b);
        double vx0 = std::max(x0, std::floor(v.x * q) - 2), vy0 = std::max(y0, std::floor(v.y * q) - 2);
        double vx1 = std::min(x1, std::ceil(v.right() * q) + 2), vy1 = std::min(y1, std::ceil(v.bottom() * q) + 2);
        // Nothing is on show: a single pixel stands in, and covers() accepts it until the drawing
        // comes into view.
        if (v.isEmpty() || vx1 <= vx0 || vy1 <= vy0) {
            vx0 = x0;
            vy0 = y0;
            vx1 = vx0 + 1;
            vy1 = vy0 + 1;
        }
        // Culling must save over a quarter: of 1000 by 1000 pixels, a part of 900 by 800 is cut
        // out, one of 900 by 900 is not.
        if ((vx1 - vx0) * (vy1 - vy0) < 0.75 * (x1 - x0) * (y1 - y0)) {
            x0 = vx0;
            y0 = vy0;
            x1 = vx1;
            y1 = vy1;
            culled = true;
        }
    }
    int w = std::clamp(static_cast<int>(x1 - x0), 1, MAX_SIDE), h = std::clamp(static_cast<int>(y1 - y0), 1, MAX_SIDE);
    // Kept for repaint() and covers(), so the drawing must outlive their use.
    _graphics = &g;

    // A scale tween: the sizes to come are painted into one room, except
    // into a new raster beside a kept one (small drawings: their pixels
    // came out a level apart at some edges).
    const bool rescaled = sameDrawing && _current && _current->scale != wanted;
    const bool roomy = static_cast<long long>(w) * h <= ROOM_PIXELS_UP_TO;
    // The same drawing at a new scale: a small raster of the old one stays
    // for when the drawing comes back to it; otherwise it is painted over.
    const bool keepOld = rescaled && static_cast<long long>(w) * h <= KEEP_PIXELS_UP_TO && keepable(*_current);
    // The move leaves _current empty, so a new source is made next. Without it the old source is
    // reused, and its holders see the new painting.
    if (keepOld) keep(std::move(_current));
    if (!_current) {
        _current = std::make_shared<Source>();
        _current->raster = this;
        _current->content.source = _current;
    }
    Source& r = *_current;
    r.scale = wanted;
    r.paintScale = q;
    r.x0 = x0;
    r.y0 = y0;
    r.w = w;
    r.h = h;
    r.culled = culled;

    cairo_surface_t* s = r.content.surface;
    if (s && cairo_image_surface_get_width(s) == w && cairo_image_surface_get_height(s) == h) {
        pixels::clear(pixels::viewOf(s));
        cairo_surface_mark_dirty(s);
    } else {
        // Given up before roomPart() runs, as the old surface may be a part of the same room.
        if (s) cairo_surface_destroy(s);
        if (!roomy) dropRoom();
        // The room is first made on a change of scale; after that it also serves new drawings
        // within the size limit.
        s = roomy && !keepOld && (rescaled || _room) ? roomPart(w, h) : pixels::createSurface(w, h);
        r.content.surface = s;
        if (!s) {
            // A failed allocation counts as nothing visible, so it is not tried again on each call
            // for the same drawing.
            _nothingVisible = true;
            return nullptr;
        }
    }

    paint(g, r);
    // Back to shape units: x0 -1 and width 23 at scale 2 become -0.5 and 11.5.
    r.content.localRect = {x0 / q, y0 / q, w / q, h / q};
    // Lets users of the content notice new pixels even when the surface is the same one.
    r.content.version = ++_nextVersion;
    r.content.smoothing = true;
    return &r.content;
}

// Asks for one pixel of margin where culling leaves up to two, so the view can drift slightly
// within a cut. An area that misses the drawing counts as covered.
bool GraphicsRaster::covers(const Source& r, const Rectangle& visible) const {
    if (!_graphics) return false;
    Rectangle v = visible.intersection(_graphics->bounds());
    if (v.isEmpty()) return true;
    const double q = r.paintScale;
    return std::floor(v.x * q) - 1 >= r.x0 && std::floor(v.y * q) - 1 >= r.y0 &&
           std::ceil(v.right() * q) + 1 <= r.x0 + r.w && std::ceil(v.bottom() * q) + 1 <= r.y0 + r.h;
}

void GraphicsRaster::paint(const Graphics& g, Source& r) {
    cairo_surface_t* s = r.content.surface;
    const double q = r.paintScale;
    cairo_t* cr = cairo_create(s);
    // Shifts in device pixels, then scales: shape x 0.3 at scale 2 with x0 -1 lands at 1.6, inside
    // the margin.
    cairo_translate(cr, -r.x0, -r.y0);
    cairo_scale(cr, q, q);
    cairo_set_antialias(cr, antialiasFor(g_quality));
    // Coverage paints fills and strokes in opaque white whatever their style, so those with alpha
    // 0 appear too.
    const bool coverage = _paint == Paint::Coverage;
    g.replay(cr,
        [&](cairo_t* c, const GraphicsCommand& style) {
            cairo_set_fill_rule(c, CAIRO_FILL_RULE_EVEN_ODD);
            if (coverage) {
                cairo_set_source_rgba(c, 1, 1, 1, 1);
                cairo_fill(c);
                return;
            }
            if (auto* f = std::get_if<gfx::BeginFill>(&style)) {
                // replay() clears the path itself, so returning without a fill leaves nothing
                // behind for the next region.
                if (f->alpha <= 0) return;
                setColor(c, f->color, f->alpha);
                cairo_fill(c);
            } else if (auto* gf = std::get_if<gfx::BeginGradientFill>(&style)) {
                fillGradient(c, *gf);
            } else if (auto* bf = std::get_if<gfx::BeginBitmapFill>(&style)) {
                fillBitmap(c, *bf);
            }
        },
        [&](cairo_t* c, const gfx::LineStyle& l) {
            if (!coverage && l.alpha <= 0) return;
            setLine(c, l, q);
            if (coverage) cairo_set_source_rgba(c, 1, 1, 1, 1);
            else setColor(c, l.color, l.alpha);
            cairo_stroke(c);
        });
    cairo_destroy(cr);
    // Finishes pending drawing, which cairo requires before the pixels are read directly.
    cairo_surface_flush(s);
}

}  // namespace runtime
