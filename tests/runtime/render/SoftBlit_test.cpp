/*
 * Compares softblit::copy byte for byte with SDL's software renderer, using both as painters over
 * the same generated source and background. The two drawnBy helpers each return a W by H picture,
 * which the first test compares for a table of blend modes and multipliers. A second test pins
 * which combinations softblit::handles turns down. The last one checks an identity the compositor
 * relies on, that one tinted blend equals a black pass followed by an additive one, and checks it
 * with both blitters.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdint>
#include <vector>

#include "runtime/render/SoftBlit.h"

using namespace runtime;

namespace {

// Every colour value against every alpha (the first row all clear), over a
// background that runs through every value too, some of it with its unused
// top byte set: what the software renderer draws of it and what softblit
// draws must be the same bytes. The width leaves pixels over after the
// groups of four.
constexpr int W = 259, H = 256;

// The row is the alpha and the low byte of the column is the value, so columns 256 to 258 repeat 0
// to 2. Colours are not limited by alpha. For x 10 and y 128: alpha 128, red 10, green 245, blue
// (70 + 128) & 255 = 198, giving 0x800AF5C6.
std::uint32_t sourcePixel(int x, int y) {
    const auto v = static_cast<std::uint32_t>(x & 0xFF), a = static_cast<std::uint32_t>(y);
    return a << 24 | v << 16 | (255 - v) << 8 | ((v * 7 + a) & 0xFF);
}
// Every fifth column has the top byte set, which an RGB888 surface ignores but a byte comparison
// sees. For x 5 and y 2, v is 15 + 10 = 25 and the pixel is 0xFF19E602.
std::uint32_t backgroundPixel(int x, int y) {
    const auto v = static_cast<std::uint32_t>((x * 3 + y * 5) & 0xFF);
    return (x % 5 == 0 ? 0xFF000000u : 0u) | v << 16 | (255 - v) << 8 | static_cast<std::uint32_t>(y);
}

// SDL's own pixels: the copy drawn by its software renderer on an RGB888 surface.
std::vector<std::uint32_t> drawnBySdl(SDL_BlendMode blend, SDL_Color mod) {
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, W, H, 32, SDL_PIXELFORMAT_RGB888);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(target);
    SDL_Texture* texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, W, H);
    std::vector<std::uint32_t> src(W * H);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) src[y * W + x] = sourcePixel(x, y);
    SDL_UpdateTexture(texture, nullptr, src.data(), W * 4);
    // The background is written straight into the surface the renderer draws on. The pitch is in
    // bytes and may include padding, hence pitch / 4 for the row step here and W in the packed
    // vectors.
    auto* px = static_cast<std::uint32_t*>(target->pixels);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) px[y * (target->pitch / 4) + x] = backgroundPixel(x, y);
    SDL_SetTextureBlendMode(texture, blend);
    SDL_SetTextureColorMod(texture, mod.r, mod.g, mod.b);
    SDL_SetTextureAlphaMod(texture, mod.a);
    SDL_RenderCopy(renderer, texture, nullptr, nullptr);
    // SDL may queue render commands; the flush carries out the copy before the pixels are read.
    SDL_RenderFlush(renderer);
    std::vector<std::uint32_t> out(W * H);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) out[y * W + x] = px[y * (target->pitch / 4) + x];
    // The texture belongs to the renderer and the renderer draws on the surface, so they are
    // released in that order. The pixels have been copied out by then, since px points into the
    // surface.
    SDL_DestroyTexture(texture);
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(target);
    return out;
}

// softblit::copy blends in place, so dst starts as the background and ends as the result. A mode
// other than ADD is drawn as Blend, so callers should pass just those two.
std::vector<std::uint32_t> drawnBySoftblit(SDL_BlendMode blend, SDL_Color mod) {
    std::vector<std::uint32_t> src(W * H), dst(W * H);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            src[y * W + x] = sourcePixel(x, y);
            dst[y * W + x] = backgroundPixel(x, y);
        }
    softblit::copy(src.data(), W, dst.data(), W, W, H, mod,
                   blend == SDL_BLENDMODE_ADD ? softblit::Mode::Add : softblit::Mode::Blend);
    return dst;
}

}  // namespace

TEST(SoftBlit, DrawsWhatSdlsSoftwareRendererDraws) {
    struct Case {
        const char* name;
        SDL_BlendMode blend;
        SDL_Color mod;
    };
    // Blending with all four multipliers at 255 is left out because handles() refuses it; adding
    // with them at 255 is accepted. The alphas of 0, 1 and 254 probe rounding at the ends of the
    // range.
    const Case cases[] = {
        {"blend, colour", SDL_BLENDMODE_BLEND, {200, 90, 17, 255}},
        {"blend, alpha", SDL_BLENDMODE_BLEND, {255, 255, 255, 128}},
        {"blend, both", SDL_BLENDMODE_BLEND, {37, 200, 255, 77}},
        {"blend, black", SDL_BLENDMODE_BLEND, {0, 0, 0, 255}},
        {"blend, black faded", SDL_BLENDMODE_BLEND, {0, 0, 0, 1}},
        {"blend, alpha 0", SDL_BLENDMODE_BLEND, {255, 0, 255, 0}},
        {"add", SDL_BLENDMODE_ADD, {255, 255, 255, 255}},
        {"add, colour", SDL_BLENDMODE_ADD, {255, 128, 0, 255}},
        {"add, alpha", SDL_BLENDMODE_ADD, {255, 255, 255, 254}},
        {"add, both", SDL_BLENDMODE_ADD, {12, 250, 99, 200}},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(softblit::handles(c.blend, c.mod)) << c.name;
        const auto sdl = drawnBySdl(c.blend, c.mod), ours = drawnBySoftblit(c.blend, c.mod);
        int differing = 0, firstAt = -1;
        // The count goes up for each differing pixel, but the index is kept for the first alone,
        // as differing is still 0 then. Index 600 would be reported as 82,2, since 600 = 2 * 259 +
        // 82.
        for (int i = 0; i < W * H; ++i)
            if (sdl[i] != ours[i] && differing++ == 0) firstAt = i;
        EXPECT_EQ(differing, 0) << c.name << ": first at " << firstAt % W << "," << firstAt / W << " SDL " << std::hex
                                << (firstAt >= 0 ? sdl[firstAt] : 0) << " ours " << (firstAt >= 0 ? ours[firstAt] : 0);
    }
}

// These copies must stay with SDL: a blend with no colour or alpha change, and the modes that are
// neither blend nor add.
TEST(SoftBlit, LeavesSdlTheCopiesItRoundsOtherwise) {
    EXPECT_FALSE(softblit::handles(SDL_BLENDMODE_BLEND, {255, 255, 255, 255}));
    EXPECT_FALSE(softblit::handles(SDL_BLENDMODE_NONE, {10, 20, 30, 40}));
    EXPECT_FALSE(softblit::handles(SDL_BLENDMODE_MOD, {10, 20, 30, 40}));
}

// The compositor draws a flat colour (colour multipliers 0, offsets added)
// as one blend of the white silhouette tinted with the offsets, where it
// used to blacken the raster and add the offsets through the silhouette: the
// same bytes, with SDL's blitter and with softblit.
TEST(SoftBlit, AFlatColourInOnePassIsTheBlackenedRasterPlusTheOffsets) {
    const SDL_Color offsets[] = {{255, 248, 234, 187}, {0, 128, 255, 255}, {17, 0, 200, 3}, {90, 90, 90, 128}};
    for (const SDL_Color& o : offsets) {
        SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, W, H, 32, SDL_PIXELFORMAT_RGB888);
        SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(target);
        std::vector<std::uint32_t> raster(W * H), silhouette(W * H), background(W * H);
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                raster[y * W + x] = sourcePixel(x, y);
                // The silhouette keeps the raster's alpha and makes its colour white, so the
                // colour multipliers turn it into exactly the offset colour.
                silhouette[y * W + x] = (sourcePixel(x, y) & 0xFF000000u) | 0x00FFFFFFu;
                background[y * W + x] = backgroundPixel(x, y);
            }
        auto texture = [&](const std::vector<std::uint32_t>& px) {
            SDL_Texture* t = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, W, H);
            SDL_UpdateTexture(t, nullptr, px.data(), W * 4);
            return t;
        };
        auto draw = [&](SDL_Texture* t, SDL_BlendMode blend, SDL_Color mod) {
            SDL_SetTextureBlendMode(t, blend);
            SDL_SetTextureColorMod(t, mod.r, mod.g, mod.b);
            SDL_SetTextureAlphaMod(t, mod.a);
            SDL_RenderCopy(renderer, t, nullptr, nullptr);
            SDL_RenderFlush(renderer);
        };
        auto surface = [&] {
            std::vector<std::uint32_t> out(W * H);
            auto* px = static_cast<std::uint32_t*>(target->pixels);
            for (int y = 0; y < H; ++y)
                for (int x = 0; x < W; ++x) out[y * W + x] = px[y * (target->pitch / 4) + x];
            return out;
        };
        // Each way of drawing must start from the same background; without the second reset the
        // single pass would land on top of the two passes.
        auto reset = [&] {
            auto* px = static_cast<std::uint32_t*>(target->pixels);
            for (int y = 0; y < H; ++y)
                for (int x = 0; x < W; ++x) px[y * (target->pitch / 4) + x] = background[y * W + x];
        };
        SDL_Texture* r = texture(raster);
        SDL_Texture* s = texture(silhouette);
        reset();
        // With A as pixel alpha times o.a, the black pass leaves background * (1 - A) and the add
        // puts offset * A on top, which is what one blend computes. For A = 128/255, a background
        // of 100 and an offset of 255, that is about 50 + 128 = 178 either way. The test shows
        // that the rounding agrees too.
        draw(r, SDL_BLENDMODE_BLEND, {0, 0, 0, o.a});
        draw(s, SDL_BLENDMODE_ADD, o);
        const auto twoPasses = surface();
        reset();
        draw(s, SDL_BLENDMODE_BLEND, o);
        EXPECT_TRUE(surface() == twoPasses) << "SDL, offsets " << int(o.r) << "," << int(o.g) << "," << int(o.b);
        std::vector<std::uint32_t> ours = background;
        softblit::copy(silhouette.data(), W, ours.data(), W, W, H, o, softblit::Mode::Blend);
        EXPECT_TRUE(ours == twoPasses) << "softblit, offsets " << int(o.r) << "," << int(o.g) << "," << int(o.b);
        SDL_DestroyTexture(r);
        SDL_DestroyTexture(s);
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(target);
    }
}
