#pragma once
// A few pixels of screen for compositor tests: a software renderer on an
// SDL surface, cleared to a background colour before every render.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "runtime/display/Bitmap.h"
#include "runtime/display/BitmapData.h"
#include "runtime/display/Sprite.h"
#include "runtime/render/Compositor.h"

namespace rtest {

class Canvas {
public:
    Canvas(int w, int h) : _w(w), _h(h) {
        _surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
        _renderer = SDL_CreateSoftwareRenderer(_surface);
        _compositor = std::make_unique<runtime::Compositor>(_renderer);
    }
    ~Canvas() {
        _compositor.reset();
        SDL_DestroyRenderer(_renderer);
        SDL_FreeSurface(_surface);
    }
    void render(runtime::DisplayObject& root, std::uint32_t background = 0xFFFFFFFF,
                runtime::RenderParams params = {}) {
        SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(_renderer, (background >> 16) & 0xff, (background >> 8) & 0xff, background & 0xff,
                               background >> 24);
        SDL_RenderClear(_renderer);
        _compositor->render(root, params);
        SDL_RenderFlush(_renderer);
    }
    // A window frame: only what changed since the last one is drawn, unless full.
    void frame(runtime::DisplayObject& root, std::uint32_t rgb, bool full) {
        _compositor->beginFrame(rgb, full);
        _compositor->render(root);
        _compositor->endFrame();
        SDL_RenderFlush(_renderer);
    }
    std::uint32_t at(int x, int y) const {
        return static_cast<const std::uint32_t*>(_surface->pixels)[y * (_surface->pitch / 4) + x];
    }
    runtime::Compositor& compositor() { return *_compositor; }
    int width() const { return _w; }
    int height() const { return _h; }
    // One letter per pixel for failure messages: the colour's strongest channel.
    std::string picture() const {
        std::string s;
        for (int y = 0; y < _h; ++y) {
            for (int x = 0; x < _w; ++x) {
                std::uint32_t p = at(x, y);
                int r = (p >> 16) & 0xff, g = (p >> 8) & 0xff, b = p & 0xff;
                char c = '?';
                if (r > 200 && g > 200 && b > 200) c = '.';
                else if (r < 60 && g < 60 && b < 60) c = '#';
                else if (r >= g && r >= b) c = 'R';
                else if (g >= r && g >= b) c = 'G';
                else c = 'B';
                s += c;
            }
            s += '\n';
        }
        return s;
    }

private:
    int _w, _h;
    SDL_Surface* _surface;
    SDL_Renderer* _renderer;
    std::unique_ptr<runtime::Compositor> _compositor;
};

// Channels within tol of each other.
inline ::testing::AssertionResult near(std::uint32_t got, std::uint32_t want, int tol = 2) {
    for (int sh = 0; sh < 32; sh += 8) {
        int g = (got >> sh) & 0xff, w = (want >> sh) & 0xff;
        if (std::abs(g - w) > tol)
            return ::testing::AssertionFailure() << std::hex << "0x" << got << " is not near 0x" << want;
    }
    return ::testing::AssertionSuccess();
}

// A w x h bitmap of one opaque colour.
inline std::shared_ptr<runtime::BitmapData> solid(int w, int h, std::uint32_t rgb) {
    return runtime::BitmapData::create(w, h, false, rgb);
}

// A 2 x 2 bitmap: red, green / blue, black.
inline std::shared_ptr<runtime::BitmapData> quad2x2() {
    auto b = runtime::BitmapData::create(2, 2, true, 0);
    b->setPixel32(0, 0, 0xFFFF0000);
    b->setPixel32(1, 0, 0xFF00FF00);
    b->setPixel32(0, 1, 0xFF0000FF);
    b->setPixel32(1, 1, 0xFF000000);
    return b;
}

}  // namespace rtest
