/*
 * Fills the three texts from a JSON object. A null pointer or a non-object leaves them empty, and
 * a missing key is converted as null.
 */
#include "core/models/data/Licensor.h"

#include "story/utils/ObjectUtils.h"

namespace core {

Licensor::Licensor(const nlohmann::ordered_json* object) {
    if (!object || !object->is_object()) return;
    key = story::ObjectUtils::toText(object->value("key", nlohmann::ordered_json()));
    value = story::ObjectUtils::toText(object->value("value", nlohmann::ordered_json()));
    logo = story::ObjectUtils::toText(object->value("logo", nlohmann::ordered_json()));
}

}  // namespace core
