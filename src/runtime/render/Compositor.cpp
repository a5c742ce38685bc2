#include "runtime/render/Compositor.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "runtime/core/Application.h"
#include "runtime/display/Bitmap.h"
#include "runtime/display/DisplayObjectContainer.h"
#include "runtime/display/Sprite.h"
#include "runtime/render/FilterRenderer.h"
#include "runtime/render/PageTurnHold.h"
#include "runtime/render/Pixels.h"
#include "runtime/render/SoftBlit.h"
#include "runtime/video/Video.h"

namespace runtime {

namespace {

constexpr int kMaxLayerSide = 8192;
constexpr int kMaxLayerDepth = 8;

bool nearZero(double v) { return std::abs(v) < 1e-9; }
bool axisAligned(const Matrix& m) { return nearZero(m.b) && nearZero(m.c); }
bool quarterTurn(const Matrix& m) { return nearZero(m.a) && nearZero(m.d); }
double scaleOf(const Matrix& m) { return std::sqrt(std::max(m.a * m.a + m.b * m.b, m.c * m.c + m.d * m.d)); }

bool emptyRect(const SDL_Rect& r) { return r.w <= 0 || r.h <= 0; }

SDL_Rect intersect(const SDL_Rect& a, const SDL_Rect& b) {
    SDL_Rect r;
    if (!SDL_IntersectRect(&a, &b, &r)) return {0, 0, 0, 0};
    return r;
}

int clampCoord(double v) { return static_cast<int>(std::clamp(v, -1.0e8, 1.0e8)); }

// The pixels a rectangle touches.
SDL_Rect roundOut(const Rectangle& r) {
    if (r.isEmpty() || !std::isfinite(r.x) || !std::isfinite(r.y) || !std::isfinite(r.width) || !std::isfinite(r.height))
        return {0, 0, 0, 0};
    int x0 = clampCoord(std::floor(r.x)), y0 = clampCoord(std::floor(r.y));
    int x1 = clampCoord(std::ceil(r.right())), y1 = clampCoord(std::ceil(r.bottom()));
    return {x0, y0, x1 - x0, y1 - y0};
}

// The pixels whose centres a rectangle covers: what a clip by it keeps.
SDL_Rect roundNearest(const Rectangle& r) {
    if (r.isEmpty() || !std::isfinite(r.x) || !std::isfinite(r.y) || !std::isfinite(r.width) || !std::isfinite(r.height))
        return {0, 0, 0, 0};
    int x0 = clampCoord(std::round(r.x)), y0 = clampCoord(std::round(r.y));
    int x1 = clampCoord(std::round(r.right())), y1 = clampCoord(std::round(r.bottom()));
    return {x0, y0, x1 - x0, y1 - y0};
}

ColorTransform ownColor(const DisplayObject& o) {
    ColorTransform a;
    a.alphaMultiplier = o.alpha();
    return a.concat(o.colorTransform());
}

// No pixel can come out with any alpha.
bool invisible(const ColorTransform& ct) { return ct.alphaOffset <= 0 && ct.alphaMultiplier * 255 + ct.alphaOffset <= 0; }

bool unitRange(double v) { return v >= 0 && v <= 1; }

// What SDL's colour modulation plus one additive pass can apply.
bool sdlCanApply(const ColorTransform& ct) {
    return unitRange(ct.redMultiplier) && unitRange(ct.greenMultiplier) && unitRange(ct.blueMultiplier) &&
           unitRange(ct.alphaMultiplier) && ct.alphaOffset == 0 && ct.redOffset >= 0 && ct.greenOffset >= 0 &&
           ct.blueOffset >= 0;
}

Uint8 unitByte(double v) { return static_cast<Uint8>(std::clamp(std::lround(v * 255), 0L, 255L)); }
Uint8 offsetByte(double v) { return static_cast<Uint8>(std::clamp(std::lround(v), 0L, 255L)); }

const Graphics* graphicsOf(const DisplayObject& o) {
    if (auto* s = dynamic_cast<const Sprite*>(&o)) return &s->graphics();
    if (auto* s = dynamic_cast<const Shape*>(&o)) return &s->graphics();
    return nullptr;
}

// A mask that is one axis-aligned filled rectangle and nothing else can be a clip.
bool plainRectangle(const DisplayObject& mask, bool alphaMatters, Rectangle& out) {
    if (mask.isContainer() && static_cast<const DisplayObjectContainer&>(mask).numChildren() > 0) return false;
    if (mask.scrollRect() || !mask.filters().empty()) return false;
    const Graphics* g = graphicsOf(mask);
    if (!g || g->empty()) return false;
    bool haveFill = false, ended = false, haveRect = false;
    Point pen, pts[6];
    int n = 0;
    for (auto& cmd : g->commands()) {
        if (auto* f = std::get_if<gfx::BeginFill>(&cmd)) {
            if (haveFill || (alphaMatters && f->alpha < 1)) return false;
            haveFill = true;
            pts[0] = pen;
            n = 1;
        } else if (std::holds_alternative<gfx::BeginGradientFill>(cmd) || std::holds_alternative<gfx::BeginBitmapFill>(cmd)) {
            if (haveFill || alphaMatters) return false;
            haveFill = true;
            pts[0] = pen;
            n = 1;
        } else if (std::holds_alternative<gfx::EndFill>(cmd)) {
            ended = true;
        } else if (auto* l = std::get_if<gfx::LineStyle>(&cmd)) {
            if (!std::isnan(l->thickness)) return false;
        } else if (auto* r = std::get_if<gfx::DrawRect>(&cmd)) {
            if (!haveFill || ended || haveRect || n > 1) return false;
            out = {std::min(r->x, r->x + r->w), std::min(r->y, r->y + r->h), std::abs(r->w), std::abs(r->h)};
            haveRect = true;
        } else if (auto* m = std::get_if<gfx::MoveTo>(&cmd)) {
            pen = {m->x, m->y};
            if (haveFill && !ended) {
                if (haveRect || n > 1) return false;
                pts[0] = pen;
                n = 1;
            }
        } else if (auto* lt = std::get_if<gfx::LineTo>(&cmd)) {
            pen = {lt->x, lt->y};
            if (haveFill && !ended) {
                if (haveRect || n >= 6) return false;
                pts[n++] = pen;
            }
        } else {
            return false;
        }
    }
    if (!haveFill) return false;
    if (haveRect) return n <= 1 && !out.isEmpty();
    if (n == 5 && pts[4] == pts[0]) n = 4;
    if (n != 4) return false;
    bool hv = pts[0].y == pts[1].y && pts[1].x == pts[2].x && pts[2].y == pts[3].y && pts[3].x == pts[0].x;
    bool vh = pts[0].x == pts[1].x && pts[1].y == pts[2].y && pts[2].x == pts[3].x && pts[3].y == pts[0].y;
    if (!hv && !vh) return false;
    double x0 = std::min(pts[0].x, pts[2].x), x1 = std::max(pts[0].x, pts[2].x);
    double y0 = std::min(pts[0].y, pts[2].y), y1 = std::max(pts[0].y, pts[2].y);
    out = {x0, y0, x1 - x0, y1 - y0};
    return !out.isEmpty();
}

std::uint64_t mix(std::uint64_t h, std::uint64_t v) { return h ^ (v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2)); }
std::uint64_t bitsOf(double d) {
    std::uint64_t u;
    std::memcpy(&u, &d, sizeof u);
    return u;
}

// From an object's content (its drawing and children, before the scroll
// offset of a scrollRect) to where the placement matrix m puts them.
Matrix contentMatrix(const DisplayObject& o, const Matrix& m) {
    if (const auto& sr = o.scrollRect()) return Matrix::translation(-sr->x, -sr->y).concat(m);
    return m;
}

// From an object's placement (its matrix, before its own scroll offset) to
// the space of its topmost ancestor.
Matrix placementToTop(const DisplayObject& o) {
    return o.parent() ? o.matrix().concat(o.parent()->concatenatedMatrix()) : o.matrix();
}

bool sameSize(cairo_surface_t* s, int w, int h) {
    return s && cairo_image_surface_get_width(s) == w && cairo_image_surface_get_height(s) == h;
}

void dropSurface(RasterContent& rc) {
    if (rc.surface) cairo_surface_destroy(rc.surface);
    rc.surface = nullptr;
}

// What names a raster while its pixels come and go.
const void* rasterKey(const RasterContent& rc) {
    if (auto source = rc.source.lock()) return source.get();
    return rc.surface;
}

bool hasPixels(const RasterContent& rc) { return rc.surface || !rc.source.expired(); }

// Below this many pixels dropping and painting again is not worth it.
constexpr long long kDropPixelsAbove = 64 * 64;
// Larger idle offscreen targets are freed after a capture.
constexpr long long kKeepIdleTargetPixels = 512 * 512;
constexpr long long kKeepSettledTargetPixels = 256 * 256;
// Textures of dead pictures larger than this are handed to new pictures of their size.
constexpr long long kRecyclePixelsAbove = 256 * 256;
// ...and from this size on (a full stage) kept a while for one, the page
// turn's hold; at rest they go at once (releaseIdle).
constexpr long long kSparePixelsFrom = 1024 * 1024;
// A raster whose size changes from upload to upload gets a texture with
// room for three more steps of a scale tween, up to this size.
constexpr long long kRoomPixelsUpTo = 512 * 512;
constexpr double kRoomGrowth = 1.296839555;  // 2^(3/8)
// Pixels converted per texture update.
constexpr int kStagingPixels = 64 * 1024;
// Textures from this size are searched for an opaque box, which may hide
// what is drawn under them.
constexpr std::size_t kOpaqueBoxPixels = 256 * 256;

bool contains(const SDL_Rect& outer, const SDL_Rect& r) {
    return outer.x <= r.x && outer.y <= r.y && outer.x + outer.w >= r.x + r.w && outer.y + outer.h >= r.y + r.h;
}

}  // namespace

