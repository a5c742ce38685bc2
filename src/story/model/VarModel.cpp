/*
 * Reads a page variable's name and value as text from loose JSON.
 */
#include "story/model/VarModel.h"

#include "story/utils/ObjectUtils.h"

namespace story {

VarModel::VarModel(const nlohmann::ordered_json& data)
    : _name(ObjectUtils::givenText(data, "name")), _value(ObjectUtils::givenText(data, "value")) {}

}  // namespace story
