#include "core/view/holders/components/MCButton.h"

namespace core {

namespace {

runtime::ColorTransform whiteTint(double strength) {
    runtime::ColorTransform ct;
    ct.redMultiplier = ct.greenMultiplier = ct.blueMultiplier = 1 - strength;
    ct.redOffset = ct.greenOffset = ct.blueOffset = 255 * strength;
    return ct;
}

}  // namespace

MCButton::MCButton() : downTint(whiteTint(0.35)), upTint(whiteTint(0)) {}

void MCButton::setDownState(bool v) {
    CoreButton::setDownState(v);
    // The whole transform is replaced, alpha included, so a released button
    // shows its clip's own colours at full opacity.
    if (mc && !visStateLocked) mc->setColorTransform(v ? downTint : upTint);
}

}  // namespace core
