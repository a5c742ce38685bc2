/*
 * Turns a JSON list of sound cues into SoundVO objects, keeping the order of the list and leaving
 * out entries that are not objects.
 */
#include "story/model/SoundSequence.h"

#include "story/utils/AppDebugger.h"

namespace story {

SoundSequence::SoundSequence(const nlohmann::ordered_json& sounds) {
    if (!sounds.is_array()) {
        // A null value is accepted silently as no cues; other non-lists are logged.
        if (!sounds.is_null()) AppDebugger::getInstance().warn("sounds is not an array", "[SoundSequence] constructor");
        return;
    }
    _sections.reserve(sounds.size());
    for (const auto& cue : sounds) {
        if (!cue.is_object()) {
            AppDebugger::getInstance().warn("skipping a sound cue that is not an object", "[SoundSequence] constructor");
            continue;
        }
        _sections.push_back(std::make_shared<SoundVO>(cue));
    }
}

}  // namespace story
