#include "runtime/render/OffscreenRenderer.h"

#include <stdexcept>
#include <string>

#include "runtime/core/Log.h"

namespace runtime {

namespace {
std::unique_ptr<OffscreenRenderer>& instance() {
    static std::unique_ptr<OffscreenRenderer> p;
    return p;
}
}  // namespace

OffscreenRenderer& OffscreenRenderer::getInstance() {
    auto& p = instance();
    if (!p) p.reset(new OffscreenRenderer());
    return *p;
}

void OffscreenRenderer::destroySingleton() { instance().reset(); }

OffscreenRenderer::OffscreenRenderer() {
    // Draws always go to render targets; the surface only anchors the renderer.
    _surface = SDL_CreateRGBSurfaceWithFormat(0, 1, 1, 32, SDL_PIXELFORMAT_ARGB8888);
    if (_surface) _renderer = SDL_CreateSoftwareRenderer(_surface);
    if (!_renderer) logLine(std::string("[ OffscreenRenderer ] cannot make a software renderer: ") + SDL_GetError());
    // Bitmap draws are one-offs: keep textures only for the next couple of draws.
    _compositor = std::make_unique<Compositor>(_renderer, 2);
    _compositor->setOneOff(true);
}

OffscreenRenderer::~OffscreenRenderer() {
    _compositor.reset();
    if (_renderer) SDL_DestroyRenderer(_renderer);
    if (_surface) SDL_FreeSurface(_surface);
}

cairo_surface_t* OffscreenRenderer::render(DisplayObject& root, const RenderParams& params, int width, int height) {
    if (!_renderer) return nullptr;
    return _compositor->renderToSurface(root, params, width, height);
}

}  // namespace runtime
