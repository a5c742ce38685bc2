/*
 * Builds and clones engine events that carry JSON data beside object references.
 */
#include "story/events/PlaybackEngineApplicationEvent.h"

namespace story {

PlaybackEngineApplicationEvent::PlaybackEngineApplicationEvent(std::string type, nlohmann::ordered_json info,
                                                               EventRefs objects)
    : runtime::Event(std::move(type), false, false), infoObj(std::move(info)), refs(std::move(objects)) {}

std::unique_ptr<runtime::Event> PlaybackEngineApplicationEvent::clone() const {
    // The JSON is copied, but the copied refs point to the same objects; weak ones stay weak.
    return std::make_unique<PlaybackEngineApplicationEvent>(type(), infoObj, refs);
}

}  // namespace story
