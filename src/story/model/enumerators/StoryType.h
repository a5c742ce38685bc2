/*
 * Gives the story kinds as text constants; compare them through std::string, since == on two const
 * char* values compares addresses, not letters.
 */
#pragma once

namespace story {

// Kinds of story the catalogue offers.
struct StoryType {
    static constexpr const char* VIDEO = "video-story";
    static constexpr const char* INTERACTIVE = "interactive-story";
    static constexpr const char* MOBILE_ASSETS = "mobile-assets";
    static constexpr const char* VIDEO_SONG = "video-song";
    static constexpr const char* INTERACTIVE_SONG = "interactive-song";
    static constexpr const char* VIDEO_PROMOTIONAL = "video-promotional";
};

}  // namespace story
