#pragma once
// The software renderer's modulated and additive copies, drawn straight into
// the window's pixels. SDL sends every copy with a colour or alpha
// modulation, and every additive one, through its generic per-pixel blitter,
// which unpacks and repacks each pixel through format tables; this loop does
// the same arithmetic (SDL's, rounding included) on the one pair of formats
// the compositor uses: straight-alpha ARGB8888 textures onto an XRGB8888
// (SDL's RGB888) window.
#include <SDL.h>

#include <cstdint>

namespace runtime::softblit {

enum class Mode { Blend, Add };

// Whether SDL would take its generic blitter for this copy, so that drawing
// it here gives SDL's own pixels. A plain blend (no modulation) goes through
// a faster SDL blitter that rounds differently; it stays with SDL.
bool handles(SDL_BlendMode blend, SDL_Color mod);

// src and dst hold w x h pixels; pitches count pixels. The colour is
// modulated, then alpha, then the colour premultiplied by it; Blend puts that
// over dst, Add adds it, clamped. dst's top byte is written as 0, as SDL
// writes a format without alpha.
void copy(const std::uint32_t* src, int srcPitch, std::uint32_t* dst, int dstPitch, int w, int h, SDL_Color mod,
          Mode mode);

}  // namespace runtime::softblit
