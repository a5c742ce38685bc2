#pragma once
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "runtime/events/Event.h"
#include "story/events/EventRefs.h"

namespace story {

// Events of the video core for its player and controls; only
// STAGE_VIDEO_AVAILABLE goes on the story bus.
class VideoCoreEvent : public runtime::Event {
public:
    // info: the platform's availability text ("available" for a hardware plane).
    static constexpr const char* STAGE_VIDEO_AVAILABLE = "VideoCore_StageVideoAvailable";
    static constexpr const char* RENDERING_STAGE_VIDEO = "VideoCore_RenderingStageVideo";
    static constexpr const char* PLAY_STARTED = "VideoCoreEvent_PlayStarted";
    static constexpr const char* PLAY_RESUMED = "VideoCoreEvent_PlayResumed";
    static constexpr const char* PAUSED = "VideoCoreEvent_Paused";
    static constexpr const char* STOPPED = "VideoCoreEvent_Stopped";
    static constexpr const char* PLAY_COMPLETE = "VideoCoreEvent_PlayComplete";
    static constexpr const char* BUFFER_IS_FULL = "VideoCoreEvent_BufferIsFull";
    // info: the new play time in seconds.
    static constexpr const char* SEEK = "VideoCoreEvent_Seek";
    // The VideoAssetMetadata record travels as refs SELF.
    static constexpr const char* METADATA = "VideoCoreEvent_Metadata";
    // The Dimensions record travels as refs SELF.
    static constexpr const char* RESIZE = "VideoCoreEvent_Resize";

    explicit VideoCoreEvent(std::string type, nlohmann::ordered_json info = nullptr, EventRefs refs = {});

    std::unique_ptr<runtime::Event> clone() const override;

    nlohmann::ordered_json info;
    EventRefs refs;
    std::string stageVideoAvailability;
};

}  // namespace story
