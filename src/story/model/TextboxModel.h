#pragma once
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "story/model/InteractiveSequencesModel.h"
#include "story/model/NarrationModel.h"

namespace story {

// One named alternative narration of a page, picked by reading mode or by
// the page variables.
class TextboxModel {
public:
    explicit TextboxModel(const nlohmann::ordered_json& data);

    std::string name;
    std::shared_ptr<NarrationModel> narrationModel;
    std::shared_ptr<InteractiveSequencesModel> narrationSequence;
};

}  // namespace story
