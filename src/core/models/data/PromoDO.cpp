/*
 * Builds a promotion from a catalogue listing or from a JSON entry, bringing the position to a
 * 32-bit integer in both cases.
 */
#include "core/models/data/PromoDO.h"

#include "core/models/data/Category.h"
#include "core/models/data/Story.h"
#include "story/utils/ObjectUtils.h"

namespace core {

using story::ObjectUtils;

PromoDO::PromoDO(const ListingData& listing)
    : slug(listing.slug), displayMode(listing.displayMode), thumbnail(listing.thumbnail) {
    // The casts find the listing's real kind; any other kind keeps an empty short title and
    // position -1.
    if (const auto* s = dynamic_cast<const Story*>(&listing)) shortTitle = s->shortTitle;
    if (const auto* c = dynamic_cast<const Category*>(&listing)) {
        shortTitle = c->short_title;
        position = ObjectUtils::toInt32(nlohmann::ordered_json(c->position));
    }
}

void PromoDO::copyFrom(const nlohmann::ordered_json& entry) {
    if (!entry.is_object()) return;
    // A position sent as text still counts, as the listing's own does.
    nlohmann::ordered_json source = entry;
    // A null position is passed on unconverted.
    if (auto it = source.find("position"); it != source.end() && !it->is_null())
        *it = ObjectUtils::toInt32(*it);
    setData(source);
}

}  // namespace core
