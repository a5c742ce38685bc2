#pragma once
#include <cstdint>
#include <optional>

#include "runtime/input/InputEvent.h"

union SDL_Event;
struct SDL_Window;
struct SDL_Renderer;

namespace runtime::input {

// Converts SDL2 events into the runtime's input records, once, at the device
// boundary. Positions come out in stage pixels: SDL's window coordinates times
// the pixel scale (drawable size over window size, 1 without high-DPI).
//
// Only the left mouse button is a pointer; the mouse events SDL makes up from
// touches (and the touches it makes up from the mouse) are dropped, so each
// contact arrives once. Finger positions, which SDL gives relative to the
// window, are scaled by the window size. Finger ids start at 1; the mouse is 0.
class SdlInput {
public:
    // The window's size in SDL window coordinates.
    void setWindowSize(int width, int height);
    void setPixelScale(double sx, double sy);
    // Reads the window size, and the pixel scale from the renderer's output
    // size when a renderer is given; later resizes re-read them.
    void attach(SDL_Window* window, SDL_Renderer* renderer = nullptr);

    // nullopt for events that are not input (or are dropped, see above).
    std::optional<InputEvent> convert(const SDL_Event& e);

    // The runtime's key code (see Keyboard) for an SDL key, 0 when unknown.
    static int keyCodeFor(std::int32_t sdlKey);
    // The character a key types with these SDL modifiers, 0 for none.
    static std::uint32_t charCodeFor(std::int32_t sdlKey, std::uint16_t sdlMod);

    int windowWidth() const { return _windowWidth; }
    int windowHeight() const { return _windowHeight; }
    double pixelScaleX() const { return _scaleX; }
    double pixelScaleY() const { return _scaleY; }

private:
    void refresh();

    int _windowWidth = 0, _windowHeight = 0;
    double _scaleX = 1, _scaleY = 1;
    SDL_Window* _window = nullptr;
    SDL_Renderer* _renderer = nullptr;
};

}  // namespace runtime::input
