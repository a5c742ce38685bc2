/*
 * Copies the id and location texts out of one JSON entry at construction.
 */
#include "story/model/AudioModel.h"

#include "story/utils/ObjectUtils.h"

namespace story {

AudioModel::AudioModel(const nlohmann::ordered_json& data)
    : _id(ObjectUtils::givenText(data, "id")), _archiveLocation(ObjectUtils::givenText(data, "location")) {}

}  // namespace story
