#pragma once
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

    // Draws root as `params` say into a new premultiplied ARGB32 surface of
    // width x height (the caller owns it); nullptr when that cannot be done.
    cairo_surface_t* render(DisplayObject& root, const RenderParams& params, int width, int height);
    Compositor& compositor() { return *_compositor; }

    ~OffscreenRenderer();

private:
    OffscreenRenderer();
    SDL_Surface* _surface = nullptr;
    SDL_Renderer* _renderer = nullptr;
    std::unique_ptr<Compositor> _compositor;
};

}  // namespace runtime
