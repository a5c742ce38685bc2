/*
 * Stores a picture as premultiplied ARGB pixels in a cairo image surface and implements reading,
 * editing, filtering and drawing on it. Colours go in and out unpremultiplied and are converted at
 * each access. Edits write the surface memory directly and finish with changed(), which informs
 * cairo, assigns a new version and invalidates the observing bitmaps. Encoded images pass a header
 * size check, then SDL_image, then a copy into a cairo surface. After dispose() the surface is
 * null; edits then do nothing, reads give empty results and clone() throws.
 */
#include "runtime/display/BitmapData.h"

#include <SDL.h>
#include <SDL_image.h>
#include <cairo.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cmath>
#include <cstring>
#include <mutex>
#include <stdexcept>

#include "runtime/display/Bitmap.h"
#include "runtime/display/Stage.h"
#include "runtime/render/FilterRenderer.h"
#include "runtime/render/OffscreenRenderer.h"
#include "runtime/render/Pixels.h"

namespace runtime {

namespace {

const char* const kInvalid = "Invalid BitmapData.";

// A pixel rectangle [x0, x1) x [y0, y1).
struct IRect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    int width() const { return x1 - x0; }
    int height() const { return y1 - y0; }
    // Clipping can leave x1 below x0 when nothing overlaps, and that counts as empty too.
    bool empty() const { return x1 <= x0 || y1 <= y0; }
};

// Coordinates far outside any bitmap are all alike; clamping keeps the
// arithmetic on them from overflowing.
int toInt(double v) {
    // Sums and differences of a few values in this range still fit easily in an int.
    constexpr double kFar = 1 << 24;
    // NaN is the one value unequal to itself; it becomes 0, since converting it to int is
    // undefined.
    if (!(v == v)) return 0;
    return static_cast<int>(std::clamp(std::floor(v), -kFar, kFar));
}

// Both edges are floored separately, not the width: x = 0.5 with width 1.5 covers columns 0 and 1,
// since x1 is floor(2.0) = 2.
IRect toIRect(const Rectangle& r) {
    IRect i{toInt(r.x), toInt(r.y), 0, 0};
    i.x1 = toInt(r.x + r.width);
    i.y1 = toInt(r.y + r.height);
    return i;
}

// The result may be inverted when there is no overlap, so callers test empty() before using it.
IRect clipTo(IRect r, int w, int h) {
    r.x0 = std::max(r.x0, 0);
    r.y0 = std::max(r.y0, 0);
    r.x1 = std::min(r.x1, w);
    r.y1 = std::min(r.y1, h);
    return r;
}

// Bitmaps may be decoded on worker threads.
std::uint64_t nextVersion() {
    // One counter serves all bitmaps, so two of them do not receive the same number. The first
    // version given is 1.
    static std::atomic<std::uint64_t> v{0};
    return ++v;
}

cairo_surface_t* makeSurfaceOrThrow(int w, int h) {
    cairo_surface_t* s = pixels::createSurface(w, h);
    if (!s) throw std::runtime_error(kInvalid);
    return s;
}

}  // namespace

BitmapData::BitmapData(int width, int height, bool transparent, std::uint32_t fillColor)
    : _width(width), _height(height), _transparent(transparent) {
    // The area is computed in long long so that the product cannot overflow before it is compared.
    if (width <= 0 || height <= 0 || width > MAX_SIDE || height > MAX_SIDE ||
        static_cast<long long>(width) * height > MAX_PIXELS)
        throw std::runtime_error(kInvalid);
    _surface = makeSurfaceOrThrow(width, height);
    _content.surface = _surface;
    _content.localRect = rect();
    // An opaque bitmap has its alpha forced to 255 whatever fillColor holds. Stored colours are
    // scaled by alpha: 0x80FF0000 becomes 0x80800000.
    std::uint32_t fill = pixels::premultiply(transparent ? fillColor : (fillColor | 0xFF000000u));
    // A fully transparent fill premultiplies to 0 and is skipped, which relies on a new surface
    // starting out as zeros.
    if (fill != 0) {
        pixels::View v = pixels::viewOf(_surface);
        for (int y = 0; y < v.height; ++y) std::fill(v.row(y), v.row(y) + v.width, fill);
        cairo_surface_mark_dirty(_surface);
    }
    _content.version = nextVersion();
}

