#pragma once
#include "core/view/holders/components/CoreButton.h"
#include "runtime/geom/Geom.h"

namespace core {

// A button whose pressed look is a white tint over its clip.
class MCButton : public CoreButton {
public:
    MCButton();
    std::string className() const override { return "MCButton"; }

    void setDownState(bool v) override;

    // White at strength 0.35: each channel becomes 0.65 x itself + 0.35 x 255.
    runtime::ColorTransform downTint;
    // White at strength 0: the clip's own colours.
    runtime::ColorTransform upTint;
};

}  // namespace core
