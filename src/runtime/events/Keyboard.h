#pragma once

namespace runtime {

// Key codes of keyboard events, with the values of the platform we replace
// (letters and digits are their upper-case ASCII codes).
class Keyboard {
public:
    static constexpr int BACKSPACE = 8;
    static constexpr int TAB = 9;
    static constexpr int ENTER = 13;
    static constexpr int SHIFT = 16;
    static constexpr int CONTROL = 17;
    static constexpr int ALTERNATE = 18;
    static constexpr int CAPS_LOCK = 20;
    static constexpr int ESCAPE = 27;
    static constexpr int SPACE = 32;
    static constexpr int PAGE_UP = 33;
    static constexpr int PAGE_DOWN = 34;
    static constexpr int END = 35;
    static constexpr int HOME = 36;
    static constexpr int LEFT = 37;
    static constexpr int UP = 38;
    static constexpr int RIGHT = 39;
    static constexpr int DOWN = 40;
    static constexpr int INSERT = 45;
    static constexpr int DELETE = 46;
    static constexpr int NUMBER_0 = 48;  // NUMBER_0 + n for digit n
    static constexpr int A = 65;         // A + n for the n-th letter
    static constexpr int Z = 90;
    static constexpr int NUMPAD_0 = 96;  // NUMPAD_0 + n
    static constexpr int NUMPAD_MULTIPLY = 106;
    static constexpr int NUMPAD_ADD = 107;
    static constexpr int NUMPAD_ENTER = 108;
    static constexpr int NUMPAD_SUBTRACT = 109;
    static constexpr int NUMPAD_DECIMAL = 110;
    static constexpr int NUMPAD_DIVIDE = 111;
    static constexpr int F1 = 112;  // F1 + n - 1 for Fn, up to F15
    static constexpr int SEMICOLON = 186;
    static constexpr int EQUAL = 187;
    static constexpr int COMMA = 188;
    static constexpr int MINUS = 189;
    static constexpr int PERIOD = 190;
    static constexpr int SLASH = 191;
    static constexpr int BACKQUOTE = 192;
    static constexpr int LEFTBRACKET = 219;
    static constexpr int BACKSLASH = 220;
    static constexpr int RIGHTBRACKET = 221;
    static constexpr int QUOTE = 222;
    // Device keys of phones.
    static constexpr int MENU = 16777234;
    static constexpr int BACK = 16777238;
    static constexpr int SEARCH = 16777247;
};

}  // namespace runtime
