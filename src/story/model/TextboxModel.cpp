/*
 * Builds a text box from loose JSON, creating just the narration parts the data gives.
 */
#include "story/model/TextboxModel.h"

#include "story/utils/ObjectUtils.h"

namespace story {

// Either pointer stays null when its key is not given, so test before use.
TextboxModel::TextboxModel(const nlohmann::ordered_json& data) : name(ObjectUtils::givenText(data, "name")) {
    if (const auto* narration = ObjectUtils::given(data, "narration")) {
        narrationModel = std::make_shared<NarrationModel>(*narration);
    }
    if (const auto* sequence = ObjectUtils::given(data, "narrationSequence")) {
        narrationSequence = std::make_shared<InteractiveSequencesModel>(*sequence);
        narrationSequence->setIsNarration(true);
    }
}

}  // namespace story
