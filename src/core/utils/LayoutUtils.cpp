/*
 * Turns a JSON table of positions into a container of empty, named clips that mark slots on a
 * page. The two page getters take their table from the catalogue's configuration and hand it to
 * buildLayout with the item count and form factor; buildLayout reads the list for that count and
 * gives each usable entry a name, a position and a scale. Missing data is no error here: it ends
 * in an empty container or a default value.
 */
#include "core/utils/LayoutUtils.h"

#include <string>

#include "core/AppRoot.h"
#include "core/models/data/AppBundleDTO.h"
#include "core/roles/Catalogue.h"
#include "core/settings/AppConfig.h"
#include "runtime/display/MovieClip.h"

namespace core {

namespace {

double number(const nlohmann::ordered_json& o, const char* key, double fallback) {
    auto it = o.find(key);
    return (it != o.end() && it->is_number()) ? it->get<double>() : fallback;
}

// The offset is added after the fallback, so a billboard without an "x" still lands at x 40 on the
// small form factor. Scales take no offset.
void place(runtime::DisplayObject& slot, const nlohmann::ordered_json& where, double offset) {
    slot.setX(number(where, "x", 0) + offset);
    slot.setY(number(where, "y", 0) + offset);
    slot.setScaleX(number(where, "scaleX", 1));
    slot.setScaleY(number(where, "scaleY", 1));
}

}  // namespace

// Without a catalogue there is no configuration, and so no slots.
runtime::SpritePtr LayoutUtils::getHomeLayoutMC(int count) {
    auto* catalogue = roles().catalogue;
    if (!catalogue) return runtime::Sprite::create();
    return buildLayout(catalogue->appBundleData().homePageLayouts(), count, AppConfig::formFactorIsSmall());
}

runtime::SpritePtr LayoutUtils::getCategoryLayoutMC(int count) {
    auto* catalogue = roles().catalogue;
    if (!catalogue) return runtime::Sprite::create();
    return buildLayout(catalogue->appBundleData().categoryPageLayouts(), count, AppConfig::formFactorIsSmall());
}

runtime::SpritePtr LayoutUtils::buildLayout(const nlohmann::ordered_json& table, int count, bool smallFormFactor) {
    auto container = runtime::Sprite::create();
    if (!table.is_object()) return container;
    auto list = table.find("numItems_" + std::to_string(count));
    if (list == table.end() || !list->is_array()) return container;
    int position = 0;
    for (const auto& entry : *list) {
        // Counted before the checks, so a skipped or billboard entry still uses up its number:
        // ordinary, billboard, ordinary gives item_1, billboard, item_3.
        ++position;
        if (!entry.is_object()) continue;
        auto slot = runtime::MovieClip::create();
        auto billboard = entry.find(BILLBOARD_SLOT);
        // A "billboard" member that is not an object leaves the entry an ordinary item.
        if (billboard != entry.end() && billboard->is_object()) {
            slot->setName(BILLBOARD_SLOT);
            place(*slot, *billboard, smallFormFactor ? SMALL_BILLBOARD_OFFSET : 0);
        } else {
            slot->setName("item_" + std::to_string(position));
            place(*slot, entry, 0);
        }
        container->addChild(slot);
    }
    return container;
}

}  // namespace core
