/*
 * Reads a sound cue from loose JSON, keeping its start as text.
 */
#include "story/model/vo/SoundVO.h"

#include "story/utils/ObjectUtils.h"

namespace story {

SoundVO::SoundVO(const nlohmann::ordered_json& data)
    : id(ObjectUtils::givenText(data, "id")), start(ObjectUtils::givenText(data, "start")) {}

}  // namespace story
