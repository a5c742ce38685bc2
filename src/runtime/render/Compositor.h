#pragma once
#include <SDL.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "runtime/core/LifeToken.h"
#include "runtime/core/Scheduler.h"
#include "runtime/display/DisplayObject.h"
#include "runtime/display/GraphicsRaster.h"
#include "runtime/display/Stage.h"
#include "runtime/geom/Geom.h"
#include "runtime/render/VideoTexture.h"

typedef struct _cairo_surface cairo_surface_t;

namespace runtime {

// What one or more renders did; tests and benchmarks read it.
struct RenderStats {
    std::uint64_t uploads = 0;         // textures filled from pixels
    std::uint64_t uploadedPixels = 0;
    std::uint64_t quads = 0;           // textured quads drawn
    std::uint64_t layers = 0;          // subtrees drawn offscreen (cache, filters, masks)
};

struct RenderParams {
    // From the root's space to target pixels. With ownTransform the root's
    // space is its parent's, otherwise the root's own.
    Matrix matrix;
    ColorTransform colorTransform;
    std::optional<Rectangle> clip;     // target pixels
    StageQuality quality = StageQuality::High;
    bool smoothing = false;            // smooth every bitmap, whatever its own setting
    // false draws the root as a bitmap draw does: without its own matrix,
    // alpha, colour transform, visibility, mask and filters.
    bool ownTransform = true;
};

// Draws a display list on an SDL_Renderer: every object's raster content as
// a texture placed by its full affine transform, alpha and colour transform
// multiplied down the tree. Textures are made once per raster and re-filled
// only when the raster's version changes, so a frame where nothing changed
// uploads nothing. Masks that are plain rectangles (and scrollRects) clip;
// other masks, cacheAsBitmap and filters go through offscreen layers that
// are kept until the subtree changes. A vector mask masks by its shape; when
// both the masked object and the mask are cached as bitmaps the mask's
// alpha applies, as on the platform.
//
// Textures hold straight alpha and are blended with SDL's standard modes,
// which every renderer (the software one included) supports; what a layer
// reads back is premultiplied and goes through the same upload path.
class Compositor {
public:
    // idleFrames: renders after which an unused texture or layer is freed.
    explicit Compositor(SDL_Renderer* renderer, int idleFrames = 120);
    ~Compositor();
    Compositor(const Compositor&) = delete;
    Compositor& operator=(const Compositor&) = delete;

    // Draws root and its subtree on the renderer's current target.
    void render(DisplayObject& root, const RenderParams& params = {});

    // A window frame: between beginFrame and endFrame the renders and video
    // planes drawn on the window are collected, not drawn; endFrame compares
    // them with the last frame's and redraws only the pixels that differ (the
    // union of the changed quads' rectangles, after filling them with the
    // clear colour), or everything when `full`, when most of the window
    // changed, or on a renderer whose back buffer does not keep its pixels
    // (only the software one does). False when nothing needed drawing.
    void beginFrame(std::uint32_t clearRgb, bool full);
    bool endFrame();
    // What the last endFrame redrew, in target pixels; one rectangle of the
    // whole target after a full redraw.
    const std::vector<SDL_Rect>& damage() const { return _damage; }
    // Draws a picture of a video stream into a rectangle of target pixels
    // (the stage video plane); uploads it only when it is a new one.
    void drawVideoPlane(VideoTexture& texture, const VideoFrame& frame, std::uint64_t serial, const Rectangle& target);
    // Draws into a premultiplied ARGB32 cairo surface of width x height
    // through a render target: `into` when it has that size, else a new one
    // the caller owns; nullptr when the renderer cannot make one.
    cairo_surface_t* renderToSurface(DisplayObject& root, const RenderParams& params, int width, int height,
                                     cairo_surface_t* into = nullptr);
    // Frees the idle render targets larger than a small layer's: a
    // capture's, as much memory as the picture itself.
    void freeLargeIdleTargets();
    // Frees every idle render target larger than that: the pool a moving
    // picture draws its layers and scaled copies from, idle at rest.
    void freeIdleTargets(long long abovePixels = 0);
    // At rest: the same, after letting go of scaled copies held in targets
    // larger than they need, and the textures of gone pictures kept for new
    // ones.
    void releaseIdle();
    // Frees the textures of gone pictures kept for new ones (and their timer).
    void freeSpareTextures();

    // A compositor whose renders are one-offs (bitmap draws) keeps no
    // cacheAsBitmap layer of plain content: it draws that content directly.
    // Its full-stage textures serve the next picture of their size, and its
    // capture-sized targets stay until freeLargeIdleTargets.
    void setOneOff(bool oneOff) { _oneOff = oneOff; }

