#pragma once

namespace core {

// Names of the application shell's core-bus events. Each value is the constant's own name, except
// START_STORY.
class AppEvents {
public:
    AppEvents() = delete;

    // Start-up and reset.
    static constexpr const char* FULL_RESET = "FULL_RESET";
    static constexpr const char* SKIP_INTRO = "SKIP_INTRO";
    static constexpr const char* FINISH_INTRO = "FINISH_INTRO";
    static constexpr const char* LOAD_ONBOARDING_COMPLETE = "LOAD_ONBOARDING_COMPLETE";
    static constexpr const char* PRELOAD_COMPLETE = "PRELOAD_COMPLETE";
    static constexpr const char* SHOW_ONBOARDING_COMPLETE = "SHOW_ONBOARDING_COMPLETE";
    static constexpr const char* BACKGROUND_BG_SET_DONE = "BACKGROUND_BG_SET_DONE";
    static constexpr const char* WELCOME_READY = "WELCOME_READY";
    static constexpr const char* SHOW_PROGRESS_BAR = "SHOW_PROGRESS_BAR";
    static constexpr const char* HIDE_PROGRESS_BAR = "HIDE_PROGRESS_BAR";
    static constexpr const char* PENDING_DEEP_LINK = "PENDING_DEEP_LINK";
    static constexpr const char* BOOK_INITIALIZED = "BOOK_INITIALIZED";

    // App life cycle and state. NETWORK_STATUS {isOnline}; NETWORK_ERROR refs "error";
    // CHECK_ONLINE_STATE {doAppUpdate} or {showModal}; UPDATE_MODE_BADGE {visible} or {text};
    // APP_ANIMATING_CHANGED {animating}; NOTIFY_ANIMATING_CHANGED {doIt, id}; MODE_BADGE_CLICKED refs
    // "clickInfo"; LOAD_AB_DATA_ERROR refs "error".
    static constexpr const char* APP_ACTIVATE = "APP_ACTIVATE";
    static constexpr const char* APP_DEACTIVATE = "APP_DEACTIVATE";
    static constexpr const char* CHECK_ONLINE_STATE = "CHECK_ONLINE_STATE";
    static constexpr const char* NETWORK_STATUS = "NETWORK_STATUS";
    static constexpr const char* NETWORK_ERROR = "NETWORK_ERROR";
    static constexpr const char* CHECK_APP_STATE = "CHECK_APP_STATE";
    static constexpr const char* CHECK_RESTRICTED_MODE = "CHECK_RESTRICTED_MODE";
    static constexpr const char* USER_DATA_UPDATED = "USER_DATA_UPDATED";
    static constexpr const char* UPDATE_MODE_BADGE = "UPDATE_MODE_BADGE";
    static constexpr const char* MODE_BADGE_CLICKED = "MODE_BADGE_CLICKED";
    static constexpr const char* APP_ANIMATING_CHANGED = "APP_ANIMATING_CHANGED";
    static constexpr const char* NOTIFY_ANIMATING_CHANGED = "NOTIFY_ANIMATING_CHANGED";
    static constexpr const char* LOAD_AB_DATA_ERROR = "LOAD_AB_DATA_ERROR";

    // Screens and the book. HIDE_SHOW_MAIN {show} or {showModals}; GRID_ITEM_CLICKED {slug, index,
    // pageIndex} and refs "clickInfo"; GENERIC_BUTTON_CLICK refs "clickInfo"; ON_GESTURE refs
    // "gestureEvent". THUMBNAIL_LOADED travels on a tile's own display object, not on the bus.
    static constexpr const char* VIEW_MODE_CHANGED = "VIEW_MODE_CHANGED";
    static constexpr const char* HIDE_SHOW_MAIN = "HIDE_SHOW_MAIN";
    static constexpr const char* UPDATE_DISPLAY = "UPDATE_DISPLAY";
    static constexpr const char* PAGE_FLIP_START = "PAGE_FLIP_START";
    static constexpr const char* PAGE_FLIP_ANIM_FINISHED = "PAGE_FLIP_ANIM_FINISHED";
    static constexpr const char* PAGE_FLIP_FINISHED = "PAGE_FLIP_FINISHED";
    static constexpr const char* THUMBNAIL_LOADED = "THUMBNAIL_LOADED";
    static constexpr const char* THUMBNAILS_LOADED = "THUMBNAILS_LOADED";
    static constexpr const char* GRID_ITEM_CLICKED = "GRID_ITEM_CLICKED";
    static constexpr const char* GENERIC_BUTTON_CLICK = "GENERIC_BUTTON_CLICK";
    static constexpr const char* PREFS_BUTTON_CLICK = "PREFS_BUTTON_CLICK";
    static constexpr const char* SHOW_HOME_SCREEN = "SHOW_HOME_SCREEN";
    static constexpr const char* ON_GESTURE = "ON_GESTURE";

    // Dialogs.
    static constexpr const char* MODAL_OPEN = "MODAL_OPEN";
    static constexpr const char* MODAL_CLOSED_ALL = "MODAL_CLOSED_ALL";

    // Stories. STORY_DELETED refs "story"; STORY_ASSETS_LOADED may carry refs "story"; PLAY_VIDEO
    // {slug, url, save}.
    static constexpr const char* START_STORY = "start_story";
    static constexpr const char* STORY_ACTIVE = "STORY_ACTIVE";
    static constexpr const char* STORY_NOT_ACTIVE = "STORY_NOT_ACTIVE";
    static constexpr const char* STORY_ASSETS_LOADED = "STORY_ASSETS_LOADED";
    static constexpr const char* STORY_BG_LOADED = "STORY_BG_LOADED";
    static constexpr const char* STORY_COVER_DISPLAY_COMPLETE = "STORY_COVER_DISPLAY_COMPLETE";
    static constexpr const char* STORY_DELETED = "STORY_DELETED";
    static constexpr const char* STORIES_DELETED = "STORIES_DELETED";
    static constexpr const char* PLAY_VIDEO = "PLAY_VIDEO";
};

}  // namespace core
