/*
 * Filters premultiplied ARGB pixels in place. A blur splits the picture into four float planes,
 * box-blurs each and packs them again. Glow and drop shadow share one routine that blurs a single
 * plane of alpha and colours it, and a colour matrix is handed on to the pixel helpers. The
 * padding functions use the same radius, pass and offset helpers as the drawing, so the margin
 * they report follows what the filters reach. Callers need that margin first, since nothing here
 * can draw outside the view.
 */
#include "runtime/render/FilterRenderer.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

namespace runtime {

namespace {

// The platform caps blurs at 255 pixels; offsets are capped likewise, so that
// no filter value can ask for an unbounded amount of work or memory.
constexpr double kMaxBlur = 255;
constexpr double kMaxDistance = 1000;

// A blur amount is the full width of the box, so the radius is half of it, rounded: 4 gives 2, 5
// gives 3, and anything from 255 up gives 128. Amounts of 1 or less give 0, which switches that
// axis off.
int blurRadius(double amount) {
    if (!(amount > 1)) return 0;  // NaN too
    return static_cast<int>(std::lround(std::min(amount, kMaxBlur) / 2));
}
// Quality 0 means no pass at all: a blur then changes nothing, and a glow or shadow keeps the hard
// edge of the alpha it copies.
int passesOf(int quality) { return std::clamp(quality, 0, 15); }

// Box blur of one float plane with zero outside, `passes` times.
void blurPlane(std::vector<float>& p, int w, int h, int rx, int ry, int passes) {
    // Each blurred row is built here first, because the running sum must later subtract values of
    // the row as they were before this pass.
    std::vector<float> line(static_cast<std::size_t>(std::max(w, h)));
    // The vertical pass keeps one running sum per column and walks the rows
    // in order, so it reads memory as it lies; each column's sum takes the
    // same additions in the same order as a walk down that column would.
    std::vector<double> sums(ry > 0 ? static_cast<std::size_t>(w) : 0);
    std::vector<float> out(ry > 0 ? static_cast<std::size_t>(w) * h : 0);
    for (int pass = 0; pass < passes; ++pass) {
        if (rx > 0) {
            // The divisor stays the full window even at the edges, where part of the window lies
            // outside and counts as zero, so the picture fades there. With rx 1 the row 0, 3, 0
            // becomes 1, 1, 1.
            float k = 1.0f / static_cast<float>(2 * rx + 1);
            for (int y = 0; y < h; ++y) {
                float* row = &p[static_cast<std::size_t>(y) * w];
                double sum = 0;
                // Starts with the right half of the window around x = 0; the min keeps a radius
                // wider than the row inside it.
                for (int x = 0; x <= std::min(rx, w - 1); ++x) sum += row[x];
                for (int x = 0; x < w; ++x) {
                    line[x] = static_cast<float>(sum) * k;
                    // Sliding the window one pixel costs one addition and one subtraction, so the
                    // time a pass takes does not grow with the radius.
                    int add = x + rx + 1, drop = x - rx;
                    if (add < w) sum += row[add];
                    if (drop >= 0) sum -= row[drop];
                }
                std::copy(line.begin(), line.begin() + w, row);
            }
        }
        if (ry > 0) {
            float k = 1.0f / static_cast<float>(2 * ry + 1);
            std::fill(sums.begin(), sums.end(), 0.0);
            for (int y = 0; y <= std::min(ry, h - 1); ++y) {
                const float* row = &p[static_cast<std::size_t>(y) * w];
                for (int x = 0; x < w; ++x) sums[x] += row[x];
            }
            for (int y = 0; y < h; ++y) {
                float* dst = &out[static_cast<std::size_t>(y) * w];
                for (int x = 0; x < w; ++x) dst[x] = static_cast<float>(sums[x]) * k;
                int add = y + ry + 1, drop = y - ry;
                if (add < h) {
                    const float* row = &p[static_cast<std::size_t>(add) * w];
                    for (int x = 0; x < w; ++x) sums[x] += row[x];
                }
                if (drop >= 0) {
                    const float* row = &p[static_cast<std::size_t>(drop) * w];
                    for (int x = 0; x < w; ++x) sums[x] -= row[x];
                }
            }
            // Passes the result on without a copy. The old rows, now in out, are wholly
            // overwritten by the next vertical pass.
            p.swap(out);
        }
    }
}

inline std::uint32_t toByte(float v) { return static_cast<std::uint32_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

// Gives the alpha of v moved by (dx, dy), as floats from 0 to 1, or one minus it when inverted.
// What is shifted in from beyond the picture counts as transparent, hence 1 when inverted. For a
// width of 10, dx 3 fills columns 3 to 9 and dx -3 fills 0 to 6; a shift past the whole width
// leaves the range empty.
std::vector<float> alphaPlane(const pixels::View& v, int dx, int dy, bool inverted) {
    const float outside = inverted ? 1.0f : 0.0f;
    std::vector<float> a(static_cast<std::size_t>(v.width) * v.height, outside);
    // The shifted alpha: the columns and rows that come from inside the picture.
    const int xa = std::clamp(dx, 0, v.width), xb = std::clamp(v.width + dx, 0, v.width);
    for (int y = 0; y < v.height; ++y) {
        const int sy = y - dy;
        if (sy < 0 || sy >= v.height) continue;
        const std::uint32_t* src = v.row(sy);
        float* out = &a[static_cast<std::size_t>(y) * v.width];
        for (int x = xa; x < xb; ++x) {
            float s = (src[x - dx] >> 24) / 255.0f;
            out[x] = inverted ? 1.0f - s : s;
        }
    }
    return a;
}

// Whether a premultiplied channel read as b / 255 and written back through
// toByte comes back unchanged for every byte, which lets a pixel the effect
// does not reach keep its value.
bool bytesRoundTrip();

// Shared by glow and drop shadow: a blurred, strengthened, coloured copy of
// the (shifted) alpha, put under, inside or instead of the object.
void shadowLike(const pixels::View& v, std::uint32_t color, double alpha, double blurX, double blurY, double strength,
                int quality, bool inner, bool knockout, bool hideObject, int dx, int dy) {
    // A strength or alpha that is not finite becomes 0, so the effect vanishes instead of
    // spreading NaN into the byte conversion.
    strength = std::isfinite(strength) ? std::clamp(strength, 0.0, 255.0) : 0;
    alpha = std::isfinite(alpha) ? std::clamp(alpha, 0.0, 1.0) : 0;
    // An inner effect starts from the inverted alpha: blurred, it is strongest at the object's
    // edge and weakens inwards.
    std::vector<float> a = alphaPlane(v, dx, dy, inner);
    blurPlane(a, v.width, v.height, blurRadius(blurX), blurRadius(blurY), passesOf(quality));
    float cr = ((color >> 16) & 0xff) / 255.0f, cg = ((color >> 8) & 0xff) / 255.0f, cb = (color & 0xff) / 255.0f;
    // Drawn under the object, the effect leaves alone a pixel it does not
    // reach and one the object covers fully: both come out as they went in.
    const bool under = !inner && !knockout && !hideObject && bytesRoundTrip();
    for (int y = 0; y < v.height; ++y) {
        std::uint32_t* row = v.row(y);
        for (int x = 0; x < v.width; ++x) {
            // Strength is applied before the clamp and alpha after it. Strength 2 turns a coverage
            // of 0.6 into a full 1, and an alpha of 0.5 then still limits the result to 0.5.
            float g = std::clamp(a[static_cast<std::size_t>(y) * v.width + x] * static_cast<float>(strength), 0.0f, 1.0f) *
                      static_cast<float>(alpha);
            std::uint32_t p = row[x];
            if (under && (g == 0.0f || (p >> 24) == 255)) continue;
            float sa = (p >> 24) / 255.0f, sr = ((p >> 16) & 0xff) / 255.0f, sg = ((p >> 8) & 0xff) / 255.0f,
                  sb = (p & 0xff) / 255.0f;
            float oa, orr, og, ob;
            if (inner) {
                // The effect stays inside the object's own alpha.
                float ga = g * sa;
                // Without knockout the object's alpha stays as it is and only its colour moves
                // towards the effect's, by g. The effect colour is scaled by ga, not g, to stay
                // premultiplied.
                if (knockout || hideObject) { oa = ga; orr = cr * ga; og = cg * ga; ob = cb * ga; }
                else { oa = sa; orr = sr * (1 - g) + cr * ga; og = sg * (1 - g) + cg * ga; ob = sb * (1 - g) + cb * ga; }
            } else if (knockout) {
                // Knockout keeps only what shows outside the object: under an opaque pixel the
                // factor is 0. It is tested before hideObject, so it wins when both are set.
                float ga = g * (1 - sa);
                oa = ga; orr = cr * ga; og = cg * ga; ob = cb * ga;
            } else if (hideObject) {
                // The whole effect is kept, including the part the object would have covered.
                oa = g; orr = cr * g; og = cg * g; ob = cb * g;
            } else {
                // The object is drawn over the effect, which shows only through the share the
                // object leaves open. With sa 0.5 and g 1 the result is fully opaque.
                float k = 1 - sa;
                oa = sa + g * k; orr = sr + cr * g * k; og = sg + cg * g * k; ob = sb + cb * g * k;
            }
            row[x] = toByte(oa) << 24 | toByte(orr) << 16 | toByte(og) << 8 | toByte(ob);
        }
    }
}

// All 256 values are tried on the first call and the answer is kept in the static for later ones.
bool bytesRoundTrip() {
    static const bool exact = [] {
        for (std::uint32_t b = 0; b < 256; ++b)
            if (toByte(static_cast<float>(b) / 255.0f) != b) return false;
        return true;
    }();
    return exact;
}

// Turns angle and distance into whole pixels, the angle going from degrees to radians: distance 4
// at 45 degrees gives 3 and 3. A negative distance points the opposite way. Both padding and apply
// call this, so the margin and the drawn shadow round alike.
void shadowOffset(const DropShadowFilter& f, int& dx, int& dy) {
    double rad = std::isfinite(f.angle) ? f.angle * kDegToRad : 0;
    double d = std::isfinite(f.distance) ? std::clamp(f.distance, -kMaxDistance, kMaxDistance) : 0;
    dx = static_cast<int>(std::lround(d * std::cos(rad)));
    dy = static_cast<int>(std::lround(d * std::sin(rad)));
}

}  // namespace

FilterRenderer::Padding FilterRenderer::padding(const BitmapFilter& f) {
    return std::visit([](auto&& v) -> Padding {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, ColorMatrixFilter>) {
            // Each pixel is changed on its own, so nothing spreads.
            return {};
        } else if constexpr (std::is_same_v<T, DropShadowFilter>) {
            if (v.inner) return {};
            // Each pass carries the edge one radius further, and one more pixel is added as a
            // margin. blurX 4 at quality 2 gives 2 * 2 + 1 = 5.
            int px = blurRadius(v.blurX) * passesOf(v.quality) + 1, py = blurRadius(v.blurY) * passesOf(v.quality) + 1;
            int dx, dy;
            shadowOffset(v, dx, dy);
            // The shift widens only the side it moves towards and takes nothing off the other:
            // with px 5 and dx 3, left is 5 and right is 8.
            return {px + std::max(0, -dx), py + std::max(0, -dy), px + std::max(0, dx), py + std::max(0, dy)};
        } else {
            if constexpr (std::is_same_v<T, GlowFilter>)
                if (v.inner) return {};
            int px = blurRadius(v.blurX) * passesOf(v.quality) + 1, py = blurRadius(v.blurY) * passesOf(v.quality) + 1;
            return {px, py, px, py};
        }
    }, f);
}

// Margins add up rather than taking the largest, because a later filter spreads what an earlier
// one has already spread: two filters needing 5 pixels each need 10.
FilterRenderer::Padding FilterRenderer::padding(const std::vector<BitmapFilter>& filters) {
    Padding total;
    for (auto& f : filters) {
        Padding p = padding(f);
        total.left += p.left; total.top += p.top; total.right += p.right; total.bottom += p.bottom;
    }
    // Past this the faint far end of a huge blur is cut off rather than
    // paid for in memory.
    total.left = std::min(total.left, MAX_PADDING);
    total.top = std::min(total.top, MAX_PADDING);
    total.right = std::min(total.right, MAX_PADDING);
    total.bottom = std::min(total.bottom, MAX_PADDING);
    return total;
}

void FilterRenderer::blur(const pixels::View& v, double blurX, double blurY, int passes) {
    int rx = blurRadius(blurX), ry = blurRadius(blurY);
    passes = passesOf(passes);
    // With nothing to do the pixels are left exactly as they are, and the planes are never
    // allocated.
    if ((rx == 0 && ry == 0) || passes == 0 || v.width == 0 || v.height == 0) return;
    std::size_t n = static_cast<std::size_t>(v.width) * v.height;
    std::vector<float> ch[4];
    for (auto& c : ch) c.resize(n);
    for (int y = 0; y < v.height; ++y)
        for (int x = 0; x < v.width; ++x) {
            std::uint32_t p = v.at(x, y);
            std::size_t i = static_cast<std::size_t>(y) * v.width + x;
            // Plane 0 is alpha, then red, green and blue, as the shift falls from 24 to 0.
            // Blurring premultiplied values weights each colour by its alpha, so clear pixels add
            // no colour of their own.
            for (int k = 0; k < 4; ++k) ch[k][i] = ((p >> (24 - 8 * k)) & 0xff) / 255.0f;
        }
    for (auto& c : ch) blurPlane(c, v.width, v.height, rx, ry, passes);
    for (int y = 0; y < v.height; ++y)
        for (int x = 0; x < v.width; ++x) {
            std::size_t i = static_cast<std::size_t>(y) * v.width + x;
            std::uint32_t a = toByte(ch[0][i]);
            // Rounding must not leave a colour channel above its alpha.
            std::uint32_t r = std::min(a, toByte(ch[1][i])), g = std::min(a, toByte(ch[2][i])), b = std::min(a, toByte(ch[3][i]));
            v.at(x, y) = a << 24 | r << 16 | g << 8 | b;
        }
}

void FilterRenderer::apply(const pixels::View& v, const BitmapFilter& f) {
    if (!v.data || v.width == 0 || v.height == 0) return;
    std::visit([&](auto&& x) {
        using T = std::decay_t<decltype(x)>;
        if constexpr (std::is_same_v<T, BlurFilter>) {
            blur(v, x.blurX, x.blurY, x.quality);
        } else if constexpr (std::is_same_v<T, GlowFilter>) {
            // A glow is a shadow without an offset whose object is not hidden by a flag.
            shadowLike(v, x.color, x.alpha, x.blurX, x.blurY, x.strength, x.quality, x.inner, x.knockout, false, 0, 0);
        } else if constexpr (std::is_same_v<T, DropShadowFilter>) {
            int dx, dy;
            shadowOffset(x, dx, dy);
            shadowLike(v, x.color, x.alpha, x.blurX, x.blurY, x.strength, x.quality, x.inner, x.knockout, x.hideObject, dx, dy);
        } else {
            pixels::applyColorMatrix(v, x.matrix);
        }
    }, f);
}

// Order matters: each filter reads the pixels the one before it wrote.
void FilterRenderer::apply(const pixels::View& v, const std::vector<BitmapFilter>& filters) {
    for (auto& f : filters) apply(v, f);
}

bool FilterRenderer::equal(const BitmapFilter& a, const BitmapFilter& b) {
    // Must come first: std::get below throws if b holds another kind of filter.
    if (a.index() != b.index()) return false;
    // Fields are compared exactly, so a NaN makes a filter unequal even to itself. A field added
    // to a filter type has to be added here too, or filters differing only in it count as equal.
    return std::visit([&](auto&& x) {
        using T = std::decay_t<decltype(x)>;
        const T& y = std::get<T>(b);
        if constexpr (std::is_same_v<T, BlurFilter>) {
            return x.blurX == y.blurX && x.blurY == y.blurY && x.quality == y.quality;
        } else if constexpr (std::is_same_v<T, GlowFilter>) {
            return x.color == y.color && x.alpha == y.alpha && x.blurX == y.blurX && x.blurY == y.blurY &&
                   x.strength == y.strength && x.quality == y.quality && x.inner == y.inner && x.knockout == y.knockout;
        } else if constexpr (std::is_same_v<T, DropShadowFilter>) {
            return x.distance == y.distance && x.angle == y.angle && x.color == y.color && x.alpha == y.alpha &&
                   x.blurX == y.blurX && x.blurY == y.blurY && x.strength == y.strength && x.quality == y.quality &&
                   x.inner == y.inner && x.knockout == y.knockout && x.hideObject == y.hideObject;
        } else {
            return x.matrix == y.matrix;
        }
    }, a);
}

// Position counts, so the same filters in another order are not equal; two empty lists are.
bool FilterRenderer::equal(const std::vector<BitmapFilter>& a, const std::vector<BitmapFilter>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (!equal(a[i], b[i])) return false;
    return true;
}

}  // namespace runtime