    SDL_Renderer* renderer() const { return _renderer; }
    bool software() const { return _software; }
    const RenderStats& stats() const { return _stats; }
    void resetStats() { _stats = {}; }
    std::size_t textureCount() const { return _textures.size(); }
    std::size_t spareCount() const { return _spares.size(); }
    // Render targets larger than freeLargeIdleTargets keeps.
    std::size_t largeTargetCount() const;
    // Frees every texture and cached layer.
    void releaseAll();

    // Benchmarks record the textured quads of a render to replay them bare.
    struct DrawRecord {
        SDL_Texture* texture;
        SDL_Vertex vertices[4];
    };
    void setRecorder(std::vector<DrawRecord>* recorder) { _recorder = recorder; }

private:
    struct TexState {
        SDL_BlendMode blend = SDL_BLENDMODE_INVALID;
        SDL_ScaleMode scale = SDL_ScaleModeNearest;
        bool scaleSet = false;
        SDL_Color mod{255, 255, 255, 255};
    };
    struct TextureEntry {
        cairo_surface_t* surface = nullptr;  // referenced while the entry lives, unless the raster has a source
        std::weak_ptr<RasterSource> source;
        std::uint64_t serial = 0, silhouetteSerial = 0;  // of the last upload, unique in this compositor
        SDL_Texture* texture = nullptr;
        SDL_Texture* silhouette = nullptr;   // white with the raster's alpha, for colour offsets
        TexState state, silhouetteState;
        std::uint64_t version = 0, silhouetteVersion = 0;
        int width = 0, height = 0;
        // The texture, larger than width x height (its top-left) while the
        // raster's size changes from upload to upload (a scale tween).
        int texW = 0, texH = 0;
        bool roomy() const { return texW != width || texH != height; }
        // The texture coordinates of the picture's bottom-right corner.
        SDL_FPoint usedUV() const {
            return roomy() ? SDL_FPoint{float(width) / texW, float(height) / texH} : SDL_FPoint{1, 1};
        }
        bool opaque = false;
        // Texture pixels all fully opaque (the whole texture when `opaque`);
        // found for large textures only.
        SDL_Rect opaqueBox{0, 0, 0, 0};
        std::uint64_t lastUsed = 0;
        // The software renderer's scaled copy of `texture` at the size it is
        // drawn (see scaledCopy), kept while that size and the pixels stay.
        SDL_Texture* scaled = nullptr;
        TexState scaledState;
        int scaledW = 0, scaledH = 0;      // the copy, in the texture's top-left corner
        int scaledCapW = 0, scaledCapH = 0;  // the texture, larger while the drawn size changes
        std::uint64_t scaledSerial = 0;
        SDL_ScaleMode scaledMode = SDL_ScaleModeNearest;
    };
    struct MaskKey {
        std::uint64_t maskedVersion = 0, maskVersion = 0;
        Matrix matrix, maskMatrix;
        ColorTransform colorTransform;
        int x = 0, y = 0, w = 0, h = 0;
        int quality = 0;
        bool alphaMask = false;
        bool operator==(const MaskKey&) const = default;
    };
    struct MaskSlot {
        RasterContent content;
        MaskKey key;
        bool valid = false;
    };
    struct ObjectCache {
        std::weak_ptr<EventDispatcher> owner;
        std::uint64_t lastUsed = 0;
        // cacheAsBitmap and filters: the content drawn unplaced, at the object's scale and rotation.
        RasterContent layer;
        std::uint64_t layerKey = 0;
        double la = 0, lb = 0, lc = 0, ld = 0;
        int layerQuality = -1;
        int layerX = 0, layerY = 0;
        std::vector<BitmapFilter> filters;
        bool layerValid = false;
        // The object composed with its mask (or with a turned scrollRect), in target pixels.
        MaskSlot masked, scrolled;
        // A vector mask's shape.
        std::unique_ptr<GraphicsRaster> coverage;
        // A colour transform SDL cannot apply, baked into a copy.
        RasterContent tinted;
        const void* tintedFrom = nullptr;
        std::uint64_t tintedVersion = 0;
        ColorTransform tintedWith;
    };
    struct Ctx {
        Matrix rootToTarget;
        SDL_Rect clip{0, 0, 0, 0};
        bool coverage = false;  // drawing a vector mask: shapes only, opaque
        int depth = 0;          // nested layers
    };
    enum Flags : unsigned {
        kNone = 0,
        kGivenTransform = 1,  // the matrix passed is the object's own full one; skip its visibility, alpha, colour
        kSkipMask = 2,
        kSkipScrollClip = 4,
        kAllowMaskObject = 8,
    };
    // One quad drawn on the window, as collected in a frame.
    struct DrawCmd {
        enum class Kind : std::uint8_t { Copy, Geometry, Plane };
        // Everything that decides the quad's pixels.
        struct Key {
            std::uintptr_t texture = 0;
            std::uint64_t serial = 0;
            float x[4]{}, y[4]{};  // Copy and Plane: the destination x, y, w, h in x; Geometry: the corners
            double angle = 0;
            int flip = 0;
            int clipX = 0, clipY = 0, clipW = 0, clipH = 0;
            std::uint32_t rgba = 0;
            int blend = 0, scale = 0;
            Kind kind = Kind::Copy;
            bool operator==(const Key&) const = default;
        } key;
        SDL_Rect clip{0, 0, 0, 0};
        SDL_Color color{0, 0, 0, 0};
        SDL_Texture* texture = nullptr;
        TexState* state = nullptr;  // null for a plane
        TextureEntry* entry = nullptr;  // whose texture it is; null for a plane
        SDL_Rect bounds{0, 0, 0, 0};  // the pixels it may touch
        // The pixels it paints over whatever was there, on the software
        // renderer: the quads before it cannot show through there.
        SDL_Rect cover{0, 0, 0, 0};
        void setClip(const SDL_Rect& r) {
            clip = r;
            key.clipX = r.x; key.clipY = r.y; key.clipW = r.w; key.clipH = r.h;
        }
        void setColor(SDL_Color c) {
            color = c;
            key.rgba = std::uint32_t(c.r) << 24 | std::uint32_t(c.g) << 16 | std::uint32_t(c.b) << 8 | c.a;
        }
    };
    struct Target {
        SDL_Texture* texture;
        int w, h;
        bool inUse;
        std::uint64_t lastUsed;
    };

