/*
 * Keeps the current and previous mode as strings and, on each change, decides whether a new
 * section opened. A question given an empty string falls back to the current mode, while the
 * prevMode questions read only the mode that the last enter moved aside. The section slug ties the
 * two together, because it lets one story or category be told from the next within the same mode.
 */
#include "core/view/ViewModes.h"

namespace core {

std::string ViewModes::_current;
std::string ViewModes::_previous;
std::string ViewModes::_sectionSlug;
bool ViewModes::_newSection = true;

namespace {

bool isStory(const std::string& m) { return m == ViewModes::STORY || m == ViewModes::STORY_PLAYBACK; }

bool modeIs(const std::string& mode, const char* value, const std::string& current) {
    return (mode.empty() ? current : mode) == value;
}

}  // namespace

bool ViewModes::inBook(bool excludePlayback, const std::string& mode) {
    const std::string& m = mode.empty() ? _current : mode;
    if (m == INIT || m == OPENING) return false;
    return !(excludePlayback && m == STORY_PLAYBACK);
}
bool ViewModes::inModeInit(const std::string& mode) { return modeIs(mode, INIT, _current); }
bool ViewModes::inModeOpening(const std::string& mode) { return modeIs(mode, OPENING, _current); }
bool ViewModes::inModeHome(const std::string& mode) { return modeIs(mode, HOME, _current); }
bool ViewModes::inModeCategory(const std::string& mode) { return modeIs(mode, CATEGORY, _current); }
bool ViewModes::inModeStory(const std::string& mode) { return isStory(mode.empty() ? _current : mode); }
bool ViewModes::inModeStoryPlayback(const std::string& mode) { return modeIs(mode, STORY_PLAYBACK, _current); }
bool ViewModes::prevModeInit() { return _previous == INIT; }
bool ViewModes::prevModeOpening() { return _previous == OPENING; }
bool ViewModes::prevModeHome() { return _previous == HOME; }
bool ViewModes::prevModeCategory() { return _previous == CATEGORY; }
bool ViewModes::prevModeStory() { return isStory(_previous); }
bool ViewModes::prevModePreBook() { return _previous == OPENING || _previous == INIT; }

std::string ViewModes::viewMode() { return _current == STORY_PLAYBACK ? STORY : _current; }

bool ViewModes::enter(const std::string& next, const std::string& storySlug, const std::string& categorySlug) {
    _previous = _current;
    _current = next;
    bool opened;
    // Compares with the slug kept from the last enter, so it must run before _sectionSlug is
    // overwritten below. Reading and playback count as one kind: STORY to STORY_PLAYBACK with slug
    // "a" both times gives false, "a" to "b" gives true.
    if (isStory(_previous) && isStory(next)) opened = _sectionSlug != storySlug;
    else if (_previous == CATEGORY && next == CATEGORY) opened = _sectionSlug != categorySlug;
    else opened = _previous != next;
    _sectionSlug = isStory(next) ? storySlug : next == CATEGORY ? categorySlug : "";
    _newSection = opened;
    return opened;
}

// The kept slug does not affect the next enter, since an empty previous mode leads to the plain
// mode comparison.
void ViewModes::clear() {
    _current.clear();
    _previous.clear();
    _newSection = true;
}

void ViewModes::reset() {
    clear();
    _sectionSlug.clear();
}

}  // namespace core