BitmapData::BitmapData(cairo_surface_t* adopted, bool transparent) : _transparent(transparent) {
    // Takes a reference of its own; the caller keeps its reference and must still release it.
    _surface = cairo_surface_reference(adopted);
    _width = cairo_image_surface_get_width(_surface);
    _height = cairo_image_surface_get_height(_surface);
    _content.surface = _surface;
    _content.localRect = rect();
    _content.version = nextVersion();
}

BitmapData::~BitmapData() {
    // Clears the back pointers so that a Bitmap outliving this data does not try to deregister
    // from it.
    for (Bitmap* b : _observers) b->_observed = nullptr;
    if (_surface) cairo_surface_destroy(_surface);
}

std::shared_ptr<BitmapData> BitmapData::fromSurface(cairo_surface_t* surface, bool transparent) {
    // The pixel code treats the surface as rows of 32-bit ARGB values in memory, so other surface
    // types and formats are refused.
    if (!surface || cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS ||
        cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE ||
        cairo_image_surface_get_format(surface) != CAIRO_FORMAT_ARGB32 || cairo_image_surface_get_width(surface) <= 0 ||
        cairo_image_surface_get_height(surface) <= 0)
        throw std::runtime_error(kInvalid);
    return std::shared_ptr<BitmapData>(new BitmapData(surface, transparent));
}

namespace {

// SDL_image loads its codecs on first use; do it once, so that decoding on
// several worker threads at a time does not race on that.
void initCodecs() {
    static std::once_flag once;
    std::call_once(once, [] { IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG); });
}

// Takes ownership of the decoded surface, which is freed on return and on a throw. A null one
// means that decoding failed.
std::shared_ptr<BitmapData> fromSdlSurface(SDL_Surface* decoded) {
    if (!decoded) throw std::runtime_error(std::string("BitmapData: cannot decode image: ") + IMG_GetError());
    struct Free { void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); } };
    std::unique_ptr<SDL_Surface, Free> src(decoded);
    if (src->w <= 0 || src->h <= 0 || src->w > BitmapData::MAX_DECODED_SIDE || src->h > BitmapData::MAX_DECODED_SIDE)
        throw std::runtime_error("BitmapData: image size out of range");
    // A palette counts as possible transparency at first, because its entries may carry alpha; the
    // pixel loop below finds out whether they do.
    bool hasAlpha = SDL_ISPIXELFORMAT_ALPHA(src->format->format) || SDL_HasColorKey(src.get()) ||
                    (src->format->palette != nullptr);
    // ARGB8888 has the same channel order within a 32-bit value as cairo's ARGB32, so only the
    // premultiplication is left to do.
    std::unique_ptr<SDL_Surface, Free> argb(SDL_ConvertSurfaceFormat(src.get(), SDL_PIXELFORMAT_ARGB8888, 0));
    if (!argb) throw std::runtime_error(std::string("BitmapData: cannot convert image: ") + SDL_GetError());
    cairo_surface_t* s = pixels::createSurface(argb->w, argb->h);
    if (!s) throw std::runtime_error("BitmapData: out of memory for image");
    pixels::View v = pixels::viewOf(s);
    bool opaque = true;
    SDL_LockSurface(argb.get());
    for (int y = 0; y < argb->h; ++y) {
        // The pitch is in bytes, so the row offset is added before the cast to 32-bit pixels.
        auto* in = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(argb->pixels) + y * argb->pitch);
        std::uint32_t* out = v.row(y);
        for (int x = 0; x < argb->w; ++x) {
            if ((in[x] >> 24) != 255) opaque = false;
            out[x] = pixels::premultiply(in[x]);
        }
    }
    SDL_UnlockSurface(argb.get());
    cairo_surface_mark_dirty(s);
    // A palette image is transparent only when it uses transparency.
    auto bd = BitmapData::fromSurface(s, hasAlpha && !(src->format->palette && opaque && !SDL_HasColorKey(src.get())));
    // The BitmapData holds its own reference by now, so this one is given up.
    cairo_surface_destroy(s);
    return bd;
}

}  // namespace

