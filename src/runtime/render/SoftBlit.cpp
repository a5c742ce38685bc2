/*
 * Draws straight-alpha pixels onto an opaque destination with a colour and alpha modulation,
 * either blended or added. copy picks the mode once and rows is compiled for each, so the pixel
 * loops carry no mode test. Where SSE2 is present, rows takes four pixels at a time and leaves the
 * rest of the row to the scalar pixel; both must round alike at every step, or a row's last pixels
 * would differ from the others.
 */
#include "runtime/render/SoftBlit.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace runtime::softblit {

namespace {

// x / 255 rounded down, as SDL divides; exact for every x up to 255 * 256.
inline std::uint32_t div255(std::uint32_t x) { return (x + 1 + (x >> 8)) >> 8; }

template <Mode M>
std::uint32_t pixel(std::uint32_t sp, std::uint32_t dp, SDL_Color mod) {
    // Each product is rounded down before the next. Source alpha 128 with mod.a 128 gives a = 64;
    // red 200 unmodulated gives r = 50; over a destination red of 100, Blend yields 50 + 191 * 100
    // / 255 = 50 + 74 = 124.
    const std::uint32_t a = div255((sp >> 24) * mod.a);
    const std::uint32_t r = div255(div255(((sp >> 16) & 0xFF) * mod.r) * a);
    const std::uint32_t g = div255(div255(((sp >> 8) & 0xFF) * mod.g) * a);
    const std::uint32_t b = div255(div255((sp & 0xFF) * mod.b) * a);
    std::uint32_t dr = (dp >> 16) & 0xFF, dg = (dp >> 8) & 0xFF, db = dp & 0xFF;
    if constexpr (M == Mode::Blend) {
        // No clamp is needed here: r, g and b are at most a, and the destination's share is at
        // most 255 - a.
        const std::uint32_t k = 255 - a;
        dr = r + div255(k * dr);
        dg = g + div255(k * dg);
        db = b + div255(k * db);
    } else {
        dr += r; dg += g; db += b;
        dr = dr > 255 ? 255 : dr;
        dg = dg > 255 ? 255 : dg;
        db = db > 255 ? 255 : db;
    }
    return dr << 16 | dg << 8 | db;
}

#if defined(__SSE2__)
// The same on 16-bit lanes, two pixels (B, G, R, A each) at a time.
inline __m128i div255(__m128i x) {
    // Products reach 255 * 255 = 65025, and the sum then 65280, which still fits an unsigned
    // 16-bit lane; hence the logical shifts.
    return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(x, _mm_set1_epi16(1)), _mm_srli_epi16(x, 8)), 8);
}

template <Mode M>
inline __m128i twoPixels(__m128i s, __m128i d, __m128i mod) {
    const __m128i t = div255(_mm_mullo_epi16(s, mod));
    // 0xFF selects lane 3, the alpha, for all four lanes of each half.
    const __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(t, 0xFF), 0xFF);
    // The alpha lane ends up unused: the result's top byte is cleared.
    const __m128i p = div255(_mm_mullo_epi16(t, a));
    if constexpr (M == Mode::Blend) {
        const __m128i k = _mm_sub_epi16(_mm_set1_epi16(255), a);
        return _mm_add_epi16(p, div255(_mm_mullo_epi16(d, k)));
    } else {
        return _mm_add_epi16(p, d);  // clamped by the pack
    }
}
#endif

template <Mode M>
void rows(const std::uint32_t* src, int srcPitch, std::uint32_t* dst, int dstPitch, int w, int h, SDL_Color mod) {
#if defined(__SSE2__)
    // The arguments run from the highest lane down, so lane 0 is blue, matching the unpacked pixel
    // bytes.
    const __m128i mod16 = _mm_set_epi16(mod.a, mod.r, mod.g, mod.b, mod.a, mod.r, mod.g, mod.b);
    const __m128i zero = _mm_setzero_si128(), alpha = _mm_set1_epi32(static_cast<int>(0xFF000000u)),
                  colour = _mm_set1_epi32(0x00FFFFFF);
#endif
    for (int y = 0; y < h; ++y) {
        const std::uint32_t* s = src + static_cast<std::ptrdiff_t>(y) * srcPitch;
        std::uint32_t* d = dst + static_cast<std::ptrdiff_t>(y) * dstPitch;
        int x = 0;
#if defined(__SSE2__)
        // A width of 10 takes two rounds here and leaves two pixels to the scalar loop.
        for (; x + 4 <= w; x += 4) {
            const __m128i sp = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + x));
            const __m128i dp = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + x));
            __m128i out;
            // With alpha 0 the general path would give the same colour, since 255 * d / 255 is d;
            // this only saves the work. The top byte is still cleared at the store.
            if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(sp, alpha), zero)) == 0xFFFF) {
                out = dp;  // four clear pixels leave the colour as it is
            } else {
                const __m128i lo = twoPixels<M>(_mm_unpacklo_epi8(sp, zero), _mm_unpacklo_epi8(dp, zero), mod16);
                const __m128i hi = twoPixels<M>(_mm_unpackhi_epi8(sp, zero), _mm_unpackhi_epi8(dp, zero), mod16);
                out = _mm_packus_epi16(lo, hi);
            }
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d + x), _mm_and_si128(out, colour));
        }
#endif
        for (; x < w; ++x) d[x] = pixel<M>(s[x], d[x], mod);
    }
}

}  // namespace

bool handles(SDL_BlendMode blend, SDL_Color mod) {
    if (blend == SDL_BLENDMODE_ADD) return true;
    return blend == SDL_BLENDMODE_BLEND && (mod.r != 255 || mod.g != 255 || mod.b != 255 || mod.a != 255);
}

void copy(const std::uint32_t* src, int srcPitch, std::uint32_t* dst, int dstPitch, int w, int h, SDL_Color mod,
          Mode mode) {
    if (mode == Mode::Blend) rows<Mode::Blend>(src, srcPitch, dst, dstPitch, w, h, mod);
    else rows<Mode::Add>(src, srcPitch, dst, dstPitch, w, h, mod);
}

}  // namespace runtime::softblit
