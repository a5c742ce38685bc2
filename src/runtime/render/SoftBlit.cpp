#include "runtime/render/SoftBlit.h"

namespace runtime::softblit {

namespace {

// x / 255 rounded down, exact for every x up to 255 * 255 + 255.
inline std::uint32_t div255(std::uint32_t x) { return (x + 1 + (x >> 8)) >> 8; }

template <Mode M>
void rows(const std::uint32_t* src, int srcPitch, std::uint32_t* dst, int dstPitch, int w, int h, SDL_Color mod) {
    const std::uint32_t mr = mod.r, mg = mod.g, mb = mod.b, ma = mod.a;
    for (int y = 0; y < h; ++y) {
        const std::uint32_t* s = src + static_cast<std::ptrdiff_t>(y) * srcPitch;
        std::uint32_t* d = dst + static_cast<std::ptrdiff_t>(y) * dstPitch;
        for (int x = 0; x < w; ++x) {
            const std::uint32_t sp = s[x], dp = d[x];
            const std::uint32_t a = div255((sp >> 24) * ma);
            const std::uint32_t r = div255(div255(((sp >> 16) & 0xFF) * mr) * a);
            const std::uint32_t g = div255(div255(((sp >> 8) & 0xFF) * mg) * a);
            const std::uint32_t b = div255(div255((sp & 0xFF) * mb) * a);
            std::uint32_t dr = (dp >> 16) & 0xFF, dg = (dp >> 8) & 0xFF, db = dp & 0xFF;
            if constexpr (M == Mode::Blend) {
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
            d[x] = dr << 16 | dg << 8 | db;
        }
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
