/*
 * Builds and clones the sound request; both base-class flags are true and the JSON parameters are
 * copied by value.
 */
#include "story/events/AudioEvent.h"

namespace story {

AudioEvent::AudioEvent(std::string type, nlohmann::ordered_json params)
    : runtime::Event(std::move(type), true, true), parameters(std::move(params)) {}

std::unique_ptr<runtime::Event> AudioEvent::clone() const { return std::make_unique<AudioEvent>(type(), parameters); }

}  // namespace story
