#include "runtime/core/AppIdentity.h"
#include "runtime/render/Window.h"
#include "runtime/video/StageVideo.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "runtime/core/Log.h"
#include "runtime/display/Stage.h"
#include "runtime/display/GraphicsRaster.h"
#include "runtime/render/OffscreenRenderer.h"
#include "runtime/render/RasterPool.h"

namespace runtime {

Window::Window(Application& app) : _app(app), _headless(app.options().headless) {
    const AppOptions& o = app.options();
    // Headless prefers SDL's offscreen driver unless the environment names one,
    // and keeps the window's pixels in plain memory: otherwise SDL backs the
    // software renderer's framebuffer with a GL texture (and loads a GL stack
    // just to present).
    if (_headless) {
        if (!SDL_getenv("SDL_VIDEODRIVER")) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {
        _ownsVideo = true;
    } else if (_headless) {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
        _ownsVideo = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    } else {
        throw std::runtime_error(std::string("Window: no video driver: ") + SDL_GetError());
    }

    if (_ownsVideo) {
        Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | (_headless ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN);
        _window = SDL_CreateWindow(AppIdentity::get().title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.windowWidth, o.windowHeight, flags);
        if (_window) {
            if (!_headless) _renderer = SDL_CreateRenderer(_window, -1, SDL_RENDERER_ACCELERATED);
            if (!_renderer) _renderer = SDL_CreateRenderer(_window, -1, SDL_RENDERER_SOFTWARE);
        }
    }
    // Headless with no usable driver at all: draw into memory.
    if (!_renderer && _headless) {
        _surface = SDL_CreateRGBSurfaceWithFormat(0, o.windowWidth, o.windowHeight, 32, SDL_PIXELFORMAT_ARGB8888);
        if (_surface) _renderer = SDL_CreateSoftwareRenderer(_surface);
    }
    if (!_renderer) {
        std::string why = SDL_GetError();
        if (_window) SDL_DestroyWindow(_window);
        if (_surface) SDL_FreeSurface(_surface);
        if (_ownsVideo) SDL_QuitSubSystem(SDL_INIT_VIDEO);
        throw std::runtime_error("Window: cannot make a renderer: " + why);
    }
    _compositor = std::make_unique<Compositor>(_renderer);
    // One video plane under the stage, as a device with one hardware plane offers.
    _app.stage()->setStageVideos({std::make_shared<StageVideo>(*_app.stage())});
    _input.attach(_window, _renderer);
    updateOutputSize();
    _app.stage()->setStageSize(_pixelW, _pixelH);

    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(_renderer, &info) == 0)
        logLine(std::string("[ Window ] ") + std::to_string(_pixelW) + "x" + std::to_string(_pixelH) + " on the " +
                info.name + " renderer" + (_headless ? " (headless)" : ""));

    // Input ends an idle wait by itself; the render hook needs a frame only
    // when something changed.
    _inputHook = _app.addFrameHook(FramePhase::Input, [this] { pollInput(); }, [] { return false; });
    _renderHook = _app.addFrameHook(FramePhase::Render, [this] {
        const AppOptions& opts = _app.options();
        bool last = opts.frames >= 0 && _app.frameCount() + 1 >= static_cast<std::uint64_t>(opts.frames);
        if (last && !opts.screenshot.empty() && !_screenshotWritten) {
            _screenshotWritten = true;
            saveScreenshot(opts.screenshot);
        } else {
            renderFrame();
        }
    }, [this] { return needsDraw(); });
    // At rest the pool of offscreen targets the last frames drew through
    // waits for the next movement; it is made again then. So do the raster
    // buffers, the bitmap draws' target and the scale tweens' rooms kept
    // for reuse.
    _settleHook = _app.addSettleHook([this] {
        _compositor->releaseIdle();
        pixels::RasterPool::shared().clear();
        OffscreenRenderer::trimKept();
        GraphicsRaster::releaseRooms();
    });
    // Headless there is no input to wait for: the application's own waiter
    // (woken by posted work) serves.
    if (!_headless && _ownsVideo && _window) {
        _waiter.type = SDL_RegisterEvents(1);
        if (_waiter.type != static_cast<Uint32>(-1)) {
            _app.setIdleWaiter(&_waiter);
            _waiterInstalled = true;
        }
    }
}

void Window::EventWaiter::wait(double ms) {
    SDL_WaitEventTimeout(nullptr, std::max(1, static_cast<int>(std::ceil(ms))));
}

void Window::EventWaiter::wake() {
    SDL_Event e{};
    e.type = type;
    SDL_PushEvent(&e);
}

bool Window::needsDraw() const {
    return _redraw || _app.stage()->renderVersion() != _drawnVersion || _drawnW != _pixelW || _drawnH != _pixelH;
}

Window::~Window() {
    const AppOptions& opts = _app.options();
    // Quit before the frame count was reached: the picture as it is now.
    if (!opts.screenshot.empty() && !_screenshotWritten) {
        _screenshotWritten = true;
        saveScreenshot(opts.screenshot);
    }
    if (_waiterInstalled) _app.setIdleWaiter(nullptr);
    _app.removeFrameHook(_inputHook);
    _app.removeFrameHook(_renderHook);
    _app.removeSettleHook(_settleHook);
    if (_app.stage()) _app.stage()->setStageVideos({});
    _planeTexture.release();
    _compositor.reset();
    if (_renderer) SDL_DestroyRenderer(_renderer);
    if (_window) SDL_DestroyWindow(_window);
    if (_surface) SDL_FreeSurface(_surface);
    if (_ownsVideo) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void Window::updateOutputSize() {
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(_renderer, &w, &h) != 0 || w <= 0 || h <= 0) {
        w = _app.options().windowWidth;
        h = _app.options().windowHeight;
    }
    _pixelW = w;
    _pixelH = h;
}

void Window::pollInput() {
    if (!_ownsVideo) return;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (e.type == SDL_WINDOWEVENT) {
            switch (e.window.event) {
                case SDL_WINDOWEVENT_SIZE_CHANGED: updateOutputSize(); [[fallthrough]];
                case SDL_WINDOWEVENT_EXPOSED:
                case SDL_WINDOWEVENT_SHOWN:
                case SDL_WINDOWEVENT_RESTORED: _redraw = true; break;
                default: break;
            }
        }
        // The stage resizes itself, and a quit nobody cancels ends the loop.
        if (auto ev = _input.convert(e)) _app.stage()->handleInput(*ev);
    }
}

