/*
 * Builds and clones navigation events; a clone gets its own copy of the infoObj JSON and the same
 * flags.
 */
#include "story/events/NavigationEvent.h"

namespace story {

NavigationEvent::NavigationEvent(std::string type, nlohmann::ordered_json info)
    : runtime::Event(std::move(type), true, true), infoObj(std::move(info)) {}

std::unique_ptr<runtime::Event> NavigationEvent::clone() const { return std::make_unique<NavigationEvent>(type(), infoObj); }

}  // namespace story
