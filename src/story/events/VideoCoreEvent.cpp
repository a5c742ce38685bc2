/*
 * Constructs video core events and duplicates them, payload included.
 */
#include "story/events/VideoCoreEvent.h"

namespace story {

VideoCoreEvent::VideoCoreEvent(std::string type, nlohmann::ordered_json value, EventRefs objects)
    : runtime::Event(std::move(type), true, false), info(std::move(value)), refs(std::move(objects)) {}

std::unique_ptr<runtime::Event> VideoCoreEvent::clone() const {
    auto copy = std::make_unique<VideoCoreEvent>(type(), info, refs);
    // Not a constructor argument, so without this line the copy would carry it empty.
    copy->stageVideoAvailability = stageVideoAvailability;
    return copy;
}

}  // namespace story
