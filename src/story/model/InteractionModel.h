#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "story/model/InteractiveSequencesSetModel.h"

namespace story {

// A page's trigger sets: answers, for a tapped clip, the block to play.
class InteractionModel {
public:
    // `data` is the "interactiveSequences" value; anything but a list gives no sets.
    explicit InteractionModel(const nlohmann::ordered_json& data);

    const std::vector<std::shared_ptr<InteractiveSequencesSetModel>>& sections() const { return _sections; }
    bool isElementInteractive(const std::string& name) const;
    // Only the first set naming the clip is ever used. The answer (nullptr
    // when the rotation is used up) becomes the current interaction; a clip
    // no set names answers nullptr and changes nothing.
    std::shared_ptr<InteractiveSequencesModel> setInteraction(const std::string& name, std::int32_t interactionId = -1,
                                                              const InteractiveSequencesModel* playing = nullptr,
                                                              bool restart = true);
    const std::shared_ptr<InteractiveSequencesModel>& currentInteraction() const { return _currentInteraction; }
    std::shared_ptr<SoundVO> nextSound();
    void advanceSoundSequence();
    void resetCurrentInteraction();
    void reset();
    void destroy();

private:
    std::vector<std::shared_ptr<InteractiveSequencesSetModel>> _sections;
    std::shared_ptr<InteractiveSequencesModel> _currentInteraction;
};

}  // namespace story
