#pragma once
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "runtime/events/Event.h"
#include "story/events/EventRefs.h"

namespace story {

// Loading, saving, download progress and sleep requests of the story engine.
class PlaybackEngineApplicationEvent : public runtime::Event {
public:
    static constexpr const char* ASSETS_LOADED = "PlaybackEngineApplicationEvent_AssetsLoaded";
    static constexpr const char* GRAPHICAL_ASSETS_READY = "PlaybackEngineApplicationEvent_GraphicalAssetsReady";
    // infoObj none on the download object; {skipBGupdate: true} when re-posted on the bus.
    static constexpr const char* ASSETS_SAVED = "PlaybackEngineApplicationEvent_AssetsSaved";
    // infoObj: the downloaded share of the current page (a number, not clamped).
    static constexpr const char* MEDIA_LOAD_PROGRESS = "PlaybackEngineApplicationEvent_MediaLoadProgress";
    static constexpr const char* PROGRESSIVE_VIDEO_SAVED = "PlaybackEngineApplicationEvent_ProgressiveVideoSaved";
    static constexpr const char* TITLE_SCREEN_MODE_AUDIO_START = "PlaybackEngineApplicationEvent_TitleScreenModeAudioStart";
    static constexpr const char* SYSTEM_SLEEP_KEEP_AWAKE = "PlaybackEngineApplicationEvent_SystemSleepKeepAwake";
    static constexpr const char* SYSTEM_SLEEP_NORMAL = "PlaybackEngineApplicationEvent_SystemSleepNormal";

    explicit PlaybackEngineApplicationEvent(std::string type, nlohmann::ordered_json infoObj = nullptr,
                                            EventRefs refs = {});

    std::unique_ptr<runtime::Event> clone() const override;

    nlohmann::ordered_json infoObj;
    EventRefs refs;
};

}  // namespace story
