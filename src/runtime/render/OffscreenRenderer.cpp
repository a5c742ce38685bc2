#include "runtime/render/OffscreenRenderer.h"

#include <stdexcept>
#include <string>

#include <cairo.h>

#include "runtime/core/Application.h"
#include "runtime/core/Log.h"
#include "runtime/render/PageTurnHold.h"

namespace runtime {

namespace {
constexpr long long kKeepDrawnPixels = 512 * 512;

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

void OffscreenRenderer::trimKept() {
    if (auto& p = instance()) {
        p->trim();
        if (auto* app = Application::current()) app->scheduler().cancel(p->_trimCall);
        p->_trimCall = 0;
    }
}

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
    if (_drawn) cairo_surface_destroy(_drawn);
    _compositor.reset();
    if (_renderer) SDL_DestroyRenderer(_renderer);
    if (_surface) SDL_FreeSurface(_surface);
}

cairo_surface_t* OffscreenRenderer::render(DisplayObject& root, const RenderParams& params, int width, int height) {
    if (!_renderer) return nullptr;
    cairo_surface_t* drawn = _compositor->renderToSurface(root, params, width, height, _drawn);
    if (drawn && drawn != _drawn) {
        if (_drawn) cairo_surface_destroy(_drawn);
        _drawn = drawn;
    }
    holdForNextDraw();
    return drawn;
}

bool OffscreenRenderer::renderInto(DisplayObject& root, const RenderParams& params, cairo_surface_t* into) {
    if (!_renderer || !into) return false;
    cairo_surface_t* drawn = _compositor->renderToSurface(root, params, cairo_image_surface_get_width(into),
                                                          cairo_image_surface_get_height(into), into);
    holdForNextDraw();
    return drawn == into;
}

void OffscreenRenderer::holdForNextDraw() {
    // The caller reads the returned surface after this, so it can only be
    // trimmed later; with no application (a command-line tool) nothing runs
    // later, and what was drawn stays for the next draw to reuse.
    // One trim waits, after the last draw: a call per draw would wake the
    // resting loop once for each of the draws of the frames before it.
    const std::uint64_t request = ++_trimRequest;
    if (auto* app = Application::current()) {
        app->scheduler().cancel(_trimCall);
        _trimCall = app->scheduler().delayedCall(kPageTurnHoldSeconds, [request] {
            if (auto& p = instance(); p && p->_trimRequest == request) p->trim();
        });
    }
}

void OffscreenRenderer::trim() {
    _compositor->freeLargeIdleTargets();
    _compositor->freeSpareTextures();
    // A small surface stays: it costs less than making it again.
    if (_drawn && cairo_image_surface_get_width(_drawn) * cairo_image_surface_get_height(_drawn) > kKeepDrawnPixels) {
        cairo_surface_destroy(_drawn);
        _drawn = nullptr;
    }
}

}  // namespace runtime
