/*
 * Pairs an event type with a shared analytics record and supplies the fixed texts that go into
 * that record. A sender fills an AnalyticsEventVO with these texts, wraps it in an event under one
 * of the two type constants and dispatches it; a listener reads the record back through infoObj.
 * The constants are plain C strings, grouped by the record field they fill. Comparing one with a
 * std::string field compares the text, but comparing two constants with == compares addresses.
 */
#pragma once
#include <memory>
#include <string>

#include "runtime/events/Event.h"
#include "story/events/AnalyticsEventVO.h"

namespace story {

// Carries one analytics record from the story engine and the story screens to
// the analytics controller, and holds the vocabulary every analytics sender
// uses. Its values reach outside services as they stand.
class AnalyticsEvent : public runtime::Event {
public:
    // An event type for the constructor's first argument, not a text for the record. Listeners are
    // matched on the type, so sender and subscriber must both use this constant.
    static constexpr const char* ANALYTICS_EVENT_PVE = "analytics_event_pve";
    // The own-reporting channel; nothing in the app listens to it.
    static constexpr const char* PIVVORA_ANALYTICS_EVENT_PVE = "pivvora_analytics_event_pve";

    // Categories.
    static constexpr const char* EVENT_CATEGORY_APP_STARTUP = "app-startup";
    // EVENT_SCREEN_HOME has this same text. A value alone therefore doesn't tell which field it
    // came from; keep category and screen apart when reading records.
    static constexpr const char* EVENT_CATEGORY_HOME_SCREENS = "home-screens";
    static constexpr const char* EVENT_CATEGORY_CATEGORIES = "categories";
    // The value is longer than the constant's name suggests, and it is distinct from "categories"
    // above.
    static constexpr const char* EVENT_CATEGORY_POPULARITY = "category-popularity";
    // Compare story categories as whole texts: "stories" is also the tail of "interactive-stories"
    // and "video-stories", so a substring search for it would match all three.
    static constexpr const char* EVENT_CATEGORY_STORIES = "stories";
    static constexpr const char* EVENT_CATEGORY_INTERACTIVE_STORIES = "interactive-stories";
    static constexpr const char* EVENT_CATEGORY_INTERACTIVE_SONGS = "interactive-songs";
    static constexpr const char* EVENT_CATEGORY_VIDEO_STORIES = "video-stories";
    static constexpr const char* EVENT_CATEGORY_VIDEO_SONGS = "video-songs";
    // The text "settings" serves as a category, a screen and a label. Changing one of the three
    // constants leaves the other two as they are.
    static constexpr const char* EVENT_CATEGORY_SETTINGS = "settings";
    // Plural here, while the screen constant EVENT_SCREEN_MODAL is the singular "modal"; the two
    // are not interchangeable.
    static constexpr const char* EVENT_CATEGORY_MODALS = "modals";
    // Actions.
    static constexpr const char* EVENT_ACTION_TAP = "tap";
    static constexpr const char* EVENT_ACTION_INTERACTIVE_STORY_TAP = "interactive-story-tap";
    // This text ends with the whole of "interactive-story-tap", so a suffix or substring test for
    // the interactive action would match this one too.
    static constexpr const char* EVENT_ACTION_NONINTERACTIVE_STORY_TAP = "non-interactive-story-tap";
    static constexpr const char* EVENT_ACTION_PRESS = "press";
    static constexpr const char* EVENT_ACTION_MONITOR = "monitor";
    static constexpr const char* EVENT_ACTION_INTERACTIVE_STORY_MONITOR = "interactive-story-monitor";
    static constexpr const char* EVENT_ACTION_TIMER = "timer";
    static constexpr const char* EVENT_ACTION_SWIPE = "swipe";
    // Screens; a value ending in "-" is a prefix for a number or an id.
    static constexpr const char* EVENT_SCREEN_DOWNLOAD = "download-screen";
    static constexpr const char* EVENT_SCREEN_TITLE = "title-screen";
    static constexpr const char* EVENT_SCREEN_MORE_INFO = "more-info";
    static constexpr const char* EVENT_SCREEN_VIDEO = "video";
    // Contains "video", the value of EVENT_SCREEN_VIDEO, so telling the two screens apart needs an
    // exact comparison.
    static constexpr const char* EVENT_SCREEN_WELCOME_VIDEO = "welcome-video";
    static constexpr const char* EVENT_SCREEN_END = "end-screen";
    // Convert to std::string before appending: std::string(EVENT_SCREEN_PAGE) + std::to_string(4)
    // gives "page-4". EVENT_SCREEN_PAGE + 4 also compiles, but it moves the pointer four
    // characters on and yields just "-".
    static constexpr const char* EVENT_SCREEN_PAGE = "page-";
    static constexpr const char* EVENT_SCREEN_INTRO = "intro-animation";
    static constexpr const char* EVENT_SCREEN_APP_UPDATER = "app-updater";
    static constexpr const char* EVENT_SCREEN_HOME = "home-screens";
    // Same text as EVENT_LABEL_MANAGE_ACCOUNT, which names a control or step rather than a place
    // in the screen path.
    static constexpr const char* EVENT_SCREEN_MANAGE_ACCOUNT = "manage-account";
    static constexpr const char* EVENT_SCREEN_MODAL = "modal";
    static constexpr const char* EVENT_SCREEN_SETTINGS = "settings";
    // Labels: book, home and category pages.
    static constexpr const char* EVENT_LABEL_BACK_TO_CATEGORY = "back-to-category";
    // In labels with an underscore, the part before it names a group and hyphens join words within
    // a part: "book_next-page" splits into "book" and "next-page". Labels such as "category-icon"
    // have no underscore and so no group, which matters to code that splits on it.
    static constexpr const char* EVENT_LABEL_BILLBOARD_LEFT = "billboard_left";
    static constexpr const char* EVENT_LABEL_BILLBOARD_RIGHT = "billboard_right";
    static constexpr const char* EVENT_LABEL_BILLBOARD_STORY = "billboard_story";
    static constexpr const char* EVENT_LABEL_BOOK_CATEGORY = "book_category";
    static constexpr const char* EVENT_LABEL_BOOK_NEXT_PAGE = "book_next-page";
    static constexpr const char* EVENT_LABEL_BOOK_PREVIOUS_PAGE = "book_previous-page";
    static constexpr const char* EVENT_LABEL_CATEGORY_ICON = "category-icon";
    static constexpr const char* EVENT_LABEL_HOME = "home";
    static constexpr const char* EVENT_LABEL_GROWNUPS = "grownups";
    static constexpr const char* EVENT_LABEL_LOADING_BAR = "loading-bar";
    static constexpr const char* EVENT_LABEL_SCREEN = "screen";
    static constexpr const char* EVENT_LABEL_SETTINGS = "settings";
    static constexpr const char* EVENT_LABEL_STORY = "story";
    static constexpr const char* EVENT_LABEL_WHEEL_CATEGORY = "wheel_category";
    static constexpr const char* EVENT_LABEL_WHEEL_LEFT = "wheel_left";
    static constexpr const char* EVENT_LABEL_WHEEL_RIGHT = "wheel_right";
    // A prefix, like the screen values that end in "-": the sender appends the zone, so 3 gives
    // "book-grid-zone-3". Sent alone, it would name no zone.
    static constexpr const char* EVENT_LABEL_BOOK_GRID_ZONE = "book-grid-zone-";
    // Labels: story download.
    static constexpr const char* EVENT_LABEL_DOWNLOAD_START = "download_start";
    static constexpr const char* EVENT_LABEL_DOWNLOAD_COMPLETE = "download_complete";
    // Only names the measurement. The figure itself belongs in the record's value field, which
    // holds text.
    static constexpr const char* EVENT_LABEL_DOWNLOAD_DURATION = "download_duration";
    // Labels: title page and reading modes.
    static constexpr const char* EVENT_LABEL_MORE_INFO = "more-info";
    // The reading-mode labels are independent texts with no shared prefix, so a new mode needs a
    // constant of its own.
    static constexpr const char* EVENT_LABEL_READ_TO_ME = "read-to-me";
    static constexpr const char* EVENT_LABEL_READ_AND_PLAY = "read-and-play";
    static constexpr const char* EVENT_LABEL_READ_IT_MYSELF = "read-it-myself";
    static constexpr const char* EVENT_LABEL_SING_WITH_ME = "sing-with-me";
    static constexpr const char* EVENT_LABEL_STORY_ICON = "story-icon";
    static constexpr const char* EVENT_LABEL_STORY_TITLE = "story-title";
    // Labels: interactive story.
    static constexpr const char* EVENT_LABEL_INTERACTIVE_START = "interactive_start";
    static constexpr const char* EVENT_LABEL_INTERACTIVE_COMPLETE = "interactive_complete";
    static constexpr const char* EVENT_LABEL_INTERACTIVE_NEXT_PAGE = "interactive_next-page";
    static constexpr const char* EVENT_LABEL_INTERACTIVE_PREVIOUS_PAGE = "interactive_previous-page";
    static constexpr const char* EVENT_LABEL_INTERACTIVE_CONTROLS_OFF = "interactive_controls-off";
    static constexpr const char* EVENT_LABEL_INTERACTIVE_CONTROLS_ON = "interactive_controls-on";
    static constexpr const char* EVENT_LABEL_INTERACTIVE_PAUSE = "interactive_pause";
    static constexpr const char* EVENT_LABEL_INTERACTIVE_PLAY = "interactive_play";
    // Hyphenated, unlike the "interactive_" labels above, so a filter on that prefix leaves taps
    // out.
    static constexpr const char* EVENT_LABEL_INTERACTIVE_TAP = "interactive-tap";
    static constexpr const char* EVENT_LABEL_NON_INTERACTIVE_TAP = "non-interactive-tap";
    // Carries no "interactive_" prefix either, and it differs from "download_duration", so the two
    // durations stay separate under exact matching.
    static constexpr const char* EVENT_LABEL_DURATION = "duration";
    // Labels: video story.
    static constexpr const char* EVENT_LABEL_VIDEO_START = "video_start";
    static constexpr const char* EVENT_LABEL_VIDEO_PLAY = "video_play";
    static constexpr const char* EVENT_LABEL_VIDEO_PAUSE = "video_pause";
    static constexpr const char* EVENT_LABEL_VIDEO_SCRUBBER = "video_scrubber";
    static constexpr const char* EVENT_LABEL_VIDEO_CONTROLS_OFF = "video_controls-off";
    static constexpr const char* EVENT_LABEL_VIDEO_CONTROLS_ON = "video_controls-on";
    // The progress labels are five fixed texts at 5, 25, 50, 75 and 95 percent, unevenly spaced. A
    // label built from another percentage, such as "video_10-pct-complete", would match none of
    // them.
    static constexpr const char* EVENT_LABEL_VIDEO_5_PCT_COMPLETE = "video_5-pct-complete";
    static constexpr const char* EVENT_LABEL_VIDEO_25_PCT_COMPLETE = "video_25-pct-complete";
    static constexpr const char* EVENT_LABEL_VIDEO_50_PCT_COMPLETE = "video_50-pct-complete";
    static constexpr const char* EVENT_LABEL_VIDEO_75_PCT_COMPLETE = "video_75-pct-complete";
    static constexpr const char* EVENT_LABEL_VIDEO_95_PCT_COMPLETE = "video_95-pct-complete";
    // Separate from the 95 percent label, so reaching 95 percent and finishing can be reported as
    // two records.
    static constexpr const char* EVENT_LABEL_VIDEO_COMPLETE = "video_complete";
    // Labels: end page.
    static constexpr const char* EVENT_LABEL_READ_AGAIN = "read-again";
    // Another prefix to be completed by the sender; appending 2 gives "related-story-2".
    static constexpr const char* EVENT_LABEL_RELATED_STORY = "related-story-";
    static constexpr const char* EVENT_LABEL_CLOSE = "close";
    // Labels: dialogs, settings and help.
    static constexpr const char* EVENT_LABEL_CANCEL = "cancel";
    static constexpr const char* EVENT_LABEL_REMOVE_STORY = "remove-story";
    // Differs from "remove-all-confirm" only by the middle word. The two confirmations belong to
    // different removals, so they must not be swapped.
    static constexpr const char* EVENT_LABEL_REMOVE_CONFIRM = "remove-confirm";
    static constexpr const char* EVENT_LABEL_REMOVE_ALL_STORIES = "remove-all-stories";
    static constexpr const char* EVENT_LABEL_REMOVE_ALL_CONFIRM = "remove-all-confirm";
    static constexpr const char* EVENT_LABEL_SIGN_IN = "sign-in";
    static constexpr const char* EVENT_LABEL_ABOUT_PIVVORA = "about-pivvora";
    static constexpr const char* EVENT_LABEL_HELP_FAQ = "help-faq";
    static constexpr const char* EVENT_LABEL_CONTACT_US = "contact-us";
    static constexpr const char* EVENT_LABEL_TERMS_OF_USE = "terms-of-use";
    static constexpr const char* EVENT_LABEL_PRIVACY_POLICY = "privacy-policy";
    static constexpr const char* EVENT_LABEL_COMPLETE_ACCOUNT = "complete-account";
    static constexpr const char* EVENT_LABEL_MANAGE_ACCOUNT = "manage-account";
    static constexpr const char* EVENT_LABEL_MANAGE_STORIES = "manage-stories";
    static constexpr const char* EVENT_LABEL_SIGN_OUT = "sign-out";
    static constexpr const char* EVENT_LABEL_BACK = "back";
    static constexpr const char* EVENT_LABEL_TEXT_FIELD_EMAIL = "text-field_email";
    static constexpr const char* EVENT_LABEL_TEXT_FIELD_PASSWORD = "text-field_password";
    static constexpr const char* EVENT_LABEL_TEXT_FIELD_VERIFY_EMAIL = "text-field_verify-email";
    static constexpr const char* EVENT_LABEL_FORGOT_PASSWORD = "forgot-password";
    static constexpr const char* EVENT_LABEL_OK = "ok";
    // Starts with the whole of "sign-in", so a prefix match on EVENT_LABEL_SIGN_IN would count
    // successes along with taps.
    static constexpr const char* EVENT_LABEL_SIGN_IN_SUCCESS = "sign-in-success";
    static constexpr const char* EVENT_LABEL_SUBMIT = "submit";
    static constexpr const char* EVENT_LABEL_UP = "up";
    static constexpr const char* EVENT_LABEL_DOWN = "down";
    static constexpr const char* EVENT_LABEL_REPLAY_WELCOME_VIDEO = "replay-welcome-video";
    static constexpr const char* EVENT_LABEL_KEEP_IN_TOUCH = "keep-in-touch";
    static constexpr const char* EVENT_LABEL_FACEBOOK = "facebook";
    static constexpr const char* EVENT_LABEL_TWITTER = "twitter";
    static constexpr const char* EVENT_LABEL_YOUTUBE = "youtube";
    static constexpr const char* EVENT_LABEL_PINTREST = "pinterest";
    static constexpr const char* EVENT_LABEL_MORE_HELP = "more-help";
    static constexpr const char* EVENT_LABEL_SCHOOL_SALES = "school-sales";
    static constexpr const char* EVENT_LABEL_TECH_SUPPORT = "tech-support";
    static constexpr const char* EVENT_LABEL_GENERAL_FEEDBACK = "general-feedback";
    static constexpr const char* EVENT_LABEL_PRESS_INQUIRIES = "press-inquiries";
    static constexpr const char* EVENT_LABEL_PARTNER_OPPORTUNITIES = "partner-opportunities";
    static constexpr const char* EVENT_LABEL_CAREER_OPPORTUNITES = "career-opportunities";
    static constexpr const char* EVENT_LABEL_PIVVORA_DOT_COM = "pivvora.com";

    // Explicit, so a bare string never turns into an event by itself. With the default argument
    // the event has no record at all, not an empty one.
    explicit AnalyticsEvent(std::string type, std::shared_ptr<AnalyticsEventVO> infoObj = nullptr);

    // The copy carries the same record, not a copy of it.
    std::unique_ptr<runtime::Event> clone() const override;

    // May be null, so check it before reading. The record is not const and is shared with every
    // clone: changing label through one event shows in the others, while pointing infoObj at
    // another record affects this event only.
    std::shared_ptr<AnalyticsEventVO> infoObj;
};

}  // namespace story