Compositor::Compositor(SDL_Renderer* renderer, int idleFrames) : _renderer(renderer), _idleFrames(std::max(1, idleFrames)) {
    SDL_RendererInfo info;
    if (_renderer && SDL_GetRendererInfo(_renderer, &info) == 0) {
        _software = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
        _maxTextureW = info.max_texture_width;
        _maxTextureH = info.max_texture_height;
    }
    _textures.reserve(512);
    _objects.reserve(64);
}

Compositor::~Compositor() { releaseAll(); }

void Compositor::releaseAll() {
    sweep(true);
}

void Compositor::destroyTextures(TextureEntry& e) {
    if (e.texture) SDL_DestroyTexture(e.texture);
    if (e.silhouette) SDL_DestroyTexture(e.silhouette);
    if (e.scaled) releaseTarget(e.scaled);
    e.texture = e.silhouette = e.scaled = nullptr;
    if (e.surface) cairo_surface_destroy(e.surface);
    e.surface = nullptr;
}

bool Compositor::ownerGone(const TextureEntry& e) {
    // A surface only we still reference has no owner left to show it.
    return e.surface ? cairo_surface_get_reference_count(e.surface) <= 1 : e.source.expired();
}

void Compositor::keepSpare(SDL_Texture* t) {
    int w = 0, h = 0;
    SDL_QueryTexture(t, nullptr, nullptr, &w, &h);
    auto* app = Application::current();
    if (!app || static_cast<long long>(w) * h < kSparePixelsFrom) {
        SDL_DestroyTexture(t);
        return;
    }
    const std::uint64_t serial = ++_spareSerial;
    _spares.push_back({t, w, h, serial});
    // Freed on time even when no frame is drawn after it; one call waits,
    // for the last one kept, so a resting loop is not woken once per spare.
    app->scheduler().cancel(_spareCall);
    _spareCall = app->scheduler().delayedCall(kPageTurnHoldSeconds, [this, alive = _alive.watch(), serial] {
        if (alive.alive()) freeSpares(serial);
    });
}

void Compositor::freeSpares(std::uint64_t upTo) {
    std::erase_if(_spares, [&](const Spare& s) {
        if (s.serial > upTo) return false;
        SDL_DestroyTexture(s.texture);
        return true;
    });
}

SDL_Texture* Compositor::takeDeadTexture(const TextureEntry& forEntry, int w, int h) {
    if (static_cast<long long>(w) * h <= kRecyclePixelsAbove) return nullptr;
    for (auto it = _spares.begin(); it != _spares.end(); ++it)
        if (it->w == w && it->h == h) {
            SDL_Texture* t = it->texture;
            _spares.erase(it);
            return t;
        }
    for (auto& [key, e] : _textures) {
        // Not one drawn in this pass: a window frame's quads are drawn at
        // its end, from the textures as they are then. One-off draws share
        // nothing between them, so any picture's texture will do there: the
        // next page's capture takes the page before's while that still
        // stands in the book, and the page before uploads again if drawn.
        if (&e == &forEntry || !e.texture || e.lastUsed == _frame || (!_oneOff && !ownerGone(e))) continue;
        int tw = 0, th = 0;
        SDL_QueryTexture(e.texture, nullptr, nullptr, &tw, &th);
        if (tw != w || th != h) continue;
        SDL_Texture* t = e.texture;
        e.texture = nullptr;
        e.state = TexState{};
        return t;
    }
    return nullptr;
}

void Compositor::freeCache(ObjectCache& oc) {
    dropSurface(oc.layer);
    dropSurface(oc.masked.content);
    dropSurface(oc.scrolled.content);
    dropSurface(oc.tinted);
    oc.coverage.reset();
}

