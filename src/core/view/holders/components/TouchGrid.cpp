#include "core/view/holders/components/TouchGrid.h"

#include <algorithm>
#include <cmath>

#include "runtime/core/ClassState.h"
#include "core/view/ViewManager.h"

namespace core {

bool TouchGrid::_measured = false;
double TouchGrid::_stageCenterW = 0;
double TouchGrid::_stageCenterH = 0;
int TouchGrid::_stageCenterLeft = 0;
int TouchGrid::_stageCenterTop = 0;

namespace {
// The screen centre, measured on first use; a test's root puts it back.
runtime::ClassState classState{"TouchGrid measure", &TouchGrid::reset};
}  // namespace

void TouchGrid::reset() {
    classState.cleared();
    _measured = false;
}

int TouchGrid::convertLoc(double x, double y) {
    if (!_measured) {
        _measured = true;
        classState.set();
        _stageCenterW = CENTER_WIDTH * ViewManager::stageScale();
        _stageCenterH = CENTER_HEIGHT * ViewManager::stageScale();
        _stageCenterLeft = static_cast<int>((ViewManager::deviceWidth() - _stageCenterW) / 2);
        _stageCenterTop = static_cast<int>((ViewManager::deviceHeight() - _stageCenterH) / 2);
    }
    // A box of no size (no layout yet) or a point that is no number: the middle.
    if (!(_stageCenterW > 0) || !(_stageCenterH > 0) || !std::isfinite(x) || !std::isfinite(y)) return 5;
    const int column = std::clamp(static_cast<int>(std::floor((x - _stageCenterLeft) / _stageCenterW)) + 1, 0, MAX_COL_INDEX);
    const int row = std::clamp(static_cast<int>(std::floor((y - _stageCenterTop) / _stageCenterH)) + 1, 0, MAX_ROW_INDEX);
    return 1 + column + row * 3;
}

}  // namespace core
