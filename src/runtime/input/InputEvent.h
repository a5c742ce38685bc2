#pragma once
// Device input as a closed set of small records, produced by the window layer
// (or by tests) and turned once by the stage into display-list events.
// Coordinates are stage (device) pixels; key codes are the runtime's
// (see Keyboard), char codes the character a key types (0 for none).
#include <cstdint>
#include <string>
#include <variant>

namespace runtime::input {

enum class PointerKind { Mouse, Touch };

struct PointerDown { int id = 0; double x = 0, y = 0; PointerKind kind = PointerKind::Mouse; };
struct PointerUp { int id = 0; double x = 0, y = 0; PointerKind kind = PointerKind::Mouse; };
struct PointerMove { int id = 0; double x = 0, y = 0; PointerKind kind = PointerKind::Mouse; };
// Notches; dy > 0 is turned away from the user.
struct Wheel { double dx = 0, dy = 0; };
struct KeyDown {
    int keyCode = 0; int scancode = 0; bool shift = false, ctrl = false, alt = false, repeat = false;
    std::uint32_t charCode = 0;
};
struct KeyUp { int keyCode = 0; int scancode = 0; bool shift = false, ctrl = false, alt = false; std::uint32_t charCode = 0; };
struct TextInput { std::string utf8; };
struct TextEditing { std::string utf8; int start = 0; int length = 0; };
struct WindowResized { int width = 0, height = 0; };
struct Activated {};
struct Deactivated {};
struct QuitRequested {};

using InputEvent = std::variant<PointerDown, PointerUp, PointerMove, Wheel, KeyDown, KeyUp, TextInput, TextEditing,
                                WindowResized, Activated, Deactivated, QuitRequested>;

}  // namespace runtime::input