namespace {

// 256 MiB, which also fits in an int, as the cast in fromBytes() needs.
constexpr std::size_t kMaxImageBytes = 256u << 20;

// Big-endian, as PNG and JPEG store numbers: bytes 01 02 give 258.
std::uint32_t be16(const unsigned char* p) { return std::uint32_t(p[0]) << 8 | p[1]; }
std::uint32_t be32(const unsigned char* p) { return be16(p) << 16 | be16(p + 2); }

// The size an image says it has, read from its header before anything is
// decoded, so that a small file claiming a huge picture is refused before
// the decoder allocates for it. False for data that is not PNG, JPEG or GIF.
bool declaredSize(const unsigned char* d, std::size_t n, std::uint32_t& w, std::uint32_t& h) {
    static const unsigned char png[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // The IHDR chunk comes first in a PNG: its type is at offset 12, after the signature and a
    // length, with width and height at 16 and 20. The 24 bytes required cover both.
    if (n >= 24 && std::memcmp(d, png, 8) == 0 && std::memcmp(d + 12, "IHDR", 4) == 0) {
        w = be32(d + 16);
        h = be32(d + 20);
        return true;
    }
    if (n >= 10 && (std::memcmp(d, "GIF87a", 6) == 0 || std::memcmp(d, "GIF89a", 6) == 0)) {
        // GIF stores its size low byte first: 0x40 0x01 is 64 + 256 = 320.
        w = d[6] | d[7] << 8;
        h = d[8] | d[9] << 8;
        return true;
    }
    // A JPEG has its size in a frame header at no fixed place, so the segments are walked one by
    // one until that header turns up.
    if (n >= 4 && d[0] == 0xFF && d[1] == 0xD8) {
        std::size_t i = 2;
        // Keeps the marker and the two length bytes inside the data; running out of data before a
        // frame header ends in false.
        while (i + 3 < n) {
            if (d[i] != 0xFF) return false;
            unsigned char marker = d[i + 1];
            if (marker == 0xFF) { ++i; continue; }  // fill byte
            // These markers stand alone without a length field, so only their two bytes are
            // skipped.
            if (marker == 0xD8 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) { i += 2; continue; }
            std::size_t len = be16(d + i + 2);
            // Markers C0 to CF start a frame, except C4, C8 and CC, which have other uses.
            bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
            if (frame) {
                // After the marker come a two-byte length and one byte of precision, then height
                // at offset 5 and width at 7, so nine bytes are needed.
                if (i + 9 > n) return false;
                h = be16(d + i + 5);
                w = be16(d + i + 7);
                return true;
            }
            // The length counts its own two bytes, so a smaller value is malformed.
            if (len < 2) return false;
            // The marker itself is not counted: a segment at 2 with length 16 is followed by the
            // next one at 20.
            i += 2 + len;
        }
    }
    return false;
}

}  // namespace

// Reads the whole file into memory and leaves the checks on its content to fromBytes().
std::shared_ptr<BitmapData> BitmapData::fromFile(const std::string& path) {
    SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
    if (!rw) throw std::runtime_error("BitmapData: cannot open image file " + path);
    Sint64 size = SDL_RWsize(rw);
    // SDL_RWsize gives a negative number when the size is unknown, which is refused here together
    // with an empty file.
    if (size <= 0 || static_cast<std::uint64_t>(size) > kMaxImageBytes) {
        SDL_RWclose(rw);
        throw std::runtime_error("BitmapData: image file empty or too large: " + path);
    }
    std::vector<unsigned char> bytes(static_cast<std::size_t>(size));
    std::size_t got = SDL_RWread(rw, bytes.data(), 1, bytes.size());
    SDL_RWclose(rw);
    if (got != bytes.size()) throw std::runtime_error("BitmapData: cannot read image file " + path);
    return fromBytes(bytes.data(), bytes.size());
}

// Refuses bad input from the cheapest check to the dearest: presence, byte count, size declared in
// the header, and only then decoding. fromSdlSurface() checks the size again on the decoded
// picture, which need not agree with the header.
std::shared_ptr<BitmapData> BitmapData::fromBytes(const void* data, std::size_t size) {
    if (!data || size == 0) throw std::runtime_error("BitmapData: cannot decode image: no data");
    if (size > kMaxImageBytes) throw std::runtime_error("BitmapData: image data too large");
    std::uint32_t w = 0, h = 0;
    if (!declaredSize(static_cast<const unsigned char*>(data), size, w, h))
        throw std::runtime_error("BitmapData: cannot decode image: not a PNG, JPEG or GIF image");
    // Compared as unsigned, so a declared size of 2^31 or more counts as too large and not as
    // negative.
    if (w == 0 || h == 0 || w > static_cast<std::uint32_t>(MAX_DECODED_SIDE) || h > static_cast<std::uint32_t>(MAX_DECODED_SIDE))
        throw std::runtime_error("BitmapData: image size out of range");
    initCodecs();
    // The stream reads the caller's memory without copying it, so data must stay valid until the
    // decoder returns.
    SDL_RWops* rw = SDL_RWFromConstMem(data, static_cast<int>(size));
    if (!rw) throw std::runtime_error(std::string("BitmapData: cannot read image data: ") + SDL_GetError());
    // Closed here rather than by the decoder, which leaves the stream open
    // on some of its error paths.
    SDL_Surface* surface = IMG_Load_RW(rw, 0);
    SDL_RWclose(rw);
    return fromSdlSurface(surface);
}

// The bounds check for single pixels: nullptr for a coordinate outside the bitmap or after
// dispose().
std::uint32_t* BitmapData::pixelAt(int x, int y) const {
    if (!_surface || x < 0 || y < 0 || x >= _width || y >= _height) return nullptr;
    auto* base = reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(_surface));
    // The stride is in bytes and may exceed four times the width, so rows are stepped by stride /
    // 4 pixels.
    return base + static_cast<std::ptrdiff_t>(y) * (cairo_image_surface_get_stride(_surface) / 4) + x;
}

