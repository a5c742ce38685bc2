#pragma once
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "runtime/events/Event.h"
#include "story/events/EventRefs.h"

namespace story {

// The story engine's main event: narration, page clips, story flow, loading
// failures and app state. Travels on the story bus, and on engine objects for
// their owners.
class StoryEvent : public runtime::Event {
public:
    // Narration and text box.
    static constexpr const char* START_NARRATION = "StoryEvent_StartNarration";
    static constexpr const char* PLAY_NARRATION = "StoryEvent_PlayNarration";
    static constexpr const char* PAUSE_NARRATION = "StoryEvent_PauseNarration";
    // infoObj {length}; refs "soundChannel".
    static constexpr const char* NARRATION_STARTED = "StoryEvent_NarrationStarted";
    static constexpr const char* NARRATION_STARTED_AFTER_PAUSE = "StoryEvent_NarrationStartedAfterPause";
    static constexpr const char* NARRATION_STARTED_END_SCREEN = "StoryEvent_NarrationStartedEndScreen";
    // The channel itself travels as refs SELF.
    static constexpr const char* NARRATION_CHANNEL = "StoryEvent_NarrationChannel";
    // infoObj: the play position in whole milliseconds (a number).
    static constexpr const char* NARRATION_UPDATE = "StoryEvent_NarrationUpdate";
    static constexpr const char* NARRATION_END = "StoryEvent_NarrationEnd";
    static constexpr const char* TEXTBOX_SHOW = "StoryEvent_TextboxShow";
    static constexpr const char* TEXTBOX_HIDE = "StoryEvent_TextboxHide";
    // infoObj {name, resetOnEnd}.
    static constexpr const char* TEXTBOX_RESET = "StoryEvent_TextboxReset";
    static constexpr const char* INTERACTION_CLICKED = "StoryEvent_InteractionClicked";
    // Page clips: infoObj {frameLabel} and {name, frameLabel}.
    static constexpr const char* END_FRAME_REACHED = "StoryEvent_EndFrameReached";
    static constexpr const char* FRAME_LABEL_NOTICE = "StoryEvent_FrameLabelNotice";
    // Story flow and end screen.
    static constexpr const char* STORY_RENDER = "StoryEvent_StoryRender";
    // infoObj {pageToLoad, isDynamicPageLoad}.
    static constexpr const char* LOAD_SAVED_ASSETS = "StoryEvent_LoadSavedAssets";
    static constexpr const char* DISPLAY_END_SCREEN = "StoryEvent_DisplayEndScreen";
    static constexpr const char* DISPLAY_END_SCREEN_MAIN = "StoryEvent_DisplayEndScreenMain";
    static constexpr const char* DISPLAY_SCREEN_AFTER_VIDEO = "StoryEvent_DisplayScreenAfterVideo";
    static constexpr const char* RETURN_TO_LAST_STORY_PAGE = "StoryEvent_ReturnToLastStoryPage";
    static constexpr const char* RETURN_TO_LAST_STORY_PAGE_MAIN = "StoryEvent_ReturnToLastStoryPageMain";
    // infoObj none, {fromStory} or {fromEndScreen}.
    static constexpr const char* RETURN_TO_TITLE_SCREEN = "StoryEvent_ReturnToTitleScreen";
    static constexpr const char* EXIT_STORY = "StoryEvent_ExitStory";
    static constexpr const char* END_CLOSE_BUTTON = "StoryEvent_EndCloseButton";
    // infoObj {slug}.
    static constexpr const char* LOAD_RELATED_STORY = "StoryEvent_LoadRelatedStory";
    // The story's more-info record travels as refs SELF.
    static constexpr const char* DISPLAY_INFO_SCREEN = "StoryEvent_DisplayInfoScreen";
    // infoObj {hide: "true"}.
    static constexpr const char* HIDE_BACKGROUND = "hide_background";
    static constexpr const char* START_HIDE_CONTROLS_TIMER = "StoryEvent_StartHideControlsTimer";
    // Loading failures; SERVICE_ERROR may carry {error, errorCode, country, slug}.
    static constexpr const char* SERVICE_ERROR = "StoryEvent_ServiceError";
    static constexpr const char* STREAM_ERROR = "StoryEvent_StreamError";
    static constexpr const char* OUT_OF_DISK_SPACE = "StoryEvent_OutOfDiskSpace";
    // App state; NETWORK_STATUS carries {isOnline}.
    static constexpr const char* GO_TO_BACKGROUND = "StoryEvent_GoToBackground";
    static constexpr const char* RETURN_FROM_BACKGROUND = "StoryEvent_ReturnFromBackground";
    static constexpr const char* NETWORK_STATUS = "StoryEvent_NetworkStatus";
    // Video.
    static constexpr const char* VIDEO_ENDED = "StoryEvent_VideoEnded";
    static constexpr const char* VIDEO_CLOSE_BUTTON = "StoryEvent_VideoCloseButton";
    // Editions and debugging: infoObj {x, y} for the cursor.
    static constexpr const char* CURSOR_UPDATE = "StoryEvent_CursorUpdate";
    static constexpr const char* SHOW_INFO_PANELS = "StoryEvent_ShowInfoPanels";
    static constexpr const char* HIDE_INFO_PANELS = "StoryEvent_HideInfoPanels";

    explicit StoryEvent(std::string type, nlohmann::ordered_json infoObj = nullptr, EventRefs refs = {});

    std::unique_ptr<runtime::Event> clone() const override;

    nlohmann::ordered_json infoObj;
    EventRefs refs;
};

}  // namespace story