void Compositor::sweep(bool everything) {
    for (auto it = _objects.begin(); it != _objects.end();) {
        ObjectCache& oc = it->second;
        if (everything || oc.owner.expired() || _frame - oc.lastUsed > static_cast<std::uint64_t>(_idleFrames)) {
            freeCache(oc);
            it = _objects.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = _textures.begin(); it != _textures.end();) {
        TextureEntry& e = it->second;
        const bool gone = ownerGone(e);
        if (everything || gone || _frame - e.lastUsed > static_cast<std::uint64_t>(_idleFrames)) {
            // One-off draws keep a full-stage texture for the next picture
            // of its size even while its own picture lives on.
            if ((gone || _oneOff) && !everything && e.texture) {
                keepSpare(e.texture);
                e.texture = nullptr;
            }
            destroyTextures(e);
            it = _textures.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = _videos.begin(); it != _videos.end();) {
        VideoEntry& v = *it->second;
        if (everything || v.owner.expired() || _frame - v.lastUsed > static_cast<std::uint64_t>(_idleFrames)) {
            if (v.quad.scaled) releaseTarget(v.quad.scaled);
            it = _videos.erase(it);
        } else {
            ++it;
        }
    }
    if (everything) freeSpares(_spareSerial);
    for (auto it = _targets.begin(); it != _targets.end();) {
        // A one-off compositor's capture-sized targets wait on its owner's
        // timer (freeLargeIdleTargets), not on a count of draws: a few small
        // draws between two page turns would otherwise free the one the
        // next turn's captures need.
        const bool waitsOnTime = _oneOff && !everything && static_cast<long long>(it->w) * it->h > kKeepIdleTargetPixels;
        if (!it->inUse && !waitsOnTime && (everything || _frame - it->lastUsed > static_cast<std::uint64_t>(_idleFrames))) {
            SDL_DestroyTexture(it->texture);
            it = _targets.erase(it);
        } else {
            ++it;
        }
    }
}

// --- passes -------------------------------------------------------------------

void Compositor::begin(DisplayObject& root, const RenderParams& params) {
    ++_passDepth;
    ++_frame;
    _params = params;
    _root = &root;
    _savedQuality = GraphicsRaster::quality();
    GraphicsRaster::setQuality(params.quality);
    Matrix top;
    if (!params.ownTransform) top = placementToTop(root);
    else if (root.parent()) top = root.parent()->concatenatedMatrix();
    _topToRoot = top.inverted();
    _clipDirty = true;
}

void Compositor::end() {
    SDL_RenderSetClipRect(_renderer, nullptr);
    _clipDirty = true;
    GraphicsRaster::setQuality(_savedQuality);
    _root = nullptr;
    // A window frame's quads are drawn at its end; their textures stay till then.
    if (!_collecting) sweep(false);
    --_passDepth;
}

void Compositor::render(DisplayObject& root, const RenderParams& params) {
    if (_passDepth > 0 || !_renderer) return;
    begin(root, params);
    int w = 0, h = 0;
    if (SDL_Texture* t = SDL_GetRenderTarget(_renderer)) SDL_QueryTexture(t, nullptr, nullptr, &w, &h);
    else SDL_GetRendererOutputSize(_renderer, &w, &h);
    Ctx ctx;
    ctx.rootToTarget = params.matrix;
    ctx.clip = {0, 0, w, h};
    if (params.clip) ctx.clip = intersect(ctx.clip, roundNearest(*params.clip));
    if (!emptyRect(ctx.clip)) {
        if (params.ownTransform) drawNode(root, params.matrix, params.colorTransform, ctx, kNone);
        else drawContent(root, params.matrix, params.colorTransform, ctx, kNone);
    }
    end();
}

cairo_surface_t* Compositor::renderToSurface(DisplayObject& root, const RenderParams& params, int width, int height,
                                             cairo_surface_t* into) {
    if (_passDepth > 0 || !_renderer || width <= 0 || height <= 0 || width > kMaxLayerSide || height > kMaxLayerSide)
        return nullptr;
    begin(root, params);
    Ctx outer;
    cairo_surface_t* s = layer(width, height, into, outer, params.matrix, [&](const Ctx& c) {
        Ctx inner = c;
        if (params.clip) inner.clip = intersect(inner.clip, roundNearest(*params.clip));
        if (emptyRect(inner.clip)) return;
        if (params.ownTransform) drawNode(root, params.matrix, params.colorTransform, inner, kNone);
        else drawContent(root, params.matrix, params.colorTransform, inner, kNone);
    });
    end();
    return s;
}

void Compositor::freeLargeIdleTargets() { freeIdleTargets(kKeepIdleTargetPixels); }

std::size_t Compositor::largeTargetCount() const {
    return static_cast<std::size_t>(std::count_if(_targets.begin(), _targets.end(), [](const Target& t) {
        return static_cast<long long>(t.w) * t.h > kKeepIdleTargetPixels;
    }));
}

void Compositor::releaseIdle() {
    // A scaled copy kept in a target that had room to spare for a size met
    // on the way (a zoom) is made again in a fitting one when next drawn.
    for (auto& [key, e] : _textures) {
        // So is a texture a scale tween left with room to spare.
        if (e.texture && e.roomy()) {
            SDL_DestroyTexture(e.texture);
            e.texture = nullptr;
            e.state = TexState{};
        }
        if (!e.scaled) continue;
        const long long fitting = static_cast<long long>((e.scaledW + 63) / 64 * 64) * ((e.scaledH + 63) / 64 * 64);
        if (static_cast<long long>(e.scaledCapW) * e.scaledCapH > fitting) {
            releaseTarget(e.scaled);
            e.scaled = nullptr;
        }
    }
    // Small targets stay: the billboard's slides would make them again
    // every few seconds, and together they hold little.
    freeIdleTargets(kKeepSettledTargetPixels);
    freeSpareTextures();
}

void Compositor::freeSpareTextures() {
    freeSpares(_spareSerial);
    if (auto* app = Application::current()) app->scheduler().cancel(_spareCall);
    _spareCall = 0;
}

void Compositor::freeIdleTargets(long long abovePixels) {
    for (auto it = _targets.begin(); it != _targets.end();) {
        if (!it->inUse && static_cast<long long>(it->w) * it->h > abovePixels) {
            SDL_DestroyTexture(it->texture);
            it = _targets.erase(it);
        } else {
            ++it;
        }
    }
}

// --- the tree -------------------------------------------------------------------

void Compositor::drawNode(DisplayObject& o, const Matrix& parent, const ColorTransform& parentCt, const Ctx& ctx,
                          unsigned flags) {
    Matrix m = parent;
    ColorTransform ct = parentCt;
    if (!(flags & kGivenTransform)) {
        if (!o.visible()) return;
        if (o.isMask() && !(flags & kAllowMaskObject)) return;
        m = o.matrix().concat(parent);
        if (!ctx.coverage) ct = parentCt.concat(ownColor(o));
    }
    if (!ctx.coverage && invisible(ct)) return;
    drawPlaced(o, m, ct, ctx, flags);
}

void Compositor::drawPlaced(DisplayObject& o, const Matrix& m, const ColorTransform& ct, const Ctx& ctx, unsigned flags) {
    if (!ctx.coverage && !(flags & kSkipMask) && ctx.depth < kMaxLayerDepth) {
        const auto& mask = o.mask();
        if (mask && mask.get() != &o) {
            drawMasked(o, m, ct, ctx, flags);
            return;
        }
    }
    if (!ctx.coverage && (o.cacheAsBitmap() || !o.filters().empty()) && ctx.depth < kMaxLayerDepth &&
        drawCached(o, m, ct, ctx))
        return;
    drawContent(o, m, ct, ctx, flags);
}

void Compositor::drawContent(DisplayObject& o, const Matrix& m, const ColorTransform& ct, const Ctx& ctx, unsigned flags) {
    if (std::abs(m.determinant()) < 1e-12) return;
    Matrix cm = m;
    Ctx clipped;
    const Ctx* use = &ctx;
    if (const auto& sr = o.scrollRect()) {
        cm = Matrix::translation(-sr->x, -sr->y).concat(m);
        if (!(flags & kSkipScrollClip)) {
            if (axisAligned(m) || quarterTurn(m)) {
                clipped = ctx;
                clipped.clip = intersect(ctx.clip, roundNearest(m.transformRect({0, 0, sr->width, sr->height})));
                if (emptyRect(clipped.clip)) return;
                use = &clipped;
            } else if (!ctx.coverage && ctx.depth < kMaxLayerDepth) {
                drawScrollClipped(o, m, ct, ctx, flags);
                return;
            }
        }
    }
    double scale = scaleOf(cm);
    if (auto* video = dynamic_cast<Video*>(&o)) {
        if (!ctx.coverage) drawVideo(*video, cm, ct, *use);
    } else if (ctx.coverage && dynamic_cast<Bitmap*>(&o)) {
        // As a vector mask a bitmap counts by its rectangle, not its alpha.
        Rectangle r = o.contentBounds();
        if (!r.isEmpty()) fillQuad(r, cm, use->clip);
    } else {
        const RasterContent* rc = nullptr;
        if (ctx.coverage) {
            rc = coverageOf(o, scale);
        } else {
            // What of the object the clip lets through, in its own units.
            std::optional<Rectangle> visible;
            if (cm.invertible()) {
                const SDL_Rect& c = use->clip;
                visible = cm.inverted().transformRect({double(c.x), double(c.y), double(c.w), double(c.h)});
            }
            GraphicsRaster::setVisibleArea(visible ? &*visible : nullptr);
            rc = o.rasterContent(scale);
            GraphicsRaster::setVisibleArea(nullptr);
        }
        if (rc && hasPixels(*rc)) drawRaster(o, *rc, cm, ct, *use);
    }
    if (o.isContainer())
        for (auto& child : static_cast<DisplayObjectContainer&>(o).children()) drawNode(*child, cm, ct, *use, kNone);
}

std::uint64_t Compositor::contentKey(DisplayObject& o, double scale) {
    std::uint64_t h = 0xcbf29ce484222325ULL;
    if (const RasterContent* rc = o.rasterContent(scale)) {
        h = mix(h, reinterpret_cast<std::uintptr_t>(rasterKey(*rc)));
        h = mix(h, rc->version);
    }
    if (o.isContainer())
        for (auto& c : static_cast<DisplayObjectContainer&>(o).children()) {
            h = mix(h, reinterpret_cast<std::uintptr_t>(c.get()));
            h = mix(h, c->renderVersion());
        }
    if (const auto& sr = o.scrollRect()) {
        h = mix(h, bitsOf(sr->x));
        h = mix(h, bitsOf(sr->y));
        h = mix(h, bitsOf(sr->width));
        h = mix(h, bitsOf(sr->height));
    }
    return h;
}

bool Compositor::layerWouldOnlyCopy(DisplayObject& o, const ColorTransform& ct) const {
    if (!o.filters().empty() || !ct.isIdentity() || o.scrollRect()) return false;
    // A one-off draw would make the layer, draw it once and drop it: a
    // target, a read-back and an upload the size of the object for nothing.
    if (_oneOff) return true;
    // One plain leaf, such as a page's art cached whole: the layer would be
    // a copy of its raster, kept beside it, made again with every new page.
    if (!o.isContainer()) return false;
    const auto& children = static_cast<DisplayObjectContainer&>(o).children();
    if (children.size() != 1) return false;
    if (const Graphics* g = graphicsOf(o); g && !g->empty()) return false;
    const DisplayObject& leaf = *children.front();
    return leaf.visible() && !leaf.isContainer() && !leaf.isMask() && !leaf.mask() && leaf.filters().empty() &&
           !leaf.cacheAsBitmap() && !leaf.scrollRect() && ownColor(leaf).isIdentity() && !dynamic_cast<const Video*>(&leaf);
}

bool Compositor::drawCached(DisplayObject& o, const Matrix& placed, const ColorTransform& ct, const Ctx& ctx) {
    ObjectCache& oc = cacheFor(o);
    // With a cache transform the layer is made at that transform's scale and
    // turn, whatever the object's own, and drawn through the difference.
    const std::optional<Matrix>& cacheM = o.cacheAsBitmap() ? o.cacheAsBitmapMatrix() : std::nullopt;
    const Matrix m = cacheM ? Matrix{cacheM->a, cacheM->b, cacheM->c, cacheM->d, placed.tx, placed.ty} : placed;
    if (!cacheM && layerWouldOnlyCopy(o, ct)) {
        // The content goes straight where the layer would have put it, at
        // the same whole-pixel offset.
        drawContent(o, Matrix{m.a, m.b, m.c, m.d, std::round(m.tx), std::round(m.ty)}, ct, ctx, kNone);
        return true;
    }
    std::uint64_t key = contentKey(o, scaleOf(m));
    int quality = static_cast<int>(_params.quality);
    bool fresh = oc.layerValid && oc.layerKey == key && oc.la == m.a && oc.lb == m.b && oc.lc == m.c && oc.ld == m.d &&
                 oc.layerQuality == quality && FilterRenderer::equal(oc.filters, o.filters());
    if (!fresh) {
        // The layer holds the content at the object's scale and rotation but
        // not its position, so moving a cached object costs nothing.
        Matrix m0{m.a, m.b, m.c, m.d, 0, 0};
        Rectangle bounds = o.getBounds(&o);
        if (bounds.isEmpty()) {
            dropSurface(oc.layer);
        } else {
            FilterRenderer::Padding pad = FilterRenderer::padding(o.filters());
            SDL_Rect r = roundOut(contentMatrix(o, m0).transformRect(bounds));
            r.x -= pad.left;
            r.y -= pad.top;
            r.w += pad.left + pad.right;
            r.h += pad.top + pad.bottom;
            if (emptyRect(r)) {
                dropSurface(oc.layer);
            } else {
                if (r.w > kMaxLayerSide || r.h > kMaxLayerSide) return false;  // too large: draw it directly
                Matrix layerM = m0.concat(Matrix::translation(-r.x, -r.y));
                Matrix rootToLayer = ctx.rootToTarget.concat(
                    Matrix::translation(-(std::round(m.tx) + r.x), -(std::round(m.ty) + r.y)));
                cairo_surface_t* into = sameSize(oc.layer.surface, r.w, r.h) ? oc.layer.surface : nullptr;
                cairo_surface_t* s = layer(r.w, r.h, into, ctx, rootToLayer,
                                           [&](const Ctx& c) { drawContent(o, layerM, ColorTransform{}, c, kNone); });
                if (!s) return false;
                if (s != oc.layer.surface) {
                    dropSurface(oc.layer);
                    oc.layer.surface = s;
                }
                if (!o.filters().empty()) {
                    FilterRenderer::apply(pixels::viewOf(s), o.filters());
                    cairo_surface_mark_dirty(s);
                }
                oc.layer.localRect = {0, 0, double(r.w), double(r.h)};
                oc.layer.version = ++_nextLayerVersion;
                oc.layer.smoothing = false;
                oc.layerX = r.x;
                oc.layerY = r.y;
            }
        }
        oc.layerValid = true;
        oc.layerKey = key;
        oc.la = m.a; oc.lb = m.b; oc.lc = m.c; oc.ld = m.d;
        oc.layerQuality = quality;
        oc.filters = o.filters();
    }
    if (oc.layer.surface && cacheM) {
        // Layer pixels are the content at the cache transform, less the
        // layer's corner: back to content units, then the object's transform.
        const Matrix linear{cacheM->a, cacheM->b, cacheM->c, cacheM->d, 0, 0};
        const Matrix placedLinear{placed.a, placed.b, placed.c, placed.d, std::round(placed.tx), std::round(placed.ty)};
        drawRaster(o, oc.layer, Matrix::translation(oc.layerX, oc.layerY).concat(linear.inverted()).concat(placedLinear),
                   ct, ctx, false);
    } else if (oc.layer.surface) {
        drawRaster(o, oc.layer, Matrix::translation(oc.layerX + std::round(m.tx), oc.layerY + std::round(m.ty)), ct, ctx,
                   true);
    }
    return true;
}

Matrix Compositor::maskMatrix(DisplayObject& mask, const Ctx& ctx) const {
    return placementToTop(mask).concat(_topToRoot).concat(ctx.rootToTarget);
}

void Compositor::drawMasked(DisplayObject& o, const Matrix& m, const ColorTransform& ct, const Ctx& ctx, unsigned flags) {
    DisplayObject& mask = *o.mask();
    Matrix mm = maskMatrix(mask, ctx);
    bool alphaMask = o.cacheAsBitmap() && mask.cacheAsBitmap();
    Rectangle rect;
    if ((axisAligned(mm) || quarterTurn(mm)) && plainRectangle(mask, alphaMask, rect)) {
        // A plain mask has no scrollRect, so its placement is its content's.
        Ctx inner = ctx;
        inner.clip = intersect(ctx.clip, roundNearest(mm.transformRect(rect)));
        if (emptyRect(inner.clip)) return;
        drawPlaced(o, m, ct, inner, flags | kSkipMask);
        return;
    }
    Rectangle contentBounds = contentMatrix(o, m).transformRect(o.getBounds(&o));
    FilterRenderer::Padding pad = FilterRenderer::padding(o.filters());
    contentBounds.x -= pad.left;
    contentBounds.y -= pad.top;
    contentBounds.width += pad.left + pad.right;
    contentBounds.height += pad.top + pad.bottom;
    Rectangle maskBounds = contentMatrix(mask, mm).transformRect(mask.getBounds(&mask));
    SDL_Rect area = intersect(intersect(roundOut(contentBounds), roundOut(maskBounds)), ctx.clip);
    if (emptyRect(area)) return;
    MaskKey key{o.renderVersion(), mask.renderVersion(), m, mm, ct, area.x, area.y, area.w, area.h,
                static_cast<int>(_params.quality), alphaMask};
    ObjectCache& oc = cacheFor(o);
    drawThroughMaskLayer(
        o, oc.masked, area, key, ctx,
        [&](const Ctx& c, const Matrix& shift) { drawPlaced(o, m.concat(shift), ct, c, flags | kSkipMask); },
        [&](const Ctx& c, const Matrix& shift) {
            Ctx mc = c;
            mc.coverage = !alphaMask;
            drawNode(mask, mm.concat(shift), ColorTransform{}, mc, kGivenTransform | kAllowMaskObject);
        });
}

void Compositor::drawScrollClipped(DisplayObject& o, const Matrix& m, const ColorTransform& ct, const Ctx& ctx,
                                   unsigned flags) {
    Rectangle window{0, 0, o.scrollRect()->width, o.scrollRect()->height};
    SDL_Rect area = intersect(roundOut(m.transformRect(window)), ctx.clip);
    if (emptyRect(area)) return;
    MaskKey key{o.renderVersion(), 0, m, m, ct, area.x, area.y, area.w, area.h, static_cast<int>(_params.quality), false};
    ObjectCache& oc = cacheFor(o);
    drawThroughMaskLayer(
        o, oc.scrolled, area, key, ctx,
        [&](const Ctx& c, const Matrix& shift) { drawContent(o, m.concat(shift), ct, c, flags | kSkipScrollClip); },
        [&](const Ctx& c, const Matrix& shift) { fillQuad(window, m.concat(shift), c.clip); });
}

template <class DrawContent, class DrawMask>
void Compositor::drawThroughMaskLayer(DisplayObject& o, MaskSlot& slot, const SDL_Rect& area, const MaskKey& key,
                                      const Ctx& ctx, DrawContent&& content, DrawMask&& mask) {
    if (area.w > kMaxLayerSide || area.h > kMaxLayerSide) return;
    if (!slot.valid || !(slot.key == key)) {
        Matrix shift = Matrix::translation(-area.x, -area.y);
        Matrix rootToLayer = ctx.rootToTarget.concat(shift);
        cairo_surface_t* into = sameSize(slot.content.surface, area.w, area.h) ? slot.content.surface : nullptr;
        cairo_surface_t* a = layer(area.w, area.h, into, ctx, rootToLayer, [&](const Ctx& c) { content(c, shift); });
        if (!a) return;
        cairo_surface_t* b = layer(area.w, area.h, nullptr, ctx, rootToLayer, [&](const Ctx& c) { mask(c, shift); });
        if (b) {
            pixels::multiplyByAlpha(pixels::viewOf(a), pixels::viewOf(b));
            cairo_surface_destroy(b);
        } else {
            pixels::clear(pixels::viewOf(a));
        }
        cairo_surface_mark_dirty(a);
        if (a != slot.content.surface) {
            dropSurface(slot.content);
            slot.content.surface = a;
        }
        slot.content.localRect = {0, 0, double(area.w), double(area.h)};
        slot.content.version = ++_nextLayerVersion;
        slot.content.smoothing = false;
        slot.key = key;
        slot.valid = true;
    }
    drawRaster(o, slot.content, Matrix::translation(area.x, area.y), ColorTransform{}, ctx, true);
}

// --- rasters and textures ---------------------------------------------------------

Compositor::ObjectCache& Compositor::cacheFor(DisplayObject& o) {
    auto [it, inserted] = _objects.try_emplace(&o);
    ObjectCache& oc = it->second;
    // A dead object's address may come back with a new object.
    if (!inserted && oc.owner.expired()) {
        freeCache(oc);
        oc = ObjectCache{};
    }
    if (inserted || oc.owner.expired()) oc.owner = o.weak_from_this();
    oc.lastUsed = _frame;
    return oc;
}

const RasterContent* Compositor::coverageOf(DisplayObject& o, double scale) {
    const Graphics* g = graphicsOf(o);
    if (!g) return o.rasterContent(scale);
    ObjectCache& oc = cacheFor(o);
    if (!oc.coverage) oc.coverage = std::make_unique<GraphicsRaster>(GraphicsRaster::Paint::Coverage);
    return oc.coverage->update(*g, scale);
}

void Compositor::drawRaster(DisplayObject& o, const RasterContent& rc, const Matrix& placed, const ColorTransform& ct,
                            const Ctx& ctx, bool layerPixels) {
    Matrix m = placed;
    PixelSnapping snap = layerPixels ? PixelSnapping::Always : rc.pixelSnapping;
    if (snap != PixelSnapping::Never && axisAligned(m)) {
        bool unit = std::abs(std::abs(m.a) - 1) < 1e-3 && std::abs(std::abs(m.d) - 1) < 1e-3;
        if (snap == PixelSnapping::Always || unit) {
            if (unit) {
                m.a = m.a < 0 ? -1 : 1;
                m.d = m.d < 0 ? -1 : 1;
            }
            Point p = m.transformPoint({rc.localRect.x, rc.localRect.y});
            m.tx += std::round(p.x) - p.x;
            m.ty += std::round(p.y) - p.y;
        }
    }
    ColorTransform use = ctx.coverage ? ColorTransform{} : ct;
    const RasterContent* src = &rc;
    bool pixelsUsed = false;
    if (!sdlCanApply(use)) {
        // Offsets below zero, multipliers above one or an alpha offset: bake
        // them into a copy, kept until the raster or the transform changes.
        ObjectCache& oc = cacheFor(o);
        if (!oc.tinted.surface || oc.tintedFrom != rasterKey(rc) || oc.tintedVersion != rc.version ||
            !(oc.tintedWith == use)) {
            pixelsUsed = true;
            pixels::View sv = pixels::viewOf(pixelsOf(rc));
            if (!sv.data) return;
            if (!sameSize(oc.tinted.surface, sv.width, sv.height)) {
                dropSurface(oc.tinted);
                oc.tinted.surface = pixels::createSurface(sv.width, sv.height);
                if (!oc.tinted.surface) return;
            }
            pixels::View tv = pixels::viewOf(oc.tinted.surface);
            for (int y = 0; y < sv.height; ++y) std::memcpy(tv.row(y), sv.row(y), static_cast<std::size_t>(sv.width) * 4);
            pixels::applyColorTransform(tv, use);
            cairo_surface_mark_dirty(oc.tinted.surface);
            oc.tinted.localRect = rc.localRect;
            oc.tinted.smoothing = rc.smoothing;
            oc.tinted.pixelSnapping = rc.pixelSnapping;
            oc.tinted.version = ++_nextLayerVersion;
            oc.tintedFrom = rasterKey(rc);
            oc.tintedVersion = rc.version;
            oc.tintedWith = use;
        }
        src = &oc.tinted;
        use = ColorTransform{};
    }
    if (src == &rc && writeOntoFreshTarget(rc, m, use, ctx)) return;
    TextureEntry* e = textureFor(*src, pixelsUsed);
    if (!e) return;
    SDL_ScaleMode scale;
    if (layerPixels || _params.quality == StageQuality::Low) scale = SDL_ScaleModeNearest;
    else if (_params.quality == StageQuality::Best) scale = SDL_ScaleModeBest;
    else scale = (src->smoothing || _params.smoothing) ? SDL_ScaleModeLinear : SDL_ScaleModeNearest;
    SDL_Color color{unitByte(use.redMultiplier), unitByte(use.greenMultiplier), unitByte(use.blueMultiplier),
                    unitByte(use.alphaMultiplier)};
    if (color.a == 0) return;
    SDL_BlendMode blend = (e->opaque && color.a == 255) ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
    const bool offsets = use.redOffset > 0 || use.greenOffset > 0 || use.blueOffset > 0;
    const SDL_Color offset{offsetByte(use.redOffset), offsetByte(use.greenOffset), offsetByte(use.blueOffset), color.a};
    // A flat colour (multipliers 0): the blackened raster plus the offsets
    // added through its silhouette is the silhouette blended in the offset
    // colour, to the same rounding, in one pass. Not for white, which SDL
    // blends unmodulated through a blitter that rounds otherwise.
    const bool flat = offsets && color.r == 0 && color.g == 0 && color.b == 0 &&
                      !(offset.r == 255 && offset.g == 255 && offset.b == 255);
    if (!flat) emitQuad(*e, false, src->localRect, m, color, blend, scale, ctx.clip);
    if (offsets) {
        // Offsets are added through a white copy of the raster's alpha.
        if (!e->silhouette || e->silhouetteVersion != e->version) {
            pixelsUsed = true;
            cairo_surface_t* pixels = pixelsOf(*src);
            if (!pixels || !upload(*e, pixels, true)) return;
            e->silhouetteVersion = e->version;
        }
        emitQuad(*e, true, src->localRect, m, offset, flat ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_ADD, scale, ctx.clip);
    }
    // The texture holds the pixels now. A raster drawn again unchanged drops
    // them; one that changes or is baked every frame keeps its surface to
    // paint into.
    if (!pixelsUsed && rc.surface && static_cast<long long>(e->width) * e->height > kDropPixelsAbove)
        if (auto source = rc.source.lock()) source->dropPixels();
}

cairo_surface_t* Compositor::pixelsOf(const RasterContent& rc) {
    if (rc.surface) return rc.surface;
    auto source = rc.source.lock();
    return source ? source->repaint() : nullptr;
}

Compositor::TextureEntry* Compositor::textureFor(const RasterContent& rc, bool& pixelsUsed) {
    std::shared_ptr<RasterSource> source = rc.source.lock();
    const void* key = source ? static_cast<const void*>(source.get()) : static_cast<const void*>(rc.surface);
    if (!key) return nullptr;
    auto [it, inserted] = _textures.try_emplace(key);
    TextureEntry& e = it->second;
    // A dead source's address may come back with a new raster.
    if (!inserted && source && e.source.expired()) {
        destroyTextures(e);
        e = TextureEntry{};
        inserted = true;
    }
    if (inserted) {
        if (source) e.source = source;
        else e.surface = cairo_surface_reference(rc.surface);
    }
    e.lastUsed = _frame;
    if (!e.texture || e.version != rc.version) {
        pixelsUsed = true;
        cairo_surface_t* pixels = pixelsOf(rc);
        if (!pixels || !upload(e, pixels, false)) return nullptr;
        e.version = rc.version;
    }
    return &e;
}

bool Compositor::upload(TextureEntry& e, cairo_surface_t* s, bool silhouette) {
    pixels::View v = pixels::viewOf(s);
    if (!v.data) return false;
    // Larger than the renderer takes: send a scaled-down copy; the quad
    // still covers the raster's whole rectangle.
    cairo_surface_t* scaled = nullptr;
    if ((_maxTextureW > 0 && v.width > _maxTextureW) || (_maxTextureH > 0 && v.height > _maxTextureH)) {
        double k = std::min(_maxTextureW > 0 ? double(_maxTextureW) / v.width : 1.0,
                            _maxTextureH > 0 ? double(_maxTextureH) / v.height : 1.0);
        int w = std::max(1, static_cast<int>(v.width * k)), h = std::max(1, static_cast<int>(v.height * k));
        scaled = pixels::createSurface(w, h);
        if (!scaled) return false;
        cairo_t* cr = cairo_create(scaled);
        cairo_scale(cr, double(w) / v.width, double(h) / v.height);
        cairo_set_source_surface(cr, s, 0, 0);
        cairo_paint(cr);
        cairo_destroy(cr);
        v = pixels::viewOf(scaled);
    }
    SDL_Texture*& tex = silhouette ? e.silhouette : e.texture;
    TexState& st = silhouette ? e.silhouetteState : e.state;
    int tw = 0, th = 0;
    if (tex) SDL_QueryTexture(tex, nullptr, nullptr, &tw, &th);
    // A size met before serves while it has room and does not waste most of it.
    const bool resized = tex && (tw != v.width || th != v.height);
    const bool room = !silhouette && resized && tw >= v.width && th >= v.height &&
                      pixels::roomNotWasted(static_cast<long long>(tw) * th, static_cast<long long>(v.width) * v.height);
    if (!tex || (resized && !room)) {
        if (tex) SDL_DestroyTexture(tex);
        tw = v.width;
        th = v.height;
        if (!silhouette && resized && static_cast<long long>(v.width) * v.height <= kRoomPixelsUpTo) {
            tw = pixels::sideWithRoom(v.width, kRoomGrowth);
            th = pixels::sideWithRoom(v.height, kRoomGrowth);
        }
        // A picture that replaces one gone at the same size, such as the
        // next page's art, takes over its texture instead of making one;
        // the upload below writes every pixel of it. Streaming on the
        // software renderer, the same memory there, so that softCopy can
        // read the pixels.
        tex = silhouette ? nullptr : takeDeadTexture(e, tw, th);
        if (!tex)
            tex = SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_ARGB8888,
                                    _software ? SDL_TEXTUREACCESS_STREAMING : SDL_TEXTUREACCESS_STATIC, tw, th);
        st = TexState{};
        if (!tex) {
            if (scaled) cairo_surface_destroy(scaled);
            return false;
        }
    }
    std::size_t n = static_cast<std::size_t>(v.width) * v.height;
    // Converted a band of rows at a time: a staging copy of a whole
    // full-stage picture would stay allocated for good.
    const int bandRows = std::clamp(kStagingPixels / std::max(1, v.width), 1, v.height);
    const std::size_t bandPixels = static_cast<std::size_t>(bandRows) * v.width;
    if (_staging.size() < bandPixels) _staging.resize(bandPixels);
    for (int y0 = 0; y0 < v.height; y0 += bandRows) {
        const int rows = std::min(bandRows, v.height - y0);
        pixels::View band{v.row(y0), v.width, rows, v.stride};
        if (silhouette) {
            for (int y = 0; y < rows; ++y) {
                const std::uint32_t* row = band.row(y);
                std::uint32_t* out = &_staging[static_cast<std::size_t>(y) * v.width];
                for (int x = 0; x < v.width; ++x) out[x] = (row[x] & 0xFF000000u) | 0x00FFFFFFu;
            }
        } else {
            pixels::toStraightAlpha(band, _staging.data(), v.width);
        }
        SDL_Rect r{0, y0, v.width, rows};
        SDL_UpdateTexture(tex, &r, _staging.data(), v.width * 4);
    }
    if (tw != v.width || th != v.height) {
        // Filtering at the raster's edge may reach the pixel beyond it:
        // transparent, as past a texture's edge, not a larger size's.
        const std::size_t edge = static_cast<std::size_t>(std::max(v.width, v.height)) + 1;
        if (_staging.size() < edge) _staging.resize(edge);
        std::fill_n(_staging.begin(), edge, 0u);
        if (tw > v.width) {
            SDL_Rect column{v.width, 0, 1, std::min(th, v.height + 1)};
            SDL_UpdateTexture(tex, &column, _staging.data(), 4);
        }
        if (th > v.height) {
            SDL_Rect row{0, v.height, std::min(tw, v.width + 1), 1};
            SDL_UpdateTexture(tex, &row, _staging.data(), row.w * 4);
        }
    }
    if (!silhouette) {
        if (n >= kOpaqueBoxPixels) {
            const pixels::Box box = pixels::opaqueBox(v);
            e.opaqueBox = {box.x, box.y, box.w, box.h};
            e.opaque = box.w == v.width && box.h == v.height;
        } else {
            e.opaque = pixels::isOpaque(v);
            e.opaqueBox = e.opaque ? SDL_Rect{0, 0, v.width, v.height} : SDL_Rect{0, 0, 0, 0};
        }
        e.width = v.width;
        e.height = v.height;
        e.texW = tw;
        e.texH = th;
    }
    (silhouette ? e.silhouetteSerial : e.serial) = ++_uploadSerial;
    ++_stats.uploads;
    _stats.uploadedPixels += n;
    if (scaled) cairo_surface_destroy(scaled);
    return true;
}

void Compositor::setState(SDL_Texture* t, TexState& st, SDL_BlendMode blend, SDL_ScaleMode scale, SDL_Color mod) {
    if (st.blend != blend) {
        SDL_SetTextureBlendMode(t, blend);
        st.blend = blend;
    }
    if (!st.scaleSet || st.scale != scale) {
        SDL_SetTextureScaleMode(t, scale);
        st.scale = scale;
        st.scaleSet = true;
    }
    if (st.mod.r != mod.r || st.mod.g != mod.g || st.mod.b != mod.b) {
        SDL_SetTextureColorMod(t, mod.r, mod.g, mod.b);
        st.mod.r = mod.r; st.mod.g = mod.g; st.mod.b = mod.b;
    }
    if (st.mod.a != mod.a) {
        SDL_SetTextureAlphaMod(t, mod.a);
        st.mod.a = mod.a;
    }
}

void Compositor::applyClip(const SDL_Rect& r) {
    if (!_clipDirty && r.x == _appliedClip.x && r.y == _appliedClip.y && r.w == _appliedClip.w && r.h == _appliedClip.h)
        return;
    SDL_RenderSetClipRect(_renderer, &r);
    _appliedClip = r;
    _clipDirty = false;
}

void Compositor::emitQuad(TextureEntry& e, bool silhouette, const Rectangle& local, const Matrix& m, SDL_Color color,
                          SDL_BlendMode blend, SDL_ScaleMode scale, const SDL_Rect& clip) {
    SDL_Texture* tex = silhouette ? e.silhouette : e.texture;
    TexState& st = silhouette ? e.silhouetteState : e.state;
    if (!tex || emptyRect(clip)) return;
    Point p[4] = {m.transformPoint({local.x, local.y}), m.transformPoint({local.right(), local.y}),
                  m.transformPoint({local.right(), local.bottom()}), m.transformPoint({local.x, local.bottom()})};
    double x0 = std::min({p[0].x, p[1].x, p[2].x, p[3].x}), x1 = std::max({p[0].x, p[1].x, p[2].x, p[3].x});
    double y0 = std::min({p[0].y, p[1].y, p[2].y, p[3].y}), y1 = std::max({p[0].y, p[1].y, p[2].y, p[3].y});
    if (x1 <= clip.x || y1 <= clip.y || x0 >= clip.x + clip.w || y0 >= clip.y + clip.h) return;
    if (!(x1 - x0 < 1e7 && y1 - y0 < 1e7)) return;
    ++_stats.quads;
    if (_recorder) {
        DrawRecord r{tex, {}};
        const SDL_FPoint u = silhouette ? SDL_FPoint{1, 1} : e.usedUV();
        const float uv[4][2] = {{0, 0}, {u.x, 0}, {u.x, u.y}, {0, u.y}};
        for (int i = 0; i < 4; ++i)
            r.vertices[i] = {{float(p[i].x), float(p[i].y)}, color, {uv[i][0], uv[i][1]}};
        _recorder->push_back(r);
    }
    // The software renderer places rectangles on whole pixels by cutting
    // coordinates off; round them first so nothing moves by a pixel.
    if (_software) {
        x0 = std::round(x0); x1 = std::round(x1);
        y0 = std::round(y0); y1 = std::round(y1);
        if (x1 <= x0 || y1 <= y0) return;
    }
    DrawCmd c;
    c.texture = tex;
    c.state = &st;
    c.entry = silhouette ? nullptr : &e;
    c.key.texture = reinterpret_cast<std::uintptr_t>(tex);
    c.key.serial = silhouette ? e.silhouetteSerial : e.serial;
    c.setClip(clip);
    c.setColor(color);
    c.key.blend = blend;
    c.key.scale = scale;
    if (axisAligned(m)) {
        c.key.kind = DrawCmd::Kind::Copy;
        c.key.x[0] = float(x0); c.key.x[1] = float(y0); c.key.x[2] = float(x1 - x0); c.key.x[3] = float(y1 - y0);
        c.key.flip = (m.a < 0 ? SDL_FLIP_HORIZONTAL : 0) | (m.d < 0 ? SDL_FLIP_VERTICAL : 0);
    } else if (quarterTurn(m)) {
        // A quarter turn: the texture's width runs down the screen. SDL turns
        // the unturned rectangle about its centre.
        double w = y1 - y0, h = x1 - x0, cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
        c.key.kind = DrawCmd::Kind::Copy;
        c.key.x[0] = float(cx - w / 2); c.key.x[1] = float(cy - h / 2); c.key.x[2] = float(w); c.key.x[3] = float(h);
        c.key.angle = 90.0;
        c.key.flip = (m.b < 0 ? SDL_FLIP_HORIZONTAL : 0) | (m.c > 0 ? SDL_FLIP_VERTICAL : 0);
    } else {
        c.key.kind = DrawCmd::Kind::Geometry;
        for (int i = 0; i < 4; ++i) {
            c.key.x[i] = float(p[i].x);
            c.key.y[i] = float(p[i].y);
        }
    }
    // A pixel of margin: filtering may reach the pixel next to an edge.
    int bx0 = clampCoord(std::floor(x0)) - 1, by0 = clampCoord(std::floor(y0)) - 1;
    int bx1 = clampCoord(std::ceil(x1)) + 1, by1 = clampCoord(std::ceil(y1)) + 1;
    c.bounds = intersect(clip, {bx0, by0, bx1 - bx0, by1 - by0});
    // Unscaled, unturned and opaque where its texture is: it replaces those
    // pixels, blended or not (a silhouette has its texture's alpha).
    if (_software && c.key.kind == DrawCmd::Kind::Copy && c.key.angle == 0 && c.key.flip == 0 && color.a == 255 &&
        (blend == SDL_BLENDMODE_NONE || blend == SDL_BLENDMODE_BLEND) && !emptyRect(e.opaqueBox) &&
        static_cast<int>(c.key.x[2]) == e.width && static_cast<int>(c.key.x[3]) == e.height) {
        const SDL_Rect box{static_cast<int>(c.key.x[0]) + e.opaqueBox.x, static_cast<int>(c.key.x[1]) + e.opaqueBox.y,
                           e.opaqueBox.w, e.opaqueBox.h};
        c.cover = intersect(clip, box);
    }
    if (_collecting && _layerDepth == 0) _cmds.push_back(c);
    else execute(c, clip);
}

bool Compositor::writeOntoFreshTarget(const RasterContent& rc, const Matrix& m, const ColorTransform& ct,
                                      const Ctx& ctx) {
    if (!_oneOff || !_software || _recorder || ctx.coverage || !_freshTarget ||
        SDL_GetRenderTarget(_renderer) != _freshTarget)
        return false;
    if (!ct.isIdentity() || !axisAligned(m) || m.a <= 0 || m.d <= 0) return false;
    cairo_surface_t* pixels = pixelsOf(rc);
    const pixels::View v = pixels::viewOf(pixels);
    if (!v.data || static_cast<long long>(v.width) * v.height <= kRecyclePixelsAbove) return false;
    // Where emitQuad would put it on this renderer; one texture pixel to one
    // target pixel only.
    const Point p0 = m.transformPoint({rc.localRect.x, rc.localRect.y});
    const Point p1 = m.transformPoint({rc.localRect.right(), rc.localRect.bottom()});
    const double x0 = std::round(p0.x), y0 = std::round(p0.y), x1 = std::round(p1.x), y1 = std::round(p1.y);
    if (!(std::abs(x0) < 1e7 && std::abs(y0) < 1e7) || x1 - x0 != v.width || y1 - y0 != v.height) return false;
    int tw = 0, th = 0;
    SDL_QueryTexture(_freshTarget, nullptr, nullptr, &tw, &th);
    const SDL_Rect dst{static_cast<int>(x0), static_cast<int>(y0), v.width, v.height};
    const SDL_Rect area = intersect(intersect(dst, ctx.clip), SDL_Rect{0, 0, tw, th});
    if (emptyRect(area)) return false;
    // Opaque where it lands (art bleeds past the page with soft edges):
    // there its premultiplied pixels are the straight ones a texture would
    // hold, and a copy of them replaces what is under them.
    const pixels::View shown{v.row(area.y - dst.y) + (area.x - dst.x), area.w, area.h, v.stride};
    if (!pixels::isOpaque(shown)) return false;
    // The target's clear is still queued: it lands first.
    SDL_RenderFlush(_renderer);
    if (SDL_UpdateTexture(_freshTarget, &area, shown.data, v.stride * 4) != 0) return false;
    _freshTarget = nullptr;
    ++_stats.quads;
    return true;
}

void Compositor::execute(const DrawCmd& c, const SDL_Rect& within) {
    _freshTarget = nullptr;
    SDL_Rect clip = intersect(c.clip, within);
    if (emptyRect(clip) || !SDL_HasIntersection(&c.bounds, &clip)) return;
    applyClip(clip);
    const auto blend = static_cast<SDL_BlendMode>(c.key.blend);
    const auto scale = static_cast<SDL_ScaleMode>(c.key.scale);
    switch (c.key.kind) {
        case DrawCmd::Kind::Copy: {
            SDL_FRect dst{c.key.x[0], c.key.x[1], c.key.x[2], c.key.x[3]};
            SDL_Texture* tex = c.texture;
            TexState* st = c.state;
            if (_software && c.entry && c.texture == c.entry->texture && c.key.angle == 0 && c.key.flip == 0) {
                // The software renderer places whole pixels, cutting the
                // coordinates off as it does here.
                const int x = static_cast<int>(dst.x), y = static_cast<int>(dst.y);
                const int w = static_cast<int>(dst.w), h = static_cast<int>(dst.h);
                int tw = 0, th = 0;
                SDL_GetRendererOutputSize(_renderer, &tw, &th);
                const bool crossesEdge = x < 0 || y < 0 || x + w > tw || y + h > th;
                if (SDL_Texture* scaled = scaledCopy(*c.entry, w, h, scale, crossesEdge, st)) {
                    tex = scaled;
                    applyClip(clip);
                }
            }
            if (tex == c.texture && c.key.angle == 0 && c.key.flip == 0 && softCopy(c, clip)) break;
            setState(tex, *st, blend, scale, c.color);
            // An unturned, unflipped copy takes the plain path: the software
            // renderer's turning one works through a copy of the whole
            // picture, however little of it the clip lets through.
            const bool own = c.entry && tex == c.entry->texture;
            const SDL_Rect copyArea = own ? SDL_Rect{0, 0, c.entry->width, c.entry->height}
                                          : SDL_Rect{0, 0, c.entry ? c.entry->scaledW : 0, c.entry ? c.entry->scaledH : 0};
            // The whole texture unless only a part of it is the picture.
            const SDL_Rect* area = tex != c.texture || (own && c.entry->roomy()) ? &copyArea : nullptr;
            if (c.key.angle == 0 && c.key.flip == 0)
                SDL_RenderCopyF(_renderer, tex, area, &dst);
            else
                SDL_RenderCopyExF(_renderer, tex, own ? area : nullptr, &dst, c.key.angle, nullptr,
                                  static_cast<SDL_RendererFlip>(c.key.flip));
            break;
        }
        case DrawCmd::Kind::Geometry: {
            setState(c.texture, *c.state, blend, scale, SDL_Color{255, 255, 255, 255});
            const SDL_FPoint u = c.entry && c.texture == c.entry->texture ? c.entry->usedUV() : SDL_FPoint{1, 1};
            const float uv[4][2] = {{0, 0}, {u.x, 0}, {u.x, u.y}, {0, u.y}};
            SDL_Vertex v[4];
            for (int i = 0; i < 4; ++i) v[i] = {{c.key.x[i], c.key.y[i]}, c.color, {uv[i][0], uv[i][1]}};
            static const int indices[6] = {0, 1, 2, 0, 2, 3};
            SDL_RenderGeometry(_renderer, c.texture, v, 4, indices, 6);
            break;
        }
        case DrawCmd::Kind::Plane: {
            SDL_SetTextureBlendMode(c.texture, SDL_BLENDMODE_NONE);
            SDL_SetTextureScaleMode(c.texture, SDL_ScaleModeLinear);
            SDL_FRect dst{c.key.x[0], c.key.x[1], c.key.x[2], c.key.x[3]};
            SDL_RenderCopyF(_renderer, c.texture, nullptr, &dst);
            break;
        }
    }
}

bool Compositor::softCopy(const DrawCmd& c, const SDL_Rect& clip) {
    if (!_software || !softblit::handles(static_cast<SDL_BlendMode>(c.key.blend), c.color)) return false;
    // Only the window: a render target's pixels cannot be reached.
    SDL_Window* window = SDL_RenderGetWindow(_renderer);
    if (!window || SDL_GetRenderTarget(_renderer)) return false;
    // What SDL still holds queued lands first, on the surface it draws on
    // (after a resize, the one it makes anew).
    SDL_RenderFlush(_renderer);
    SDL_Surface* target = SDL_GetWindowSurface(window);
    if (!target || target->format->format != SDL_PIXELFORMAT_RGB888) return false;
    SDL_Rect viewport;
    float sx = 1, sy = 1;
    SDL_RenderGetViewport(_renderer, &viewport);
    SDL_RenderGetScale(_renderer, &sx, &sy);
    if (viewport.x != 0 || viewport.y != 0 || sx != 1 || sy != 1) return false;
    Uint32 format = 0;
    int access = 0, tw = 0, th = 0;
    if (SDL_QueryTexture(c.texture, &format, &access, &tw, &th) != 0 || format != SDL_PIXELFORMAT_ARGB8888 ||
        access != SDL_TEXTUREACCESS_STREAMING)
        return false;
    // The picture, in the top-left of a texture with room to spare.
    if (c.entry && c.texture == c.entry->texture) {
        tw = c.entry->width;
        th = c.entry->height;
    }
    // Whole pixels, the coordinates cut off, as the software renderer does;
    // only unscaled copies.
    const SDL_Rect dst{static_cast<int>(c.key.x[0]), static_cast<int>(c.key.x[1]), static_cast<int>(c.key.x[2]),
                       static_cast<int>(c.key.x[3])};
    if (dst.w != tw || dst.h != th) return false;
    const SDL_Rect area = intersect(intersect(dst, clip), SDL_Rect{0, 0, target->w, target->h});
    if (emptyRect(area)) return true;
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(c.texture, nullptr, &pixels, &pitch) != 0) return false;
    if (SDL_MUSTLOCK(target) && SDL_LockSurface(target) != 0) {
        SDL_UnlockTexture(c.texture);
        return false;
    }
    const int srcPitch = pitch / 4, dstPitch = target->pitch / 4;
    const auto* from = static_cast<const std::uint32_t*>(pixels) + static_cast<std::ptrdiff_t>(area.y - dst.y) * srcPitch +
                       (area.x - dst.x);
    auto* to = static_cast<std::uint32_t*>(target->pixels) + static_cast<std::ptrdiff_t>(area.y) * dstPitch + area.x;
    softblit::copy(from, srcPitch, to, dstPitch, area.w, area.h, c.color,
                   c.key.blend == SDL_BLENDMODE_ADD ? softblit::Mode::Add : softblit::Mode::Blend);
    if (SDL_MUSTLOCK(target)) SDL_UnlockSurface(target);
    SDL_UnlockTexture(c.texture);
    return true;
}