// Must follow each direct write to the surface memory; cairo does not notice such writes by
// itself, and the observers would go on showing the old pixels.
void BitmapData::changed() {
    if (!_surface) return;
    cairo_surface_mark_dirty(_surface);
    _content.version = nextVersion();
    // Walks the live list, so invalidate() must not add or remove observers.
    for (Bitmap* b : _observers) b->invalidate();
}

void BitmapData::markChanged() { changed(); }

void BitmapData::addObserver(Bitmap* b) { _observers.push_back(b); }
void BitmapData::removeObserver(Bitmap* b) { std::erase(_observers, b); }

// Gives 0 outside the bitmap. Premultiplied storage loses colour at low alpha, so a translucent
// pixel may read back slightly different, and one set with alpha 0 reads back without its colour.
std::uint32_t BitmapData::getPixel32(int x, int y) const {
    if (_surface) cairo_surface_flush(_surface);
    const std::uint32_t* p = pixelAt(x, y);
    return p ? pixels::unpremultiply(*p) : 0;
}

std::uint32_t BitmapData::getPixel(int x, int y) const { return getPixel32(x, y) & 0x00FFFFFF; }

// Each call notifies the observers, whereas setVector() writes many pixels and notifies once.
void BitmapData::setPixel32(int x, int y, std::uint32_t argb) {
    std::uint32_t* p = pixelAt(x, y);
    if (!p) return;
    cairo_surface_flush(_surface);
    *p = pixels::premultiply(_transparent ? argb : (argb | 0xFF000000u));
    changed();
}

// Keeps the pixel's present alpha: white written over alpha 0x80 is stored as 0x80808080, and a
// fully transparent pixel stays invisible.
void BitmapData::setPixel(int x, int y, std::uint32_t rgb) {
    std::uint32_t* p = pixelAt(x, y);
    if (!p) return;
    cairo_surface_flush(_surface);
    std::uint32_t a = pixels::alphaOf(*p);
    *p = pixels::premultiply(a << 24 | (rgb & 0x00FFFFFF));
    changed();
}

