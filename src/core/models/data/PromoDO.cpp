#include "core/models/data/PromoDO.h"

#include "core/models/data/Category.h"
#include "core/models/data/Story.h"
#include "story/utils/ObjectUtils.h"

namespace core {

using story::ObjectUtils;

PromoDO::PromoDO(const ListingData& listing)
    : slug(listing.slug), displayMode(listing.displayMode), thumbnail(listing.thumbnail) {
    if (const auto* s = dynamic_cast<const Story*>(&listing)) shortTitle = s->shortTitle;
    if (const auto* c = dynamic_cast<const Category*>(&listing)) {
        shortTitle = c->short_title;
        position = ObjectUtils::toInt32(nlohmann::ordered_json(c->position));
    }
}

void PromoDO::copyFrom(const nlohmann::ordered_json& entry) {
    if (!entry.is_object()) return;
    auto text = [&entry](const char* key, std::string& field) {
        if (auto it = entry.find(key); it != entry.end() && !it->is_null()) field = ObjectUtils::toText(*it);
    };
    text("slug", slug);
    text("type", type);
    text("shortTitle", shortTitle);
    text("displayMode", displayMode);
    text("thumbnail", thumbnail);
    if (auto it = entry.find("position"); it != entry.end() && !it->is_null()) position = ObjectUtils::toInt32(*it);
}

}  // namespace core
