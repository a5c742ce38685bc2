/*
 * Builds SDL_Event values by hand and passes them one at a time to SdlInput::convert, checking
 * which runtime event comes back or that none does. No window is opened and SDL's queue is not
 * read, so the results rest on the event fields and on what the converter remembers. That memory
 * is the pixel scale and the window size: tests set them before converting, and a size event
 * replaces the remembered size for later fingers.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstring>

#include "runtime/events/Keyboard.h"
#include "runtime/input/SdlInput.h"

using namespace runtime;
using namespace runtime::input;

namespace {

// SDL_Event is a union, so type decides which member may be read back. The default which of 0
// stands for an ordinary mouse, not one SDL made up from a touch.
SDL_Event mouseButton(Uint32 type, Uint8 button, int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    e.button.which = which;
    return e;
}

// SDL gives finger positions as fractions of the window from 0 to 1, not pixels. The default touch
// device 1 differs from SDL_MOUSE_TOUCHID, so these fingers count as real ones.
SDL_Event finger(Uint32 type, float x, float y, SDL_FingerID id, SDL_TouchID touch = 1) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.x = x;
    e.tfinger.y = y;
    e.tfinger.fingerId = id;
    e.tfinger.touchId = touch;
    return e;
}

SDL_Event key(Uint32 type, SDL_Keycode sym, Uint16 mod = 0, Uint8 repeat = 0) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = sym;
    e.key.keysym.mod = mod;
    e.key.repeat = repeat;
    return e;
}

// For size events SDL carries the new width and height in data1 and data2; focus events leave both
// at 0.
SDL_Event window(Uint8 event, int w = 0, int h = 0) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = event;
    e.window.data1 = w;
    e.window.data2 = h;
    return e;
}

}  // namespace

TEST(SdlInput, MouseButtonsAndMotionInStagePixels) {
    SdlInput in;
    in.setPixelScale(2, 2);  // a high-DPI window
    auto d = in.convert(mouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 10, 20));
    ASSERT_TRUE(d && std::holds_alternative<PointerDown>(*d));
    EXPECT_EQ(std::get<PointerDown>(*d).x, 20);
    EXPECT_EQ(std::get<PointerDown>(*d).y, 40);
    EXPECT_EQ(std::get<PointerDown>(*d).kind, PointerKind::Mouse);
    EXPECT_TRUE(std::holds_alternative<PointerUp>(*in.convert(mouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 1, 1))));
    EXPECT_FALSE(in.convert(mouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 1, 1))) << "only the left button points";
    // SDL can send a mouse press beside the finger event for one touch. Taking both would press
    // twice, so the copy marked with SDL_TOUCH_MOUSEID gives nothing.
    EXPECT_FALSE(in.convert(mouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 1, 1, SDL_TOUCH_MOUSEID)))
        << "a mouse press made up from a touch";

    SDL_Event m{};
    m.type = SDL_MOUSEMOTION;
    m.motion.x = 5;
    m.motion.y = 6;
    auto mv = in.convert(m);
    ASSERT_TRUE(mv && std::holds_alternative<PointerMove>(*mv));
    EXPECT_EQ(std::get<PointerMove>(*mv).y, 12);

    SDL_Event w{};
    w.type = SDL_MOUSEWHEEL;
    w.wheel.preciseY = 1;
    w.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;
    // A flipped wheel reports its direction reversed, so convert negates it: preciseY 1 becomes dy
    // -1.
    EXPECT_EQ(std::get<Wheel>(*in.convert(w)).dy, -1);
}

TEST(SdlInput, FingersAreScaledByTheWindowAndMadeUpTouchesDropped) {
    SdlInput in;
    // Fractions are multiplied by this size: 0.5 * 800 = 400 and 0.25 * 600 = 150.
    in.setWindowSize(800, 600);
    auto d = in.convert(finger(SDL_FINGERDOWN, 0.5f, 0.25f, 0));
    ASSERT_TRUE(d && std::holds_alternative<PointerDown>(*d));
    auto& p = std::get<PointerDown>(*d);
    EXPECT_EQ(p.x, 400);
    EXPECT_EQ(p.y, 150);
    EXPECT_EQ(p.kind, PointerKind::Touch);
    EXPECT_EQ(p.id, 1) << "finger ids start at 1; 0 is the mouse";
    EXPECT_TRUE(std::holds_alternative<PointerMove>(*in.convert(finger(SDL_FINGERMOTION, 0.1f, 0.1f, 3))));
    EXPECT_TRUE(std::holds_alternative<PointerUp>(*in.convert(finger(SDL_FINGERUP, 0.1f, 0.1f, 3))));
    // The mirror of the made-up mouse press: a touch that SDL derived from the mouse is dropped,
    // since the mouse event already covers it.
    EXPECT_FALSE(in.convert(finger(SDL_FINGERDOWN, 0.5f, 0.5f, 0, SDL_MOUSE_TOUCHID)));
}

TEST(SdlInput, KeysMapToTheRuntimesCodes) {
    // code is the expected key code and ch the character after modifiers, with 0 where the key
    // types none.
    struct Case { SDL_Keycode sym; Uint16 mod; int code; std::uint32_t ch; };
    const Case cases[] = {
        {SDLK_a, 0, Keyboard::A, 'a'},
        {SDLK_a, KMOD_LSHIFT, Keyboard::A, 'A'},
        {SDLK_z, KMOD_CAPS, Keyboard::Z, 'Z'},
        {SDLK_7, 0, Keyboard::NUMBER_0 + 7, '7'},
        {SDLK_RETURN, 0, Keyboard::ENTER, 13},
        {SDLK_KP_ENTER, 0, Keyboard::ENTER, 13},
        {SDLK_ESCAPE, 0, Keyboard::ESCAPE, 27},
        {SDLK_BACKSPACE, 0, Keyboard::BACKSPACE, 8},
        {SDLK_LEFT, 0, Keyboard::LEFT, 0},
        {SDLK_F12, 0, Keyboard::F1 + 11, 0},
        {SDLK_KP_3, 0, Keyboard::NUMPAD_0 + 3, '3'},
        {SDLK_AC_BACK, 0, Keyboard::BACK, 0},
        {SDLK_SPACE, 0, Keyboard::SPACE, ' '},
        {SDLK_COMMA, 0, Keyboard::COMMA, ','},
        {SDLK_VOLUMEUP, 0, 0, 0},
    };
    SdlInput in;
    for (auto& c : cases) {
        auto ev = in.convert(key(SDL_KEYDOWN, c.sym, c.mod));
        // Even a key without a mapping, such as volume up, must arrive as a KeyDown; its key code
        // and character are then both 0.
        ASSERT_TRUE(ev && std::holds_alternative<KeyDown>(*ev)) << c.sym;
        auto& k = std::get<KeyDown>(*ev);
        EXPECT_EQ(k.keyCode, c.code) << SDL_GetKeyName(c.sym);
        EXPECT_EQ(k.charCode, c.ch) << SDL_GetKeyName(c.sym);
    }
    // Left control and right alt are mixed on purpose: a modifier on either side of the keyboard
    // has to set its flag.
    auto up = in.convert(key(SDL_KEYUP, SDLK_b, KMOD_LCTRL | KMOD_RALT));
    ASSERT_TRUE(up && std::holds_alternative<KeyUp>(*up));
    EXPECT_TRUE(std::get<KeyUp>(*up).ctrl);
    EXPECT_TRUE(std::get<KeyUp>(*up).alt);
    EXPECT_FALSE(std::get<KeyUp>(*up).shift);
    EXPECT_TRUE(std::get<KeyDown>(*in.convert(key(SDL_KEYDOWN, SDLK_x, 0, 1))).repeat);
}

TEST(SdlInput, TextWindowAndApplicationEvents) {
    SdlInput in;
    in.setPixelScale(1.5, 1.5);
    SDL_Event t{};
    t.type = SDL_TEXTINPUT;
    std::strcpy(t.text.text, "\xC3\xA9t\xC3\xA9");
    EXPECT_EQ(std::get<TextInput>(*in.convert(t)).utf8, "\xC3\xA9t\xC3\xA9");
    SDL_Event ed{};
    ed.type = SDL_TEXTEDITING;
    std::strcpy(ed.edit.text, "ka");
    ed.edit.start = 2;
    auto edit = std::get<TextEditing>(*in.convert(ed));
    EXPECT_EQ(edit.utf8, "ka");
    EXPECT_EQ(edit.start, 2);

    // The reported size is in stage pixels, 640 * 1.5 = 960 and 360 * 1.5 = 540, while windowWidth
    // keeps the unscaled 640.
    auto r = in.convert(window(SDL_WINDOWEVENT_SIZE_CHANGED, 640, 360));
    ASSERT_TRUE(r && std::holds_alternative<WindowResized>(*r));
    EXPECT_EQ(std::get<WindowResized>(*r).width, 960);
    EXPECT_EQ(std::get<WindowResized>(*r).height, 540);
    EXPECT_EQ(in.windowWidth(), 640) << "the new size scales later fingers";
    EXPECT_FALSE(in.convert(window(SDL_WINDOWEVENT_RESIZED, 640, 360))) << "reported once, as SIZE_CHANGED";
    EXPECT_TRUE(std::holds_alternative<Activated>(*in.convert(window(SDL_WINDOWEVENT_FOCUS_GAINED))));
    EXPECT_TRUE(std::holds_alternative<Deactivated>(*in.convert(window(SDL_WINDOWEVENT_FOCUS_LOST))));
    SDL_Event bg{};
    bg.type = SDL_APP_WILLENTERBACKGROUND;
    // Going to the background gives the same event as losing focus, so the stage may receive
    // Deactivated twice in a row.
    EXPECT_TRUE(std::holds_alternative<Deactivated>(*in.convert(bg)));
    SDL_Event q{};
    q.type = SDL_QUIT;
    EXPECT_TRUE(std::holds_alternative<QuitRequested>(*in.convert(q)));
    SDL_Event other{};
    other.type = SDL_JOYAXISMOTION;
    EXPECT_FALSE(in.convert(other));
}
