/*
 * Turns SDL events into at most one runtime input record each, scaling window coordinates to stage
 * pixels. attach() stores the window and renderer and measures them through refresh(); convert()
 * reads the stored size and scale for pointer and finger events, and measures again when a size
 * change arrives. The order matters: until a size is known, finger positions come out as 0,
 * because they are multiplied by a window size of 0. Key translation is static and uses none of
 * this state.
 */
#include "runtime/input/SdlInput.h"

#include <SDL.h>

#include <cmath>

#include "runtime/events/Keyboard.h"

namespace runtime::input {

void SdlInput::setWindowSize(int width, int height) {
    _windowWidth = width;
    _windowHeight = height;
}

// A scale that is zero, negative or NaN fails the > 0 test and becomes 1, so a bad measurement
// can't collapse all positions onto 0.
void SdlInput::setPixelScale(double sx, double sy) {
    _scaleX = sx > 0 ? sx : 1;
    _scaleY = sy > 0 ? sy : 1;
}

// The pointers are borrowed: both must stay valid as long as convert() may see a size change,
// since refresh() uses them again then.
void SdlInput::attach(SDL_Window* window, SDL_Renderer* renderer) {
    _window = window;
    _renderer = renderer;
    refresh();
}

// Without an attached window this does nothing, so values given through setWindowSize() and
// setPixelScale() stay in force.
void SdlInput::refresh() {
    if (!_window) return;
    int w = 0, h = 0;
    SDL_GetWindowSize(_window, &w, &h);
    setWindowSize(w, h);
    int ow = 0, oh = 0;
    // The scale is replaced only when all sizes are positive and SDL reports success; otherwise
    // the previous one stays. The tests on w and h also keep the divisions from running on 0. A
    // window of 800x600 with an output of 1600x1200 gives 2 and 2.
    if (_renderer && w > 0 && h > 0 && SDL_GetRendererOutputSize(_renderer, &ow, &oh) == 0 && ow > 0 && oh > 0)
        setPixelScale(double(ow) / w, double(oh) / h);
}

// The range tests rely on consecutive numbering, in SDL and in Keyboard alike: SDLK_c is two past
// SDLK_a, so it gives Keyboard::A + 2.
int SdlInput::keyCodeFor(std::int32_t key) {
    if (key >= SDLK_a && key <= SDLK_z) return Keyboard::A + (key - SDLK_a);
    if (key >= SDLK_0 && key <= SDLK_9) return Keyboard::NUMBER_0 + (key - SDLK_0);
    // SDL numbers keypad 0 after keypad 9, so this run starts at 1 and 0 has its own case in the
    // switch.
    if (key >= SDLK_KP_1 && key <= SDLK_KP_9) return Keyboard::NUMPAD_0 + 1 + (key - SDLK_KP_1);
    if (key >= SDLK_F1 && key <= SDLK_F12) return Keyboard::F1 + (key - SDLK_F1);
    // SDL's F13 does not follow F12 directly, so a second run is needed; F15 gives F1 + 14.
    if (key >= SDLK_F13 && key <= SDLK_F15) return Keyboard::F1 + 12 + (key - SDLK_F13);
    switch (key) {
        case SDLK_BACKSPACE: return Keyboard::BACKSPACE;
        case SDLK_TAB: return Keyboard::TAB;
        case SDLK_RETURN: case SDLK_RETURN2: case SDLK_KP_ENTER: return Keyboard::ENTER;
        case SDLK_LSHIFT: case SDLK_RSHIFT: return Keyboard::SHIFT;
        case SDLK_LCTRL: case SDLK_RCTRL: return Keyboard::CONTROL;
        case SDLK_LALT: case SDLK_RALT: return Keyboard::ALTERNATE;
        case SDLK_CAPSLOCK: return Keyboard::CAPS_LOCK;
        case SDLK_ESCAPE: return Keyboard::ESCAPE;
        case SDLK_SPACE: return Keyboard::SPACE;
        case SDLK_PAGEUP: return Keyboard::PAGE_UP;
        case SDLK_PAGEDOWN: return Keyboard::PAGE_DOWN;
        case SDLK_END: return Keyboard::END;
        case SDLK_HOME: return Keyboard::HOME;
        case SDLK_LEFT: return Keyboard::LEFT;
        case SDLK_UP: return Keyboard::UP;
        case SDLK_RIGHT: return Keyboard::RIGHT;
        case SDLK_DOWN: return Keyboard::DOWN;
        case SDLK_INSERT: return Keyboard::INSERT;
        case SDLK_DELETE: return Keyboard::DELETE;
        case SDLK_KP_0: return Keyboard::NUMPAD_0;
        case SDLK_KP_MULTIPLY: return Keyboard::NUMPAD_MULTIPLY;
        case SDLK_KP_PLUS: return Keyboard::NUMPAD_ADD;
        case SDLK_KP_MINUS: return Keyboard::NUMPAD_SUBTRACT;
        case SDLK_KP_PERIOD: return Keyboard::NUMPAD_DECIMAL;
        case SDLK_KP_DIVIDE: return Keyboard::NUMPAD_DIVIDE;
        case SDLK_SEMICOLON: return Keyboard::SEMICOLON;
        case SDLK_EQUALS: return Keyboard::EQUAL;
        case SDLK_COMMA: return Keyboard::COMMA;
        case SDLK_MINUS: return Keyboard::MINUS;
        case SDLK_PERIOD: return Keyboard::PERIOD;
        case SDLK_SLASH: return Keyboard::SLASH;
        case SDLK_BACKQUOTE: return Keyboard::BACKQUOTE;
        case SDLK_LEFTBRACKET: return Keyboard::LEFTBRACKET;
        case SDLK_BACKSLASH: return Keyboard::BACKSLASH;
        case SDLK_RIGHTBRACKET: return Keyboard::RIGHTBRACKET;
        case SDLK_QUOTE: return Keyboard::QUOTE;
        case SDLK_AC_BACK: return Keyboard::BACK;
        case SDLK_MENU: case SDLK_APPLICATION: return Keyboard::MENU;
        case SDLK_AC_SEARCH: return Keyboard::SEARCH;
        default: return 0;
    }
}

std::uint32_t SdlInput::charCodeFor(std::int32_t key, std::uint16_t mod) {
    switch (key) {
        case SDLK_RETURN: case SDLK_RETURN2: case SDLK_KP_ENTER: return 13;
        case SDLK_BACKSPACE: return 8;
        case SDLK_TAB: return 9;
        case SDLK_ESCAPE: return 27;
        case SDLK_DELETE: return 127;
        default: break;
    }
    if (key >= SDLK_KP_1 && key <= SDLK_KP_9) return '1' + (key - SDLK_KP_1);
    if (key == SDLK_KP_0) return '0';
    // SDL's codes for printable ASCII keys are the characters themselves, while arrows, function
    // keys and keypad operators lie far above 126 and type nothing here. Delete is 127, so the
    // switch has to catch it first.
    if (key < 32 || key > 126) return 0;
    if (key >= 'a' && key <= 'z') {
        // Shift and Caps Lock cancel each other: with one of them on, 'a' gives 'A' (97 - 97 + 65
        // = 65); with both or neither it stays 97.
        bool upper = ((mod & KMOD_SHIFT) != 0) != ((mod & KMOD_CAPS) != 0);
        return upper ? static_cast<std::uint32_t>(key - 'a' + 'A') : static_cast<std::uint32_t>(key);
    }
    // Shifted symbols depend on the layout; typed text comes as TextInput.
    return static_cast<std::uint32_t>(key);
}

std::optional<InputEvent> SdlInput::convert(const SDL_Event& e) {
    auto px = [this](double x) { return x * _scaleX; };
    auto py = [this](double y) { return y * _scaleY; };
    switch (e.type) {
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) return std::nullopt;
            return PointerMove{0, px(e.motion.x), py(e.motion.y), PointerKind::Mouse};
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            // The same filter covers press and release, so a right button gives neither record.
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return std::nullopt;
            double x = px(e.button.x), y = py(e.button.y);
            if (e.type == SDL_MOUSEBUTTONDOWN) return PointerDown{0, x, y, PointerKind::Mouse};
            return PointerUp{0, x, y, PointerKind::Mouse};
        }
        case SDL_MOUSEWHEEL: {
            if (e.wheel.which == SDL_TOUCH_MOUSEID) return std::nullopt;
            double dx = e.wheel.preciseX, dy = e.wheel.preciseY;
            // Flipped means SDL reports the wheel with the opposite sign (natural scrolling);
            // negating both axes restores the sign that Wheel describes.
            if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) { dx = -dx; dy = -dy; }
            return Wheel{dx, dy};
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION: {
            if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) return std::nullopt;
            // Masking to 30 bits keeps the id positive and inside an int after the + 1: results
            // run from 1 to 0x40000000. SDL's finger 0 becomes 1 and so can't be taken for the
            // mouse.
            int id = static_cast<int>(e.tfinger.fingerId & 0x3fffffff) + 1;
            // The relative position goes to window coordinates first, then to pixels: x 0.5 in a
            // window 800 wide at scale 2 is 400, then 800.
            double x = px(double(e.tfinger.x) * _windowWidth), y = py(double(e.tfinger.y) * _windowHeight);
            if (e.type == SDL_FINGERDOWN) return PointerDown{id, x, y, PointerKind::Touch};
            if (e.type == SDL_FINGERUP) return PointerUp{id, x, y, PointerKind::Touch};
            return PointerMove{id, x, y, PointerKind::Touch};
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            const auto& k = e.key.keysym;
            // A key the table doesn't know still yields a record, with code 0 and its scancode.
            int code = keyCodeFor(k.sym);
            std::uint32_t ch = charCodeFor(k.sym, k.mod);
            bool shift = k.mod & KMOD_SHIFT, ctrl = k.mod & KMOD_CTRL, alt = k.mod & KMOD_ALT;
            if (e.type == SDL_KEYDOWN) return KeyDown{code, int(k.scancode), shift, ctrl, alt, e.key.repeat != 0, ch};
            return KeyUp{code, int(k.scancode), shift, ctrl, alt, ch};
        }
        case SDL_TEXTINPUT:
            // The record's string is a copy, so it outlives the SDL event.
            return TextInput{e.text.text};
        case SDL_TEXTEDITING:
            return TextEditing{e.edit.text, e.edit.start, e.edit.length};
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                // SDL sends this for size changes made by the user and by the program, but
                // SDL_WINDOWEVENT_RESIZED only for outside ones, so this event alone is handled.
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    // The event's numbers count when no window is attached; otherwise refresh()
                    // overwrites them with the window's present size. Both calls must come before
                    // the return, which reads the new size and scale.
                    setWindowSize(e.window.data1, e.window.data2);
                    refresh();  // the pixel scale may change with the monitor
                    // Reported in stage pixels: 801 wide at scale 1.5 is 1201.5, rounded to 1202.
                    return WindowResized{static_cast<int>(std::lround(px(_windowWidth))),
                                         static_cast<int>(std::lround(py(_windowHeight)))};
                case SDL_WINDOWEVENT_FOCUS_GAINED: return Activated{};
                case SDL_WINDOWEVENT_FOCUS_LOST: return Deactivated{};
                default: return std::nullopt;
            }
        case SDL_APP_DIDENTERFOREGROUND: return Activated{};
        case SDL_APP_WILLENTERBACKGROUND: return Deactivated{};
        case SDL_QUIT:
        case SDL_APP_TERMINATING: return QuitRequested{};
        default: return std::nullopt;
    }
}

}  // namespace runtime::input
