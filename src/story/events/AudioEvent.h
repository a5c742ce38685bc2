#pragma once
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "runtime/events/Event.h"

namespace story {

// A request to play an interface sound from outside a story.
class AudioEvent : public runtime::Event {
public:
    // parameters {audio: the library sound's name}.
    static constexpr const char* PLAY_MAIN_APP_SOUND = "AudioEvent_PlayMainAppSound";

    explicit AudioEvent(std::string type, nlohmann::ordered_json parameters = nullptr);

    std::unique_ptr<runtime::Event> clone() const override;

    nlohmann::ordered_json parameters;
};

}  // namespace story
