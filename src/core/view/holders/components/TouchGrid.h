#pragma once

namespace core {

// Maps a tap position in stage pixels to one of nine screen zones: 1 to 3
// along the top row, 4 to 6 through the middle, 7 to 9 along the bottom;
// zone 5 is a 400 x 300 design-unit box in the centre of the screen and the
// outer zones reach to the edges. The box is measured once per process.
class TouchGrid {
public:
    TouchGrid() = delete;

    static constexpr double CENTER_WIDTH = 400;
    static constexpr double CENTER_HEIGHT = 300;
    static constexpr int MAX_ROW_INDEX = 2;
    static constexpr int MAX_COL_INDEX = 2;

    static int convertLoc(double x, double y);

    // The centre box in device pixels, once measured.
    static double stageCenterW() { return _stageCenterW; }
    static double stageCenterH() { return _stageCenterH; }
    static int stageCenterLeft() { return _stageCenterLeft; }
    static int stageCenterTop() { return _stageCenterTop; }
    // Forgets the box (tests).
    static void reset();

private:
    static bool _measured;
    static double _stageCenterW, _stageCenterH;
    static int _stageCenterLeft, _stageCenterTop;
};

}  // namespace core
