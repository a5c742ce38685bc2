/*
 * Works directly on 32-bit pixels, premultiplied with alpha in the top byte, through views that
 * point into memory they do not own. Surfaces come from cairo itself when small and from the
 * shared raster pool when large, and cairo's user data callback brings a pooled buffer back.
 * Colour changes undo the premultiplication, compute and premultiply again, while masking and
 * blending stay in the stored form. Where two views take part, only the area they share from the
 * top left corner is touched.
 */
#include "runtime/render/Pixels.h"

#include "runtime/render/RasterPool.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace runtime::pixels {

namespace {

// Each argument must already fit in 8 bits; a larger one would spill into the channel above it.
inline std::uint32_t pack(std::uint32_t a, std::uint32_t r, std::uint32_t g, std::uint32_t b) {
    return a << 24 | r << 16 | g << 8 | b;
}

// x * a / 255 rounded, exact for 8-bit inputs.
inline std::uint32_t mul255(std::uint32_t x, std::uint32_t a) {
    // Replaces the division by shifts: 200 * 128 + 128 is 25728, adding its own 256th gives 25828,
    // and the last shift gives 100, for an exact 100.39.
    std::uint32_t t = x * a + 128;
    return (t + (t >> 8)) >> 8;
}

// The alpha must not be 0, so callers deal with clear pixels first. Adding a / 2 rounds to
// nearest: 64 at alpha 128 gives 128. The cap catches a colour stored above its alpha.
inline std::uint32_t unmul(std::uint32_t c, std::uint32_t a) { return std::min<std::uint32_t>(255, (c * 255 + a / 2) / a); }

// The limits are tested before the cast because converting an out-of-range double to an integer is
// undefined. -3 gives 0, 127.5 gives 128 and 300 gives 255.
inline std::uint32_t clampByte(double v) {
    if (!(v > 0)) return 0;  // NaN too
    if (v >= 255) return 255;
    return static_cast<std::uint32_t>(v + 0.5);
}

}  // namespace

// Half-transparent red 0x80ff0000 becomes 0x80800000. At alpha 0 the colour is dropped for good.
std::uint32_t premultiply(std::uint32_t argb) {
    std::uint32_t a = argb >> 24;
    if (a == 255) return argb;
    if (a == 0) return 0;
    return pack(a, mul255((argb >> 16) & 0xff, a), mul255((argb >> 8) & 0xff, a), mul255(argb & 0xff, a));
}

// Not an exact inverse of premultiply at low alpha: with alpha 1 a stored colour can only come
// back as 0 or 255.
std::uint32_t unpremultiply(std::uint32_t p) {
    std::uint32_t a = p >> 24;
    if (a == 255) return p;
    if (a == 0) return 0;
    return pack(a, unmul((p >> 16) & 0xff, a), unmul((p >> 8) & 0xff, a), unmul(p & 0xff, a));
}

View viewOf(cairo_surface_t* surface) {
    View v;
    if (!surface || cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) return v;
    // Cairo may still hold drawing back, so it is flushed before the memory is read directly.
    cairo_surface_flush(surface);
    v.data = reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(surface));
    if (!v.data) return View{};
    v.width = cairo_image_surface_get_width(surface);
    v.height = cairo_image_surface_get_height(surface);
    // Cairo counts the stride in bytes, a view in pixels of 4 bytes.
    v.stride = cairo_image_surface_get_stride(surface) / 4;
    return v;
}

namespace {

// The size travels with the pointer because the pool needs both to take a buffer back.
struct PooledPixels {
    void* buffer;
    std::size_t bytes;
};

// Cairo tells user data apart by the address of the key; its content is not used.
const cairo_user_data_key_t kPooledKey{};

// Runs once cairo has let go of the pixels (the surface finished).
void returnToPool(void* data) {
    auto* p = static_cast<PooledPixels*>(data);
    RasterPool::shared().release(p->buffer, p->bytes);
    delete p;
}

// Cairo reports failure through a surface in an error state, not a null pointer. That surface is
// dropped here so callers need only test for nullptr.
cairo_surface_t* checked(cairo_surface_t* s) {
    if (cairo_surface_status(s) == CAIRO_STATUS_SUCCESS) return s;
    cairo_surface_destroy(s);
    return nullptr;
}

}  // namespace