SDL_Texture* Compositor::scaledCopy(TextureEntry& e, int w, int h, SDL_ScaleMode scale, bool crossesEdge,
                                    TexState*& state) {
    if (w <= 0 || h <= 0 || (w == e.width && h == e.height)) return nullptr;
    // A sharp stretch inside the target is sampled as it is blended, with
    // no buffer; a smooth one, or one crossing the edge, goes through a
    // buffer of the drawn size, the same pixels this copy keeps.
    if (scale == SDL_ScaleModeNearest && !crossesEdge) return nullptr;
    if (static_cast<long long>(w) * h > static_cast<long long>(kMaxLayerSide) * kMaxLayerSide / 4) return nullptr;
    if (!e.scaled || e.scaledW != w || e.scaledH != h || e.scaledSerial != e.serial || e.scaledMode != scale) {
        // A picture whose drawn size changes every frame (a zoom) reuses a
        // texture with room to spare rather than making one each frame.
        const bool fits = e.scaled && e.scaledCapW >= w && e.scaledCapH >= h;
        const bool wasteful = fits && !pixels::roomNotWasted(static_cast<long long>(e.scaledCapW) * e.scaledCapH,
                                                             static_cast<long long>(w) * h);
        if (e.scaled && (!fits || wasteful)) {
            releaseTarget(e.scaled);
            e.scaled = nullptr;
        }
        if (!e.scaled) {
            // From the pool of render targets, which outlives the entries: the
            // pictures of each new promotion or page reuse the last ones' room.
            e.scaled = acquireTarget(w, h);
            if (!e.scaled) return nullptr;
            SDL_QueryTexture(e.scaled, nullptr, nullptr, &e.scaledCapW, &e.scaledCapH);
            // A target may have been drawn tinted before; its state is set anew.
            SDL_SetTextureColorMod(e.scaled, 255, 255, 255);
            SDL_SetTextureAlphaMod(e.scaled, 255);
            e.scaledState = TexState{};
        }
        SDL_Texture* previous = SDL_GetRenderTarget(_renderer);
        if (SDL_SetRenderTarget(_renderer, e.scaled) != 0) return nullptr;
        SDL_RenderSetClipRect(_renderer, nullptr);
        SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(_renderer, 0, 0, 0, 0);
        SDL_RenderClear(_renderer);
        // Stretched as the renderer stretches into its own buffer: no
        // blending, no tint; those apply when the copy is drawn.
        setState(e.texture, e.state, SDL_BLENDMODE_NONE, scale, SDL_Color{255, 255, 255, 255});
        const SDL_Rect all{0, 0, w, h}, picture{0, 0, e.width, e.height};
        SDL_RenderCopy(_renderer, e.texture, e.roomy() ? &picture : nullptr, &all);
        SDL_SetRenderTarget(_renderer, previous);
        _clipDirty = true;
        e.scaledW = w;
        e.scaledH = h;
        e.scaledSerial = e.serial;
        e.scaledMode = scale;
        ++_stats.uploads;
    }
    state = &e.scaledState;
    return e.scaled;
}

