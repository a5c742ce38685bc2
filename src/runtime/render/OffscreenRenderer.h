#pragma once
#include <cstdint>
#include <memory>

#include "runtime/render/Compositor.h"

struct SDL_Surface;

namespace runtime {

// A software SDL renderer of its own, for drawing display objects into
// bitmaps. It needs no window or video driver, so bitmap draws work the same
// with a window, headless and in tests; the compositor is the one the
// screen uses.
class OffscreenRenderer {
public:
    static OffscreenRenderer& getInstance();
    static void destroySingleton();
    // trim() on the renderer if there is one: at rest nothing waits for a draw.
    static void trimKept();

    // Draws root as `params` say into a premultiplied ARGB32 surface of
    // width x height, the renderer's own, good until its next render; nullptr
    // when that cannot be done. The captures of a page turn come one after
    // another: their full-size render target and this surface are kept a
    // while to serve the next (and the next turn's), then freed.
    cairo_surface_t* render(DisplayObject& root, const RenderParams& params, int width, int height);
    // Draws root into the caller's own surface, whatever it held before
    // replaced, at that surface's size: no surface of the renderer's in
    // between. False when nothing could be drawn (`into` then untouched).
    bool renderInto(DisplayObject& root, const RenderParams& params, cairo_surface_t* into);
    Compositor& compositor() { return *_compositor; }
    // Frees what the draws keep between them (at once where no app runs).
    void trim();

    ~OffscreenRenderer();

private:
    OffscreenRenderer();
    // Frees the kept target and surface a moment after the latest draw.
    void holdForNextDraw();
    SDL_Surface* _surface = nullptr;
    SDL_Renderer* _renderer = nullptr;
    std::unique_ptr<Compositor> _compositor;
    cairo_surface_t* _drawn = nullptr;
    // The latest trim asked for; an earlier one due after a newer draw does nothing.
    std::uint64_t _trimRequest = 0;
    CallId _trimCall = 0;
};

}  // namespace runtime
