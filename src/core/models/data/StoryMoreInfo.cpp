/*
 * Reads the info panel's content from a story's "moreInfo" entry, leaving the member defaults
 * wherever an entry is missing or a list is not an array.
 */
#include "core/models/data/StoryMoreInfo.h"

#include "story/utils/ObjectUtils.h"

namespace core {

StoryMoreInfo::StoryMoreInfo(const nlohmann::ordered_json* object) {
    using story::ObjectUtils;
    if (!object || !object->is_object()) return;
    storyDescription = ObjectUtils::toText(object->value("storyDescription", nlohmann::ordered_json()));
    photoCredits = ObjectUtils::toText(object->value("photoCredits", nlohmann::ordered_json()));
    if (auto it = object->find("credits"); it != object->end() && it->is_array()) credits = *it;
    if (auto it = object->find("cast"); it != object->end() && it->is_array()) cast = *it;
    // Only presence is tested here; the entry is handed on whatever its JSON type.
    if (auto it = object->find("licensor"); it != object->end()) licensor = Licensor(&*it);
    if (auto it = object->find("coproductionPartner"); it != object->end())
        coproductionPartner = CoproductionPartner(&*it);
}

}  // namespace core