// --- frames and damage --------------------------------------------------------------

void Compositor::beginFrame(std::uint32_t clearRgb, bool full) {
    _collecting = _renderer != nullptr;
    // Only the software renderer's back buffer keeps the last frame's pixels.
    _fullFrame = full || !_software;
    _clearRgb = clearRgb & 0xFFFFFF;
    _frameW = _frameH = 0;
    if (_renderer) SDL_GetRendererOutputSize(_renderer, &_frameW, &_frameH);
    _cmds.clear();
}

void Compositor::addDamage(const SDL_Rect& in) {
    SDL_Rect r = intersect(in, {0, 0, _frameW, _frameH});
    if (emptyRect(r)) return;
    // Rectangles that overlap or touch become one, so that no pixel is drawn twice.
    for (std::size_t i = 0; i < _damage.size();) {
        const SDL_Rect& d = _damage[i];
        if (r.x <= d.x + d.w && d.x <= r.x + r.w && r.y <= d.y + d.h && d.y <= r.y + r.h) {
            SDL_Rect u;
            SDL_UnionRect(&r, &d, &u);
            r = u;
            _damage.erase(_damage.begin() + static_cast<std::ptrdiff_t>(i));
            i = 0;
        } else {
            ++i;
        }
    }
    _damage.push_back(r);
    constexpr std::size_t kMaxRects = 16;
    if (_damage.size() > kMaxRects) {
        SDL_Rect all = _damage[0];
        for (const auto& d : _damage) SDL_UnionRect(&all, &d, &all);
        _damage.assign(1, all);
    }
}

