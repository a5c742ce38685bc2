#pragma once
// Pixel arithmetic shared by BitmapData, the filters and the compositor.
// Stored pixels are cairo's ARGB32: native-endian 0xAARRGGBB words with the
// colour premultiplied by alpha. The platform's API speaks unpremultiplied
// 0xAARRGGBB, so the conversions live here, in one place.
#include <array>
#include <cstdint>
#include <optional>

#include "runtime/geom/Geom.h"

typedef struct _cairo_surface cairo_surface_t;

namespace runtime::pixels {

inline std::uint32_t alphaOf(std::uint32_t p) { return p >> 24; }

// Unpremultiplied 0xAARRGGBB to stored form, rounding to nearest.
std::uint32_t premultiply(std::uint32_t argb);
// Stored form to unpremultiplied 0xAARRGGBB; alpha 0 gives 0.
std::uint32_t unpremultiply(std::uint32_t p);

// A view of 32-bit pixels: `stride` counts pixels, not bytes.
struct View {
    std::uint32_t* data = nullptr;
    int width = 0, height = 0, stride = 0;
    std::uint32_t* row(int y) const { return data + static_cast<std::ptrdiff_t>(y) * stride; }
    std::uint32_t& at(int x, int y) const { return row(y)[x]; }
};

// The pixels of a cairo image surface (flushed); callers mark it dirty after writing.
View viewOf(cairo_surface_t* surface);
// A new ARGB32 image surface cleared to transparent, or nullptr when cairo
// cannot make one (bad size, out of memory).
cairo_surface_t* createSurface(int width, int height);
void clear(const View& v);

// A buffer for a size that changes from use to use (a scale tween) is made
// with room to spare, `growth` times each side and a pixel beyond either edge
// for filtering, and serves a smaller size while that wastes no more than
// half of it; below 64 x 64 pixels a size counts as that much.
int sideWithRoom(int side, double growth);
bool roomNotWasted(long long heldPixels, long long neededPixels);

// Converts stored pixels to straight (unpremultiplied) alpha for upload.
// Fully transparent pixels take the colour of a visible neighbour, so that
// bilinear filtering does not pull dark fringes into soft edges.
void toStraightAlpha(const View& src, std::uint32_t* dst, int dstStride);
bool isOpaque(const View& v);
// A rectangle of pixels, all of them fully opaque: from the first row with
// any, down while each row has some, across what the rows' first opaque runs
// share. Empty when there is none; the whole view when it is opaque.
struct Box {
    int x = 0, y = 0, w = 0, h = 0;
};
Box opaqueBox(const View& v);

// out = in * multiplier + offset on the unpremultiplied channels, clamped.
void applyColorTransform(const View& v, const ColorTransform& ct);
// The platform's 4 x 5 colour matrix (offsets in 0..255) on unpremultiplied channels.
void applyColorMatrix(const View& v, const std::array<double, 20>& m);
// Scales every pixel of dst by the alpha of the matching mask pixel.
void multiplyByAlpha(const View& dst, const View& mask);
// Source-over of src onto dst (both stored form, same size).
void blendOver(const View& dst, const View& src);
// Each pixel of v drawn over `under`, in place: what blendOver gives for v
// drawn onto a view filled with that one colour.
void blendOverColor(const View& v, std::uint32_t under);
// The one colour every pixel of v has, if they all have the same.
std::optional<std::uint32_t> uniformColor(const View& v);

}  // namespace runtime::pixels
