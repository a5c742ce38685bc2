#pragma once
#include <SDL.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "runtime/core/Application.h"
#include "runtime/input/InputEvent.h"
#include "runtime/input/SdlInput.h"
#include "runtime/render/Compositor.h"
#include "runtime/render/VideoTexture.h"

namespace runtime {

// The app's window and its renderer, plugged into the application's frame:
// the Input phase polls SDL events and hands the stage their input records,
// the Render phase draws the stage through the compositor and presents. Headless (AppOptions::headless) it uses SDL's
// offscreen video driver (or the dummy one) and the software renderer, so
// the same scene comes out the same without a display. With --frames N and
// --screenshot FILE, a PNG of the whole window is written after frame N.
// A frame in which nothing on the stage changed is neither drawn nor
// presented.
class Window {
public:
    // Throws std::runtime_error when SDL has no video driver or cannot make
    // a window and a renderer.
    explicit Window(Application& app);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    bool headless() const { return _headless; }
    SDL_Window* sdlWindow() const { return _window; }
    SDL_Renderer* renderer() const { return _renderer; }
    Compositor& compositor() { return *_compositor; }
    // Output size in pixels (the stage's size).
    int pixelWidth() const { return _pixelW; }
    int pixelHeight() const { return _pixelH; }

    // Draws the stage now (if anything changed, or always when forced) and presents.
    void renderFrame(bool force = false);
    // Draws the stage and writes the picture as a PNG; false (and a log line) on failure.
    bool saveScreenshot(const std::string& path);
    // Marks the window as needing a redraw even if the stage did not change.
    void requestRedraw() { _redraw = true; }
    std::uint64_t framesDrawn() const { return _framesDrawn; }

private:
    // Sleeps in SDL's event wait, so that input ends an idle wait at once;
    // wake() pushes an event of its own.
    struct EventWaiter final : IdleWaiter {
        void wait(double ms) override;
        void wake() override;
        Uint32 type = 0;
    };
    bool needsDraw() const;
    bool draw(bool force);
    void pollInput();
    void updateOutputSize();

    Application& _app;
    bool _headless = false;
    SDL_Window* _window = nullptr;
    SDL_Surface* _surface = nullptr;  // headless without a window
    SDL_Renderer* _renderer = nullptr;
    std::unique_ptr<Compositor> _compositor;
    input::SdlInput _input;  // SDL events to input records, in stage pixels
    HookId _inputHook = 0, _renderHook = 0, _settleHook = 0;
    int _pixelW = 0, _pixelH = 0;
    std::uint64_t _drawnVersion = 0;
    int _drawnW = -1, _drawnH = -1;
    bool _redraw = true;
    bool _screenshotWritten = false;
    std::uint64_t _framesDrawn = 0;
    bool _ownsVideo = false;
    // The stage video plane's picture.
    VideoTexture _planeTexture;
    EventWaiter _waiter;
    bool _waiterInstalled = false;
};

}  // namespace runtime