void Compositor::collectDamage() {
    // Quads both frames draw in the same order leave their pixels as they
    // were; every other quad, old or new, damages what it covers. Matching
    // keeps order (both indices only grow), so a pixel outside the damage
    // sees the same quads in the same order as last frame.
    constexpr std::size_t kLookAhead = 32;
    const auto& old = _lastCmds;
    const auto& cur = _cmds;
    std::size_t i = 0, j = 0;
    while (i < old.size() || j < cur.size()) {
        if (i < old.size() && j < cur.size() && old[i].key == cur[j].key) {
            ++i;
            ++j;
            continue;
        }
        std::size_t skipNew = 0, skipOld = 0;
        if (i < old.size())
            for (std::size_t k = 1; k <= kLookAhead && j + k < cur.size(); ++k)
                if (cur[j + k].key == old[i].key) { skipNew = k; break; }
        if (j < cur.size())
            for (std::size_t k = 1; k <= kLookAhead && i + k < old.size(); ++k)
                if (old[i + k].key == cur[j].key) { skipOld = k; break; }
        if (skipNew && (!skipOld || skipNew <= skipOld)) {
            for (std::size_t k = 0; k < skipNew; ++k) addDamage(cur[j + k].bounds);
            j += skipNew;
        } else if (skipOld) {
            for (std::size_t k = 0; k < skipOld; ++k) addDamage(old[i + k].bounds);
            i += skipOld;
        } else {
            if (i < old.size()) addDamage(old[i++].bounds);
            if (j < cur.size()) addDamage(cur[j++].bounds);
        }
    }
}

