/*
 * Reads the fields that listings share. A non-object changes nothing; otherwise displayMode
 * returns to FULL_ACCESS, even from OFFLINE.
 */
#include "core/models/data/ListingData.h"

#include "story/utils/ObjectUtils.h"

namespace core {

void ListingData::setData(const Json* object) {
    if (!object || !object->is_object()) return;
    slug = story::ObjectUtils::toText(object->value("slug", Json()));
    thumbnail = story::ObjectUtils::toText(object->value("thumbnail", Json()));
    displayMode = FULL_ACCESS;
}

}  // namespace core
