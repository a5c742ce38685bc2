#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include <nlohmann/json.hpp>

#include "story/model/SequenceModel.h"
#include "story/model/SoundSequence.h"
#include "story/model/VarModel.h"

namespace story {

class InteractiveSequencesSetModel;

// A sequence block: clip sequences played together, their sound cues, an
// optional page variable and the rotation flags. Built from a page's
// "intro", a text box's "narrationSequence", trigger-set blocks and the event
// values of component parameters.
class InteractiveSequencesModel {
public:
    explicit InteractiveSequencesModel(const nlohmann::ordered_json& data);

    const std::vector<std::shared_ptr<SequenceModel>>& sequences() const { return _sections; }
    const SoundSequence& sounds() const { return _soundsSequence; }
    // The page variable a pick of this block sets, or nullptr.
    const std::shared_ptr<VarModel>& setVar() const { return _setVar; }
    bool isReUsable() const { return _reUse; }
    bool allowPreviousToPlay() const { return _allowPreviousToPlay; }
    bool isNarration() const { return _isNarration; }
    void setIsNarration(bool v) { _isNarration = v; }
    bool isBully() const { return _isBully; }
    void setIsBully(bool v) { _isBully = v; }
    std::int32_t uniqueID() const { return _uniqueID; }
    void setUniqueID(std::int32_t v) { _uniqueID = v; }
    // The block object as the description wrote it; components read keys of their own from it.
    const nlohmann::ordered_json& data() const { return _data; }

    // The cue at the sound cursor, wrapping to the first past the last; nullptr without cues.
    std::shared_ptr<SoundVO> nextSound();
    void advanceSoundSequence() { ++_soundIndex; }
    void reset() { _soundIndex = 0; }
    void destroy();

private:
    friend class InteractiveSequencesSetModel;

    nlohmann::ordered_json _data;
    std::vector<std::shared_ptr<SequenceModel>> _sections;
    SoundSequence _soundsSequence;
    std::size_t _soundIndex = 0;
    bool _isNarration = false;
    bool _isBully = false;
    bool _reUse = true;
    bool _allowPreviousToPlay = false;
    std::shared_ptr<VarModel> _setVar;
    std::int32_t _uniqueID = 0;
    bool _wasUsed = false;
};

}  // namespace story
