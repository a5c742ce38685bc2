#pragma once
#include <string>

namespace core {

// The view mode of the app side: what the book shows now and showed before, and whether the last
// change opened a new section. It is the one owner of that state; the screen manager changes it and
// answers the screen role from it, and any part of the app reads it without holding the manager.
class ViewModes {
public:
    static constexpr const char* INIT = "MODE_INIT";
    static constexpr const char* OPENING = "MODE_OPENING";
    static constexpr const char* HOME = "MODE_HOME";
    static constexpr const char* CATEGORY = "MODE_CATEGORY";
    static constexpr const char* STORY = "MODE_STORY";
    static constexpr const char* STORY_PLAYBACK = "MODE_STORY_PLAYBACK";

    ViewModes() = delete;

    // Each question is about the given mode, or the current one without it.
    static bool inBook(bool excludePlayback = false, const std::string& mode = "");
    static bool inModeInit(const std::string& mode = "");
    static bool inModeOpening(const std::string& mode = "");
    static bool inModeHome(const std::string& mode = "");
    static bool inModeCategory(const std::string& mode = "");
    // A story, read or played.
    static bool inModeStory(const std::string& mode = "");
    static bool inModeStoryPlayback(const std::string& mode = "");
    static bool prevModeInit();
    static bool prevModeOpening();
    static bool prevModeHome();
    static bool prevModeCategory();
    static bool prevModeStory();
    static bool prevModePreBook();

    // The current mode, a played story counting as a story.
    static std::string viewMode();
    static std::string previousViewMode() { return _previous; }
    static bool newSection() { return _newSection; }
    // The mode exactly as set (playback apart from reading).
    static const std::string& current() { return _current; }

    // Moves to the mode showing the story or category slug ("" for the other modes); true when
    // that opens a new section: another mode, story or category.
    static bool enter(const std::string& next, const std::string& storySlug, const std::string& categorySlug);
    // A new screen manager's start: INIT, with nothing before it.
    static void begin() {
        _previous.clear();
        _current = INIT;
    }
    // Forgets the section, so that entering the same story again counts as new.
    static void forgetSection() { _sectionSlug.clear(); }
    // No mode yet; the section is kept.
    static void clear();
    // No mode and no section, as in a fresh process.
    static void reset();

private:
    static std::string _current, _previous, _sectionSlug;
    static bool _newSection;
};

}  // namespace core