    void begin(DisplayObject& root, const RenderParams& params);
    void end();
    void drawNode(DisplayObject& o, const Matrix& parent, const ColorTransform& parentCt, const Ctx& ctx, unsigned flags);
    void drawPlaced(DisplayObject& o, const Matrix& m, const ColorTransform& ct, const Ctx& ctx, unsigned flags);
    void drawContent(DisplayObject& o, const Matrix& m, const ColorTransform& ct, const Ctx& ctx, unsigned flags);
    bool drawCached(DisplayObject& o, const Matrix& m, const ColorTransform& ct, const Ctx& ctx);
    // When a cacheAsBitmap layer would hold nothing but a copy of pixels
    // drawn anyway, so the content is drawn directly.
    bool layerWouldOnlyCopy(DisplayObject& o, const ColorTransform& ct) const;
    void drawMasked(DisplayObject& o, const Matrix& m, const ColorTransform& ct, const Ctx& ctx, unsigned flags);
    void drawScrollClipped(DisplayObject& o, const Matrix& m, const ColorTransform& ct, const Ctx& ctx, unsigned flags);
    template <class DrawContent, class DrawMask>
    void drawThroughMaskLayer(DisplayObject& o, MaskSlot& slot, const SDL_Rect& area, const MaskKey& key, const Ctx& ctx,
                              DrawContent&& content, DrawMask&& mask);
    void drawRaster(DisplayObject& o, const RasterContent& rc, const Matrix& m, const ColorTransform& ct,
                    const Ctx& ctx, bool layerPixels = false);
    void emitQuad(TextureEntry& e, bool silhouette, const Rectangle& local, const Matrix& m, SDL_Color color,
                  SDL_BlendMode blend, SDL_ScaleMode scale, const SDL_Rect& clip);
    void fillQuad(const Rectangle& local, const Matrix& m, const SDL_Rect& clip);
    // Draws a collected quad, cut to `within` as well as its own clip.
    void execute(const DrawCmd& c, const SDL_Rect& within);
    // On the software renderer, a scaled copy that SDL would stretch into a
    // fresh buffer on every draw (smoothed, or crossing the target's edge)
    // is stretched once into a kept texture of the drawn size, which is then
    // drawn unscaled; nullptr when the quad is drawn as it is.
    // On the software renderer, draws an unscaled modulated or additive copy
    // onto the window with softblit rather than SDL's generic blitter, to
    // the same pixels; false when it is left to SDL.
    bool softCopy(const DrawCmd& c, const SDL_Rect& clip);
    SDL_Texture* scaledCopy(TextureEntry& e, int w, int h, SDL_ScaleMode scale, bool crossesEdge, TexState*& state);
    // Adds to _damage, merging rectangles that touch.
    void addDamage(const SDL_Rect& r);
    void collectDamage();
    // The first of this frame's quads that shows in `area`: the last one
    // covering all of it, else the first (0), under which the area is cleared.
    std::size_t firstShown(const SDL_Rect& area) const;
    void drawVideo(class Video& video, const Matrix& m, const ColorTransform& ct, const Ctx& ctx);

