/*
 * Keeps one shared record of screen geometry. setDevice turns the device size into a scale, a
 * ratio and a viewport 900 units high. The side getters then centre that viewport on the 1600-unit
 * content width, so they depend on setDevice having run.
 */
#include "story/model/enumerators/AppDimensions.h"

#include <algorithm>
#include <cmath>

#include "runtime/core/Attachments.h"
#include "story/model/enumerators/FormFactor.h"

namespace story {

std::unique_ptr<AppDimensions> AppDimensions::_instance;

AppDimensions& AppDimensions::getInstance() {
    if (!_instance) {
        _instance = std::make_unique<AppDimensions>(runtime::SingletonKey<AppDimensions>());
        runtime::Attachments::attach(_instance.get(), "AppDimensions", destroySingleton, runtime::Attachments::Ends::withItsOwner);
    }
    return *_instance;
}

void AppDimensions::destroySingleton() {
    if (!_instance) return;
    // Detach needs the address, so it comes before the reset that frees the object.
    runtime::Attachments::detach(_instance.get());
    _instance.reset();
}

namespace {
// Cuts toward zero; values a whole int cannot hold (and NaN) give 0 rather
// than undefined behaviour.
int cutToInt(double v) {
    if (!std::isfinite(v) || v >= 2147483648.0 || v <= -2147483649.0) return 0;
    return static_cast<int>(std::trunc(v));
}
}  // namespace

void AppDimensions::setDevice(int deviceWidth, int deviceHeight, const std::string& formFactor) {
    _formFactor = formFactor == FormFactor::UNKNOWN ? FormFactor::LARGE : formFactor;
    _deviceWidth = deviceWidth;
    _deviceHeight = deviceHeight;
    _stageScale = static_cast<double>(deviceHeight) / 900.0;
    // 1800 x 1200 gives ratio 1.5 and viewport width 1350.
    _aspectRatio = static_cast<double>(deviceWidth) / static_cast<double>(deviceHeight);
    _viewportWidth = cutToInt(900.0 * _aspectRatio);
    _viewportHeight = 900;
}

// Width 1350 gives 125; width 1800 gives -100, held at 0.
int AppDimensions::getLeftSide() const { return std::max(0, cutToInt((1600.0 - _viewportWidth) / 2.0)); }

// Width 1350 gives 1475; width 1800 gives 1700, held at 1600.
int AppDimensions::getRightSide() const {
    return std::min(1600, cutToInt((1600.0 - _viewportWidth) / 2.0 + _viewportWidth));
}

}  // namespace story