// Replaces the pixels, alpha included, and does not blend with what was there.
void BitmapData::fillRect(const Rectangle& rect, std::uint32_t argb) {
    if (!_surface) return;
    IRect r = clipTo(toIRect(rect), _width, _height);
    if (r.empty()) return;
    pixels::View v = pixels::viewOf(_surface);
    std::uint32_t fill = pixels::premultiply(_transparent ? argb : (argb | 0xFF000000u));
    for (int y = r.y0; y < r.y1; ++y) std::fill(v.row(y) + r.x0, v.row(y) + r.x1, fill);
    changed();
}

// Returns unpremultiplied colours row by row. Parts outside the bitmap are left out, not padded: a
// 10 x 10 rectangle at x = -2 in a large bitmap gives 8 * 10 = 80 values.
std::vector<std::uint32_t> BitmapData::getVector(const Rectangle& rect) const {
    std::vector<std::uint32_t> out;
    if (!_surface) return out;
    IRect r = clipTo(toIRect(rect), _width, _height);
    if (r.empty()) return out;
    pixels::View v = pixels::viewOf(_surface);
    out.reserve(static_cast<std::size_t>(r.width()) * r.height());
    for (int y = r.y0; y < r.y1; ++y)
        for (int x = r.x0; x < r.x1; ++x) out.push_back(pixels::unpremultiply(v.at(x, y)));
    return out;
}

void BitmapData::setVector(const Rectangle& rect, const std::vector<std::uint32_t>& argb) {
    if (!_surface) return;
    IRect want = toIRect(rect);
    IRect r = clipTo(want, _width, _height);
    if (r.empty()) return;
    pixels::View v = pixels::viewOf(_surface);
    // Values are consumed in the order of the requested rectangle; rows cut
    // off by the bitmap's edge still use up theirs.
    std::size_t rowLen = static_cast<std::size_t>(want.width());
    for (int y = r.y0; y < r.y1; ++y)
        for (int x = r.x0; x < r.x1; ++x) {
            // The index counts from the requested corner: with a rectangle at x = -2, y = 0 and
            // width 4, the pixel at (0, 0) takes argb[2].
            std::size_t i = static_cast<std::size_t>(y - want.y0) * rowLen + (x - want.x0);
            // A short vector ends the writing early; the pixels already written are still
            // announced.
            if (i >= argb.size()) { changed(); return; }
            v.at(x, y) = pixels::premultiply(_transparent ? argb[i] : (argb[i] | 0xFF000000u));
        }
    changed();
}

