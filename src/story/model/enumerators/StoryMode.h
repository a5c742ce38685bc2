#pragma once

namespace story {

// Reading modes, as one-digit texts.
struct StoryMode {
    static constexpr const char* READ_TO_ME = "0";
    static constexpr const char* READ_AND_PLAY = "1";
    static constexpr const char* READ_IT_MYSELF = "2";
    static constexpr const char* PLAY_ALONG = "3";
};

}  // namespace story