cairo_surface_t* createSurface(int width, int height) {
    if (width <= 0 || height <= 0) return nullptr;
    const int stride = cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, width);
    // For a width it cannot handle cairo gives a stride of -1, which counts as 0 bytes here
    // instead of turning into a huge unsigned size.
    const std::size_t bytes = stride > 0 ? static_cast<std::size_t>(stride) * static_cast<std::size_t>(height) : 0;
    RasterPool& pool = RasterPool::shared();
    if (bytes < pool.limits().minBytes)
        return checked(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));  // cleared by cairo
    void* buffer = pool.acquire(bytes);  // cleared below
    if (!buffer) return nullptr;
    cairo_surface_t* s = checked(cairo_image_surface_create_for_data(static_cast<unsigned char*>(buffer),
                                                                     CAIRO_FORMAT_ARGB32, width, height, stride));
    auto* owner = new PooledPixels{buffer, bytes};
    // Once the user data is set, destroying the surface returns the buffer. If that fails the
    // callback is not registered, so the buffer goes back by hand, and only after the surface
    // pointing into it is gone.
    if (!s || cairo_surface_set_user_data(s, &kPooledKey, owner, returnToPool) != CAIRO_STATUS_SUCCESS) {
        if (s) cairo_surface_destroy(s);
        returnToPool(owner);
        return nullptr;
    }
    // The buffer may hold an earlier raster's pixels. Cairo draws the first
    // shapes on a surface it made itself, known to be clear, by another path
    // than over pixels it knows nothing of, and the edges come out a shade
    // apart: a clearing paint both zeroes the pixels and makes this one
    // known clear too.
    cairo_t* cr = cairo_create(s);
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    cairo_paint(cr);
    cairo_destroy(cr);
    return s;
}

// The side grows by the factor, rounded up, plus 2 pixels: 100 at 1.25 gives 127.
int sideWithRoom(int side, double growth) { return static_cast<int>(std::ceil(side * growth)) + 2; }

// Up to twice the needed pixels may be held. Needs below 64 x 64 count as 4096, so 8192 held
// pixels or fewer always pass.
bool roomNotWasted(long long heldPixels, long long neededPixels) {
    return heldPixels <= 2 * std::max(neededPixels, 64LL * 64);
}

void clear(const View& v) {
    // Goes row by row because the stride may be longer than the width.
    for (int y = 0; y < v.height; ++y) std::memset(v.row(y), 0, static_cast<std::size_t>(v.width) * 4);
}

// dstStride is in pixels. The destination must not be the source's own memory, since the left and
// upper neighbours are read after their places in dst have been written.
void toStraightAlpha(const View& src, std::uint32_t* dst, int dstStride) {
    for (int y = 0; y < src.height; ++y) {
        const std::uint32_t* s = src.row(y);
        std::uint32_t* d = dst + static_cast<std::ptrdiff_t>(y) * dstStride;
        for (int x = 0; x < src.width; ++x) {
            std::uint32_t p = s[x];
            std::uint32_t a = p >> 24;
            if (a == 255) { d[x] = p; continue; }
            if (a != 0) { d[x] = unpremultiply(p); continue; }
            // Borrow the colour (never the alpha) of the first visible neighbour.
            std::uint32_t n = 0;
            if (x + 1 < src.width && (s[x + 1] >> 24)) n = s[x + 1];
            else if (x > 0 && (s[x - 1] >> 24)) n = s[x - 1];
            else if (y + 1 < src.height && (src.row(y + 1)[x] >> 24)) n = src.row(y + 1)[x];
            else if (y > 0 && (src.row(y - 1)[x] >> 24)) n = src.row(y - 1)[x];
            // A clear pixel left black would darken the edges when the picture is later scaled
            // with smoothing, as straight alpha mixes colour apart from alpha.
            d[x] = n ? (unpremultiply(n) & 0x00ffffff) : 0;
        }
    }
}

// A view without pixels counts as opaque.
bool isOpaque(const View& v) {
    for (int y = 0; y < v.height; ++y) {
        const std::uint32_t* s = v.row(y);
        for (int x = 0; x < v.width; ++x)
            if ((s[x] >> 24) != 255) return false;
    }
    return true;
}

// Finds one rectangle of fully opaque pixels by intersecting the first opaque run of each row.
// Runs 2 to 8 and then 4 to 10 leave columns 4 to 8 over two rows. It need not be the largest:
// later runs in a row are ignored, and a narrow row narrows the whole box.
Box opaqueBox(const View& v) {
    int top = -1, bottom = -1, left = 0, right = v.width;
    for (int y = 0; y < v.height; ++y) {
        const std::uint32_t* s = v.row(y);
        int l = 0;
        while (l < v.width && (s[l] >> 24) != 255) ++l;
        int r = l;
        while (r < v.width && (s[r] >> 24) == 255) ++r;
        // Rows before the first opaque run are skipped. After it, a row without a run, or with one
        // that misses the box so far, ends the search, so the box has no gaps.
        if (r == l || (top >= 0 && (r <= left || l >= right))) {
            if (top >= 0) break;
            continue;
        }
        if (top < 0) top = y;
        bottom = y + 1;
        left = std::max(left, l);
        right = std::min(right, r);
    }
    if (top < 0) return {};
    return {left, top, right - left, bottom - top};
}

void applyColorTransform(const View& v, const ColorTransform& ct) {
    if (ct.isIdentity()) return;
    for (int y = 0; y < v.height; ++y) {
        std::uint32_t* row = v.row(y);
        for (int x = 0; x < v.width; ++x) {
            // Multipliers and offsets apply to straight colour on the 0 to 255 scale. A clear
            // pixel enters as all zeros, so its colour offsets show only if the alpha offset lifts
            // its alpha above 0.
            std::uint32_t p = unpremultiply(row[x]);
            double a = p >> 24, r = (p >> 16) & 0xff, g = (p >> 8) & 0xff, b = p & 0xff;
            std::uint32_t na = clampByte(a * ct.alphaMultiplier + ct.alphaOffset);
            std::uint32_t nr = clampByte(r * ct.redMultiplier + ct.redOffset);
            std::uint32_t ng = clampByte(g * ct.greenMultiplier + ct.greenOffset);
            std::uint32_t nb = clampByte(b * ct.blueMultiplier + ct.blueOffset);
            row[x] = premultiply(pack(na, nr, ng, nb));
        }
    }
}