// Clips the source rectangle to the source, then to the room at the destination, and copies what
// is left. Each pixel is optionally scaled by the alpha bitmap, then either blended over the
// target (mergeAlpha) or put in its place.
void BitmapData::copyPixels(const BitmapData& source, const Rectangle& sourceRect, const Point& destPoint,
                            const BitmapData* alphaBitmapData, const Point& alphaPoint, bool mergeAlpha) {
    if (!_surface || !source._surface) return;
    if (alphaBitmapData && !alphaBitmapData->_surface) return;
    IRect want = toIRect(sourceRect);
    IRect sr = clipTo(want, source._width, source._height);
    // What was cut off at the source's left or top moves the destination by as much: sourceRect.x
    // = -3 with destPoint.x = 10 starts at source column 0 and target column 13.
    int dx = toInt(destPoint.x) + (sr.x0 - want.x0), dy = toInt(destPoint.y) + (sr.y0 - want.y0);
    // Clip the destination, shrinking the source to match.
    if (dx < 0) { sr.x0 -= dx; dx = 0; }
    // A destination of -4 skips four source rows and starts at row 0.
    if (dy < 0) { sr.y0 -= dy; dy = 0; }
    // Limits the copy to the space right of and below the destination; a destination beyond the
    // edge inverts the rectangle, which the next test catches.
    sr.x1 = std::min(sr.x1, sr.x0 + (_width - dx));
    sr.y1 = std::min(sr.y1, sr.y0 + (_height - dy));
    if (sr.empty()) return;
    // alphaPoint belongs to the corner of the requested rectangle, so it moves by the same amount
    // that clipping moved the source.
    int ax = toInt(alphaPoint.x) + (sr.x0 - want.x0), ay = toInt(alphaPoint.y) + (sr.y0 - want.y0);

    pixels::View src = pixels::viewOf(source._surface);
    pixels::View dst = pixels::viewOf(_surface);
    // The empty view has null data, which the loop below takes to mean that there is no alpha
    // bitmap.
    pixels::View alpha = alphaBitmapData ? pixels::viewOf(alphaBitmapData->_surface) : pixels::View{};
    int w = sr.width(), h = sr.height();
    // Copying within one bitmap may overlap: read from a snapshot.
    std::vector<std::uint32_t> snapshot;
    if (&source == this || alphaBitmapData == this) {
        snapshot.resize(static_cast<std::size_t>(w) * h);
        for (int y = 0; y < h; ++y) std::memcpy(&snapshot[static_cast<std::size_t>(y) * w], src.row(sr.y0 + y) + sr.x0, w * 4u);
    }
    std::vector<std::uint32_t> alphaSnapshot;
    if (alphaBitmapData == this) {
        // The whole surface is copied with its stride, so the view's coordinates stay valid when
        // only its data pointer is swapped.
        alphaSnapshot.assign(dst.data, dst.data + static_cast<std::size_t>(dst.stride) * dst.height);
        alpha.data = alphaSnapshot.data();
    }
    for (int y = 0; y < h; ++y) {
        std::uint32_t* d = dst.row(dy + y) + dx;
        const std::uint32_t* s = snapshot.empty() ? src.row(sr.y0 + y) + sr.x0 : &snapshot[static_cast<std::size_t>(y) * w];
        if (mergeAlpha && !alpha.data && source._transparent) {
            // A plain merge blends whole rows at once.
            pixels::blendOver(pixels::View{d, w, 1, w}, pixels::View{const_cast<std::uint32_t*>(s), w, 1, w});
            continue;
        }
        for (int x = 0; x < w; ++x) {
            std::uint32_t p = s[x];
            // The stored alpha of an opaque source is not relied on, which is also why such a
            // source does not take the row path above.
            if (!source._transparent) p |= 0xFF000000u;
            if (alpha.data) {
                int mx = ax + x, my = ay + y;
                // Positions outside the alpha bitmap count as alpha 0 and make the pixel fully
                // transparent.
                std::uint32_t ma = (mx >= 0 && my >= 0 && mx < alpha.width && my < alpha.height) ? alpha.at(mx, my) >> 24 : 0;
                if (ma != 255) {
                    // Computes c * ma / 255, rounded, without a division: for c = 255 and ma =
                    // 128, t is 32768 and the result is 128. All four channels are scaled because
                    // the pixel is premultiplied.
                    auto m = [ma](std::uint32_t c) { std::uint32_t t = c * ma + 128; return (t + (t >> 8)) >> 8; };
                    p = m(p >> 24) << 24 | m((p >> 16) & 0xff) << 16 | m((p >> 8) & 0xff) << 8 | m(p & 0xff);
                }
            }
            if (mergeAlpha) {
                pixels::View one{&d[x], 1, 1, 1};
                pixels::View in{&p, 1, 1, 1};
                pixels::blendOver(one, in);
            } else if (_transparent) {
                // Without mergeAlpha the target pixel is replaced, so transparent source pixels
                // erase what was there.
                d[x] = p;
            } else {
                // An opaque bitmap takes the colour and drops the alpha.
                d[x] = pixels::unpremultiply(p) | 0xFF000000u;
            }
        }
    }
    changed();
}

void BitmapData::colorTransform(const Rectangle& rect, const ColorTransform& ct) {
    if (!_surface) return;
    IRect r = clipTo(toIRect(rect), _width, _height);
    if (r.empty()) return;
    pixels::View v = pixels::viewOf(_surface);
    // A view onto the same pixels, not a copy. It keeps the full stride so that stepping down a
    // row still lands in the right place.
    pixels::View sub{v.row(r.y0) + r.x0, r.width(), r.height(), v.stride};
    pixels::applyColorTransform(sub, ct);
    // The transform can change alpha as well, and an opaque bitmap must keep it at 255.
    if (!_transparent)
        for (int y = 0; y < sub.height; ++y)
            for (int x = 0; x < sub.width; ++x) sub.at(x, y) |= 0xFF000000u;
    changed();
}

