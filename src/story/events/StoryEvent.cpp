/*
 * Builds and clones story events; a clone copies the JSON but shares the objects its refs point
 * to.
 */
#include "story/events/StoryEvent.h"

namespace story {

StoryEvent::StoryEvent(std::string type, nlohmann::ordered_json info, EventRefs objects)
    : runtime::Event(std::move(type), false, false), infoObj(std::move(info)), refs(std::move(objects)) {}

std::unique_ptr<runtime::Event> StoryEvent::clone() const { return std::make_unique<StoryEvent>(type(), infoObj, refs); }

}  // namespace story