void applyColorMatrix(const View& v, const std::array<double, 20>& m) {
    // Each pixel's result depends on its value alone, and art holds long
    // runs of one value (a tinted background is mostly flat colour and
    // clear margins): a run is worked out once.
    bool known = false;
    std::uint32_t lastIn = 0, lastOut = 0;
    for (int y = 0; y < v.height; ++y) {
        std::uint32_t* row = v.row(y);
        for (int x = 0; x < v.width; ++x) {
            // The flag is needed because lastIn starts at 0, which is also the value of a clear
            // pixel, and the matrix may well turn that into something visible.
            if (known && row[x] == lastIn) {
                row[x] = lastOut;
                continue;
            }
            lastIn = row[x];
            std::uint32_t p = unpremultiply(row[x]);
            double a = p >> 24, r = (p >> 16) & 0xff, g = (p >> 8) & 0xff, b = p & 0xff;
            // Each row of five numbers makes one output channel, from red, green, blue, alpha and
            // a constant on the 0 to 255 scale. All four read the old values, so none sees
            // another's result.
            std::uint32_t nr = clampByte(m[0] * r + m[1] * g + m[2] * b + m[3] * a + m[4]);
            std::uint32_t ng = clampByte(m[5] * r + m[6] * g + m[7] * b + m[8] * a + m[9]);
            std::uint32_t nb = clampByte(m[10] * r + m[11] * g + m[12] * b + m[13] * a + m[14]);
            std::uint32_t na = clampByte(m[15] * r + m[16] * g + m[17] * b + m[18] * a + m[19]);
            lastOut = row[x] = premultiply(pack(na, nr, ng, nb));
            known = true;
        }
    }
}

// All four channels are scaled, which keeps the pixel premultiplied. Pixels of dst beyond the
// mask's size stay as they are, not cleared.
void multiplyByAlpha(const View& dst, const View& mask) {
    int w = std::min(dst.width, mask.width), h = std::min(dst.height, mask.height);
    for (int y = 0; y < h; ++y) {
        std::uint32_t* d = dst.row(y);
        const std::uint32_t* m = mask.row(y);
        for (int x = 0; x < w; ++x) {
            std::uint32_t ma = m[x] >> 24;
            if (ma == 255) continue;
            std::uint32_t p = d[x];
            d[x] = ma == 0 ? 0
                           : pack(mul255(p >> 24, ma), mul255((p >> 16) & 0xff, ma), mul255((p >> 8) & 0xff, ma),
                                  mul255(p & 0xff, ma));
        }
    }
}

namespace {

// One stored pixel drawn over another.
inline std::uint32_t over(std::uint32_t p, std::uint32_t q) {
    // The sums fit in 8 bits as long as no colour exceeds its alpha. 0x80800000 over 0xff0000ff
    // leaves k at 127 and gives 0xff80007f.
    std::uint32_t sa = p >> 24;
    if (sa == 255) return p;
    if (sa == 0) return q;
    std::uint32_t k = 255 - sa;
    return pack(sa + mul255(q >> 24, k), ((p >> 16) & 0xff) + mul255((q >> 16) & 0xff, k),
                ((p >> 8) & 0xff) + mul255((q >> 8) & 0xff, k), (p & 0xff) + mul255(q & 0xff, k));
}

}  // namespace

void blendOver(const View& dst, const View& src) {
    int w = std::min(dst.width, src.width), h = std::min(dst.height, src.height);
    for (int y = 0; y < h; ++y) {
        std::uint32_t* d = dst.row(y);
        const std::uint32_t* s = src.row(y);
        for (int x = 0; x < w; ++x) d[x] = over(s[x], d[x]);
    }
}

// The colour must be premultiplied like the pixels. An opaque one makes every pixel opaque, since
// sa and 255 - sa add up to 255.
void blendOverColor(const View& v, std::uint32_t under) {
    for (int y = 0; y < v.height; ++y) {
        std::uint32_t* row = v.row(y);
        for (int x = 0; x < v.width; ++x) row[x] = over(row[x], under);
    }
}

// Compares stored values, so the colour returned is premultiplied. A view without pixels has no
// colour, and the scan ends at the first pixel that differs.
std::optional<std::uint32_t> uniformColor(const View& v) {
    if (!v.data || v.width <= 0 || v.height <= 0) return std::nullopt;
    const std::uint32_t first = v.at(0, 0);
    for (int y = 0; y < v.height; ++y) {
        const std::uint32_t* row = v.row(y);
        for (int x = 0; x < v.width; ++x)
            if (row[x] != first) return std::nullopt;
    }
    return first;
}

}  // namespace runtime::pixels