// Works on a separate buffer, so source and target may be the same bitmap. The result replaces the
// target pixels and covers just the size of sourceRect; whatever the filter spreads into the
// padding is dropped.
void BitmapData::applyFilter(const BitmapData& source, const Rectangle& sourceRect, const Point& destPoint,
                             const BitmapFilter& filter) {
    if (!_surface || !source._surface) return;
    IRect want = toIRect(sourceRect);
    if (want.empty()) return;
    // Filter a padded copy of the source rectangle, then write back the
    // part that lines up with the rectangle.
    FilterRenderer::Padding pad = FilterRenderer::padding(std::vector<BitmapFilter>{filter});
    // A colour matrix over the whole of a transparent bitmap, in place:
    // each pixel is its own input, so the working copy would hold the same
    // pixels and be written back unchanged around them.
    if (&source == this && _transparent && std::holds_alternative<ColorMatrixFilter>(filter) && want.x0 == 0 &&
        want.y0 == 0 && want.width() == _width && want.height() == _height && toInt(destPoint.x) == 0 &&
        toInt(destPoint.y) == 0) {
        FilterRenderer::apply(pixels::viewOf(_surface), filter);
        changed();
        return;
    }
    // The padding gives the filter the neighbouring source pixels: a 10 x 10 rectangle with 4 on
    // each side works on 18 x 18.
    int w = want.width() + pad.left + pad.right, h = want.height() + pad.top + pad.bottom;
    // A working area over this limit leaves the bitmap unchanged.
    if (static_cast<long long>(w) * h > MAX_PIXELS * 4) return;
    // Starts fully transparent, and places outside the source stay that way.
    std::vector<std::uint32_t> work(static_cast<std::size_t>(w) * h, 0);
    pixels::View wv{work.data(), w, h, w};
    pixels::View src = pixels::viewOf(source._surface);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            int sx = want.x0 - pad.left + x, sy = want.y0 - pad.top + y;
            if (sx >= 0 && sy >= 0 && sx < source._width && sy < source._height) {
                std::uint32_t p = src.at(sx, sy);
                wv.at(x, y) = source._transparent ? p : (p | 0xFF000000u);
            }
        }
    FilterRenderer::apply(wv, filter);
    pixels::View dst = pixels::viewOf(_surface);
    int dx0 = toInt(destPoint.x), dy0 = toInt(destPoint.y);
    for (int y = 0; y < want.height(); ++y)
        for (int x = 0; x < want.width(); ++x) {
            int dx = dx0 + x, dy = dy0 + y;
            if (dx < 0 || dy < 0 || dx >= _width || dy >= _height) continue;
            std::uint32_t p = wv.at(x + pad.left, y + pad.top);
            dst.at(dx, dy) = _transparent ? p : (pixels::unpremultiply(p) | 0xFF000000u);
        }
    changed();
}

void BitmapData::draw(DisplayObject& source, const Matrix& matrix, const std::optional<ColorTransform>& ct,
                      const std::optional<Rectangle>& clipRect, bool smoothing) {
    drawWithQuality(source, matrix, ct, clipRect, smoothing, StageQuality::High);
}

// Renders the object and blends it over the present pixels. A clip rectangle limits the area and
// is rounded to whole pixels by toIRect().
void BitmapData::drawWithQuality(DisplayObject& source, const Matrix& matrix, const std::optional<ColorTransform>& ct,
                                 const std::optional<Rectangle>& clipRect, bool smoothing, StageQuality quality) {
    if (!_surface) return;
    IRect area{0, 0, _width, _height};
    if (clipRect) area = clipTo(toIRect(*clipRect), _width, _height);
    if (area.empty()) return;
    RenderParams params;
    // The rendered surface is only as large as the area, so its corner is moved to the origin:
    // with a clip at (20, 30), a point due at (25, 30) is rendered at (5, 0) and put back by the
    // offset view below.
    params.matrix = matrix.concat(Matrix::translation(-area.x0, -area.y0));
    params.colorTransform = ct.value_or(ColorTransform{});
    params.quality = quality;
    params.smoothing = smoothing;
    params.ownTransform = false;
    pixels::View dst = pixels::viewOf(_surface);
    if (area.x0 == 0 && area.y0 == 0 && area.width() == _width && area.height() == _height)
        if (const auto under = pixels::uniformColor(dst)) {
            // Over a plain fill, such as a new capture's, the draw is read
            // straight into these pixels and laid over that colour here: no
            // picture-size surface in between.
            if (!OffscreenRenderer::getInstance().renderInto(source, params, _surface)) return;
            pixels::blendOverColor(dst, *under);
            changed();
            return;
        }
    cairo_surface_t* drawn = OffscreenRenderer::getInstance().render(source, params, area.width(), area.height());
    // With nothing rendered, the pixels and the version stay as they are.
    if (!drawn) return;
    pixels::View sub{dst.row(area.y0) + area.x0, area.width(), area.height(), dst.stride};
    pixels::blendOver(sub, pixels::viewOf(drawn));
    changed();
}