    // `pixelsUsed` is set when the raster's pixels had to be read.
    TextureEntry* textureFor(const RasterContent& rc, bool& pixelsUsed);
    // The raster's pixels, painted again by its source when it dropped them.
    static cairo_surface_t* pixelsOf(const RasterContent& rc);
    bool upload(TextureEntry& e, cairo_surface_t* s, bool silhouette);
    void setState(SDL_Texture* t, TexState& st, SDL_BlendMode blend, SDL_ScaleMode scale, SDL_Color mod);
    ObjectCache& cacheFor(DisplayObject& o);
    const RasterContent* coverageOf(DisplayObject& o, double scale);
    Matrix maskMatrix(DisplayObject& mask, const Ctx& ctx) const;
    std::uint64_t contentKey(DisplayObject& o, double scale);
    void applyClip(const SDL_Rect& r);
    void freeCache(ObjectCache& oc);
    void destroyTextures(TextureEntry& e);
    static bool ownerGone(const TextureEntry& e);
    // The texture, w x h, of an entry whose picture is gone and that was not
    // drawn in this pass, taken from it; nullptr when there is none.
    SDL_Texture* takeDeadTexture(const TextureEntry& forEntry, int w, int h);
    // A one-off draw's picture at the bottom of its target (a page's art
    // under the rest of its capture), opaque and one pixel to one pixel:
    // written straight into the target just cleared, with no texture made
    // for the one draw. False when it must go through a texture.
    bool writeOntoFreshTarget(const RasterContent& rc, const Matrix& m, const ColorTransform& ct, const Ctx& ctx);

    // Runs draw(ctx) into a render target of w x h and reads it back into
    // `into` (reused when it has that size) or a new surface.
    template <class F>
    cairo_surface_t* layer(int w, int h, cairo_surface_t* into, const Ctx& outer, const Matrix& rootToLayer, F&& draw);
    SDL_Texture* acquireTarget(int w, int h);
    void releaseTarget(SDL_Texture* t);
    void sweep(bool everything);

    SDL_Renderer* _renderer;
    bool _software = false;
    int _maxTextureW = 0, _maxTextureH = 0;
    int _idleFrames;
    bool _oneOff = false;
    std::uint64_t _frame = 0;
    std::uint64_t _nextLayerVersion = 1;
    RenderStats _stats;
    // By the raster's source when it has one, else by its surface.
    std::unordered_map<const void*, TextureEntry> _textures;
    std::unordered_map<const DisplayObject*, ObjectCache> _objects;
    // One streaming texture per video object on show.
    struct VideoEntry {
        std::weak_ptr<EventDispatcher> owner;
        VideoTexture texture;
        TextureEntry quad;  // emitQuad's view of the texture
        std::uint64_t lastUsed = 0;
    };
    std::unordered_map<const DisplayObject*, std::unique_ptr<VideoEntry>> _videos;
    std::vector<Target> _targets;
    // The layer target cleared and not drawn on since, if any.
    SDL_Texture* _freshTarget = nullptr;
    std::vector<std::uint32_t> _staging;
    // Textures of full-stage pictures that went, kept a few seconds for the
    // next of their size: a page's art gives way to the next page's only
    // once the slide between them is over.
    struct Spare {
        SDL_Texture* texture = nullptr;
        int w = 0, h = 0;
        std::uint64_t serial = 0;
    };
    std::vector<Spare> _spares;
    std::uint64_t _spareSerial = 0;
    CallId _spareCall = 0;
    LifeToken _alive;
    void keepSpare(SDL_Texture* t);
    void freeSpares(std::uint64_t upTo);
    std::vector<DrawRecord>* _recorder = nullptr;
    // Frame collection: this frame's quads and the last drawn frame's.
    bool _collecting = false;
    bool _fullFrame = true;
    bool _haveLastFrame = false;
    int _layerDepth = 0;
    std::uint32_t _clearRgb = 0, _lastClearRgb = 0;
    int _frameW = 0, _frameH = 0, _lastFrameW = -1, _lastFrameH = -1;
    std::vector<DrawCmd> _cmds, _lastCmds;
    std::vector<SDL_Rect> _damage;
    std::uint64_t _uploadSerial = 0;
    SDL_Rect _appliedClip{0, 0, -1, -1};
    bool _clipDirty = true;
    // The pass in progress.
    DisplayObject* _root = nullptr;
    Matrix _topToRoot;
    RenderParams _params;
    StageQuality _savedQuality = StageQuality::High;
    int _passDepth = 0;
};

}  // namespace runtime
