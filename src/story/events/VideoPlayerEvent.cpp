/*
 * Constructs player requests and clones them through the same constructor, which covers info, the
 * one field added here.
 */
#include "story/events/VideoPlayerEvent.h"

namespace story {

VideoPlayerEvent::VideoPlayerEvent(std::string type, nlohmann::ordered_json value)
    : runtime::Event(std::move(type), true, false), info(std::move(value)) {}

std::unique_ptr<runtime::Event> VideoPlayerEvent::clone() const { return std::make_unique<VideoPlayerEvent>(type(), info); }

}  // namespace story
