/*
 * Draws page dots into a single shape, sized for the device's form factor. The scale is fixed in
 * the constructor, while radius, spacing, colour and alphas are read at each getClip().
 */
#include "core/view/components/Pagination.h"

#include "core/settings/AppConfig.h"

namespace core {

Pagination::Pagination(int total, const nlohmann::ordered_json& settings) {
    if (settings.is_object()) this->settings.setData(settings);
    _scale = AppConfig::formFactorIsSmall() ? 1 : this->settings.lffScale;
    setTotal(total);
}

std::shared_ptr<runtime::Shape> Pagination::getClip(int activeIndex) const {
    auto dots = runtime::Shape::create();
    // The cast drops fractions: a radius of 5 at scale 1.5 becomes 7.
    const int radius = static_cast<int>(_scale * settings.sffRadius);
    const int spacing = static_cast<int>(_scale * settings.sffSpacer);
    auto& g = dots->graphics();
    for (int i = 0; i < _total; ++i) {
        g.beginFill(settings.color, i == activeIndex ? settings.activeAlpha : settings.inactiveAlpha);
        g.drawCircle(spacing * i, 0, radius);
        g.endFill();
    }
    return dots;
}

}  // namespace core