bool Compositor::endFrame() {
    if (!_collecting) return false;
    _collecting = false;
    bool full = _fullFrame || !_haveLastFrame || _frameW != _lastFrameW || _frameH != _lastFrameH ||
                _clearRgb != _lastClearRgb;
    _damage.clear();
    if (!full) {
        collectDamage();
        // Most of the window changed: one plain redraw is cheaper than many cut ones.
        long long area = 0;
        for (const auto& d : _damage) area += static_cast<long long>(d.w) * d.h;
        if (area * 10 > static_cast<long long>(_frameW) * _frameH * 6) full = true;
    }
    SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(_renderer, (_clearRgb >> 16) & 0xff, (_clearRgb >> 8) & 0xff, _clearRgb & 0xff, 255);
    if (full) {
        const SDL_Rect all{0, 0, _frameW, _frameH};
        _damage.assign(1, all);
        SDL_RenderSetClipRect(_renderer, nullptr);
        _clipDirty = true;
        const std::size_t from = firstShown(all);
        if (from == 0) SDL_RenderClear(_renderer);
        for (std::size_t i = from; i < _cmds.size(); ++i) execute(_cmds[i], all);
    } else {
        for (const auto& d : _damage) {
            SDL_RenderSetClipRect(_renderer, &d);
            _clipDirty = true;
            const std::size_t from = firstShown(d);
            if (from == 0) SDL_RenderFillRect(_renderer, &d);
            for (std::size_t i = from; i < _cmds.size(); ++i) execute(_cmds[i], d);
        }
    }
    SDL_RenderSetClipRect(_renderer, nullptr);
    _clipDirty = true;
    std::swap(_cmds, _lastCmds);
    _cmds.clear();
    _haveLastFrame = true;
    _lastFrameW = _frameW;
    _lastFrameH = _frameH;
    _lastClearRgb = _clearRgb;
    sweep(false);
    return !_damage.empty();
}

