#pragma once
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "runtime/events/Event.h"

namespace story {

// Play and pause requests of the video controls, sent on the controls for
// the player that owns them; never on the bus.
class VideoPlayerEvent : public runtime::Event {
public:
    static constexpr const char* PLAY = "VideoPlayerEvent_Play";
    static constexpr const char* PAUSE = "VideoPlayerEvent_Pause";

    explicit VideoPlayerEvent(std::string type, nlohmann::ordered_json info = nullptr);

    std::unique_ptr<runtime::Event> clone() const override;

    nlohmann::ordered_json info;
};

}  // namespace story
