#pragma once
#include <string>

namespace story {

// What a story page asks of the engine that shows it: the story's sound
// channels and the reader's wish to advance. The story controller hands
// itself over when it builds a page.
class PageHost {
public:
    virtual ~PageHost() = default;

    // A story sound by id; an empty id plays nothing.
    virtual void playSound(const std::string& id) = 0;
    virtual void playBackgroundSound(const std::string& id) = 0;
    virtual void stopShortSounds() = 0;
    virtual void stopAllSounds() = 0;
    virtual void stopNarrationSound() = 0;
    // Every story sound stops and the channels forget their positions.
    virtual void resetSounds() = 0;
    // Every sound playing in the app, story or not.
    virtual void stopAppSounds() = 0;
    // The reader's wish to advance once the next page has downloaded.
    virtual void userWantsToAdvance(bool wants) = 0;
};

}  // namespace story
