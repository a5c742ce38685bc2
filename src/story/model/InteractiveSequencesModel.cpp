/*
 * Turns one JSON block into clip sequences, sound cues, an optional variable and two flags,
 * logging and leaving out malformed sequences and variables. Reading a cue and moving past it are
 * separate calls, so the same cue comes back until the cursor is advanced.
 */
#include "story/model/InteractiveSequencesModel.h"

#include "story/utils/AppDebugger.h"
#include "story/utils/ObjectUtils.h"

namespace story {

namespace {
constexpr const char* ORIGIN = "[InteractiveSequencesModel] constructor";
}

InteractiveSequencesModel::InteractiveSequencesModel(const nlohmann::ordered_json& data) : _data(data) {
    auto& log = AppDebugger::getInstance();
    if (!data.is_object()) {
        log.warn("Will not initialize InteractiveSequencesModel because data is not an object", ORIGIN);
        return;
    }
    if (const auto* sequences = ObjectUtils::given(data, "sequences")) {
        if (sequences->is_array()) {
            _sections.reserve(sequences->size());
            for (const auto& sequence : *sequences) {
                // A skipped entry leaves no gap, so later sequences can sit at a lower index than
                // in the JSON.
                if (sequence.is_object()) _sections.push_back(std::make_shared<SequenceModel>(sequence));
                else log.warn("skipping a sequence that is not an object", ORIGIN);
            }
        } else {
            log.warn("sequences is not an array", ORIGIN);
        }
    }
    if (const auto* sounds = ObjectUtils::given(data, "sounds")) _soundsSequence = SoundSequence(*sounds);
    if (const auto* setvar = ObjectUtils::given(data, "setvar")) {
        if (setvar->is_array() && !setvar->empty() && setvar->front().is_object()) {
            _setVar = std::make_shared<VarModel>(setvar->front());
        } else {
            log.warn("setvar holds no variable object", ORIGIN);
        }
    }
    // The two defaults are opposite: reuse stays on unless the flag is given as "false", while the
    // previous block may play on only if its flag is given as "true".
    _reUse = !ObjectUtils::givenFlagIs(data, "reUse", "false");
    _allowPreviousToPlay = ObjectUtils::givenFlagIs(data, "allowPreviousToPlay", "true");
}

std::shared_ptr<SoundVO> InteractiveSequencesModel::nextSound() {
    const auto& cues = _soundsSequence.sounds();
    if (cues.empty()) return nullptr;
    // Advancing only counts up, so the wrap is done here. With three cues a cursor of 3 goes back
    // to 0, and so does 5: it is a restart, not a remainder.
    if (_soundIndex >= cues.size()) _soundIndex = 0;
    return cues[_soundIndex];
}

void InteractiveSequencesModel::destroy() {
    _soundsSequence.destroy();
    for (auto& sequence : _sections) sequence->destroy();
    _sections.clear();
    _soundIndex = 0;
}

}  // namespace story
