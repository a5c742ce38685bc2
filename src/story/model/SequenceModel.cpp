/*
 * Reads one sequence from its JSON data. autoAdvance is lower-cased here because advances()
 * compares it exactly: "False" is stored as "false" and does not move the story on.
 */
#include "story/model/SequenceModel.h"

#include "story/utils/ObjectUtils.h"

namespace story {

SequenceModel::SequenceModel(const nlohmann::ordered_json& data)
    : target(ObjectUtils::givenText(data, "target")),
      sequenceStart(ObjectUtils::givenText(data, "sequenceStart")),
      sequenceEnd(ObjectUtils::givenText(data, "sequenceEnd")),
      autoAdvance(ObjectUtils::toLowerCase(ObjectUtils::givenText(data, "autoAdvance"))),
      interruptSelf(ObjectUtils::givenFlagIs(data, "interruptSelf", "true")),
      hideTextbox(ObjectUtils::givenFlagIs(data, "hideTextbox", "true")) {}

}  // namespace story