std::size_t Compositor::firstShown(const SDL_Rect& area) const {
    for (std::size_t i = _cmds.size(); i-- > 0;)
        if (contains(_cmds[i].cover, area)) return i;
    return 0;
}

void Compositor::fillQuad(const Rectangle& local, const Matrix& m, const SDL_Rect& clip) {
    _freshTarget = nullptr;
    applyClip(clip);
    Point p[4] = {m.transformPoint({local.x, local.y}), m.transformPoint({local.right(), local.y}),
                  m.transformPoint({local.right(), local.bottom()}), m.transformPoint({local.x, local.bottom()})};
    SDL_Vertex v[4];
    for (int i = 0; i < 4; ++i) v[i] = {{float(p[i].x), float(p[i].y)}, {255, 255, 255, 255}, {0, 0}};
    static const int indices[6] = {0, 1, 2, 0, 2, 3};
    SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_BLEND);
    SDL_RenderGeometry(_renderer, nullptr, v, 4, indices, 6);
}

// --- offscreen layers ------------------------------------------------------------------

SDL_Texture* Compositor::acquireTarget(int w, int h) {
    Target* best = nullptr;
    for (auto& t : _targets)
        if (!t.inUse && t.w >= w && t.h >= h && (!best || t.w * t.h < best->w * best->h)) best = &t;
    // A much larger free target would waste its clear; make a fitting one.
    if (best && static_cast<long long>(best->w) * best->h <= 4LL * std::max(w * h, 64 * 64)) {
        best->inUse = true;
        best->lastUsed = _frame;
        return best->texture;
    }
    int tw = (w + 63) / 64 * 64, th = (h + 63) / 64 * 64;
    if (_maxTextureW > 0) tw = std::min(tw, _maxTextureW);
    if (_maxTextureH > 0) th = std::min(th, _maxTextureH);
    if (tw < w || th < h) return nullptr;
    SDL_Texture* t = SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, tw, th);
    if (!t) return nullptr;
    _targets.push_back({t, tw, th, true, _frame});
    return t;
}

void Compositor::releaseTarget(SDL_Texture* t) {
    for (auto& target : _targets)
        if (target.texture == t) {
            target.inUse = false;
            target.lastUsed = _frame;
        }
}

template <class F>
cairo_surface_t* Compositor::layer(int w, int h, cairo_surface_t* into, const Ctx& outer, const Matrix& rootToLayer, F&& draw) {
    if (w <= 0 || h <= 0) return nullptr;
    SDL_Texture* target = acquireTarget(w, h);
    if (!target) return nullptr;
    SDL_Texture* previous = SDL_GetRenderTarget(_renderer);
    if (SDL_SetRenderTarget(_renderer, target) != 0) {
        releaseTarget(target);
        return nullptr;
    }
    _clipDirty = true;
    SDL_RenderSetClipRect(_renderer, nullptr);
    SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(_renderer, 0, 0, 0, 0);
    SDL_RenderClear(_renderer);
    _freshTarget = target;
    Ctx inner;
    inner.rootToTarget = rootToLayer;
    inner.clip = {0, 0, w, h};
    inner.depth = outer.depth + 1;
    ++_layerDepth;  // quads of a layer are drawn at once, never collected
    draw(static_cast<const Ctx&>(inner));
    --_layerDepth;
    // The target this layer is drawn on next, if it is one, holds more than its clear now.
    _freshTarget = nullptr;
    cairo_surface_t* s = sameSize(into, w, h) ? into : pixels::createSurface(w, h);
    if (s) {
        cairo_surface_flush(s);
        SDL_Rect all{0, 0, w, h};
        SDL_RenderSetClipRect(_renderer, nullptr);
        if (SDL_RenderReadPixels(_renderer, &all, SDL_PIXELFORMAT_ARGB8888, cairo_image_surface_get_data(s),
                                 cairo_image_surface_get_stride(s)) != 0)
            pixels::clear(pixels::viewOf(s));
        cairo_surface_mark_dirty(s);
    }
    SDL_SetRenderTarget(_renderer, previous);
    _clipDirty = true;
    releaseTarget(target);
    ++_stats.layers;
    return s;
}

}  // namespace runtime

namespace runtime {

void Compositor::drawVideo(Video& video, const Matrix& m, const ColorTransform& ct, const Ctx& ctx) {
    const VideoFrame* frame = video.frame();
    if (!frame || frame->width <= 0 || frame->height <= 0) return;
    auto& slot = _videos[&video];
    if (!slot || slot->owner.expired()) {
        slot = std::make_unique<VideoEntry>();
        slot->owner = video.weak_from_this();
    }
    VideoEntry& e = *slot;
    e.lastUsed = _frame;
    if (e.texture.update(_renderer, *frame, video.frameSerial())) {
        ++_stats.uploads;
        _stats.uploadedPixels += static_cast<std::uint64_t>(frame->width) * frame->height;
        e.quad.serial = ++_uploadSerial;
    }
    if (!e.texture.texture()) return;
    if (e.quad.texture != e.texture.texture()) {
        e.quad.texture = e.texture.texture();
        e.quad.state = TexState{};
        e.quad.serial = ++_uploadSerial;
    }
    SDL_Color color{unitByte(ct.redMultiplier), unitByte(ct.greenMultiplier), unitByte(ct.blueMultiplier),
                    unitByte(ct.alphaMultiplier)};
    if (color.a == 0) return;
    const SDL_BlendMode blend = color.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
    const SDL_ScaleMode scale = (video.smoothing() || _params.smoothing) && _params.quality != StageQuality::Low
                                    ? SDL_ScaleModeLinear
                                    : SDL_ScaleModeNearest;
    emitQuad(e.quad, false, video.contentBounds(), m, color, blend, scale, ctx.clip);
}

void Compositor::drawVideoPlane(VideoTexture& texture, const VideoFrame& frame, std::uint64_t serial,
                                const Rectangle& target) {
    if (target.width <= 0 || target.height <= 0) return;
    if (texture.update(_renderer, frame, serial)) {
        ++_stats.uploads;
        _stats.uploadedPixels += static_cast<std::uint64_t>(frame.width) * frame.height;
    }
    if (!texture.texture()) return;
    int w = 0, h = 0;
    if (SDL_Texture* t = SDL_GetRenderTarget(_renderer)) SDL_QueryTexture(t, nullptr, nullptr, &w, &h);
    else SDL_GetRendererOutputSize(_renderer, &w, &h);
    DrawCmd c;
    c.texture = texture.texture();
    c.key.kind = DrawCmd::Kind::Plane;
    c.key.texture = reinterpret_cast<std::uintptr_t>(texture.texture());
    c.key.serial = serial;
    c.key.x[0] = float(target.x); c.key.x[1] = float(target.y);
    c.key.x[2] = float(target.width); c.key.x[3] = float(target.height);
    c.setClip({0, 0, w, h});
    c.bounds = intersect(c.clip, roundOut(target));
    if (_collecting && _layerDepth == 0) _cmds.push_back(c);
    else execute(c, c.clip);
    ++_stats.quads;
}

}  // namespace runtime