void Window::renderFrame(bool force) {
    // Kept raster buffers age out while frames run too, not only at rest.
    pixels::RasterPool::shared().expire();
    if (draw(force)) SDL_RenderPresent(_renderer);
}

bool Window::draw(bool force) {
    Stage& stage = *_app.stage();
    if (!force && !needsDraw()) return false;
    SDL_SetRenderTarget(_renderer, nullptr);
    // Only what changed since the last frame is drawn again, unless the
    // window's pixels were lost or its size changed.
    _compositor->beginFrame(stage.color(), force || _redraw || _drawnW != _pixelW || _drawnH != _pixelH);
    RenderParams params;
    params.quality = stage.quality();
    // Video planes lie beneath the display list.
    for (const auto& plane : stage.stageVideos())
        if (const VideoFrame* frame = plane->frame())
            _compositor->drawVideoPlane(_planeTexture, *frame, plane->frameSerial(), plane->viewPort());
    _compositor->render(stage, params);
    // Native overlays (text inputs) go over everything, in stage pixels.
    for (const auto& overlay : stage.overlays()) _compositor->render(*overlay, params);
    bool drew = _compositor->endFrame();
    _drawnVersion = stage.renderVersion();
    _drawnW = _pixelW;
    _drawnH = _pixelH;
    _redraw = false;
    if (drew) ++_framesDrawn;
    return drew;
}

bool Window::saveScreenshot(const std::string& path) {
    // Read the back buffer right after drawing it: after a present it is undefined.
    draw(true);
    SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormat(0, _pixelW, _pixelH, 32, SDL_PIXELFORMAT_ARGB8888);
    bool ok = shot && SDL_RenderReadPixels(_renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, shot->pixels, shot->pitch) == 0;
    if (ok) {
        // The window is opaque whatever the back buffer keeps in its alpha.
        for (int y = 0; y < shot->h; ++y) {
            auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(shot->pixels) + y * shot->pitch);
            for (int x = 0; x < shot->w; ++x) row[x] |= 0xFF000000u;
        }
        ok = IMG_SavePNG(shot, path.c_str()) == 0;
    }
    if (!ok) logLine("[ Window ] cannot write screenshot " + path + ": " + SDL_GetError());
    if (shot) SDL_FreeSurface(shot);
    SDL_RenderPresent(_renderer);
    return ok;
}

}  // namespace runtime