void BitmapData::draw(const std::shared_ptr<BitmapData>& source, const Matrix& matrix,
                      const std::optional<ColorTransform>& ct, const std::optional<Rectangle>& clipRect, bool smoothing) {
    if (!source || !source->_surface) return;
    // Wrapping the source in a temporary Bitmap sends it down the same path as other display
    // objects. The wrapper observes the source only until it is destroyed at the end of this call.
    auto holder = Bitmap::create(source, PixelSnapping::Never, smoothing);
    draw(*holder, matrix, ct, clipRect, smoothing);
}

// Finds the smallest rectangle around the pixels whose masked value equals color, or differs from
// it when findColor is false. Mask 0xFF000000 with color 0 and findColor false encloses all that
// is not fully transparent. color itself is not masked, so bits in it outside the mask prevent a
// match.
Rectangle BitmapData::getColorBoundsRect(std::uint32_t mask, std::uint32_t color, bool findColor) const {
    if (!_surface) return {};
    pixels::View v = pixels::viewOf(_surface);
    // A mask of the alpha alone reads the stored pixels as they are: their
    // alpha is the same premultiplied or not.
    const bool alphaOnly = (mask & 0x00FFFFFFu) == 0;
    auto matches = [&](std::uint32_t p) {
        return (((alphaOnly ? p : pixels::unpremultiply(p)) & mask) == color) == findColor;
    };
    // Starts inverted so that the first match sets all four edges; x1 still at -1 at the end means
    // no match.
    int x0 = _width, y0 = _height, x1 = -1, y1 = -1;
    for (int y = 0; y < _height; ++y) {
        // Only a row's first and last match can widen the rectangle.
        const std::uint32_t* row = v.row(y);
        int first = 0;
        while (first < _width && !matches(row[first])) ++first;
        if (first == _width) continue;
        int last = _width - 1;
        while (last > first && !matches(row[last])) --last;
        x0 = std::min(x0, first); x1 = std::max(x1, last);
        y0 = std::min(y0, y); y1 = std::max(y1, y);
    }
    if (x1 < 0) return {};
    // Both edges are inclusive, hence the + 1: matches in column 3 alone give a width of 1.
    return {double(x0), double(y0), double(x1 - x0 + 1), double(y1 - y0 + 1)};
}

std::shared_ptr<BitmapData> BitmapData::clone() const {
    if (!_surface) throw std::runtime_error(kInvalid);
    auto copy = std::make_shared<BitmapData>(_width, _height, _transparent, 0);
    pixels::View s = pixels::viewOf(_surface), d = pixels::viewOf(copy->_surface);
    // Copies the stored pixels without converting them, so the clone is exact and has no rounding
    // loss.
    for (int y = 0; y < _height; ++y) std::memcpy(d.row(y), s.row(y), static_cast<std::size_t>(_width) * 4);
    copy->changed();
    return copy;
}

// Frees the pixels while the object lives on with size 0. Observers stay registered and are
// invalidated, and they find no surface when next drawn. A second call does nothing.
void BitmapData::dispose() {
    if (!_surface) return;
    cairo_surface_destroy(_surface);
    _surface = nullptr;
    _width = _height = 0;
    _content.surface = nullptr;
    _content.localRect = {};
    _content.version = nextVersion();
    for (Bitmap* b : _observers) b->invalidate();
}

}  // namespace runtime
