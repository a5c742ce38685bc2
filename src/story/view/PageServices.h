#pragma once
#include <memory>
#include <string>

namespace story {

// The one place where story pages reach the story's sound channels and the
// story controller. Each method stands for one call on one of them; until
// those are wired they keep the neutral defaults here. Tests install a
// subclass to watch and steer.
class PageServices {
public:
    virtual ~PageServices() = default;

    static PageServices& get();
    // Installs services (nullptr restores the defaults).
    static void use(std::unique_ptr<PageServices> services);

    // --- story sound channels --------------------------------------------------------
    // A story sound by id; an empty id plays nothing.
    virtual void playSound(const std::string& id) {}
    virtual void playBackgroundSound(const std::string& id) {}
    virtual void stopShortSounds() {}
    virtual void stopAllSounds() {}
    virtual void stopNarrationSound() {}
    // Every story sound stops and the channels forget their positions.
    virtual void resetSounds() {}
    // Every sound playing in the app, story or not.
    virtual void stopAppSounds() {}

    // --- story controller ------------------------------------------------------------
    // The reader's wish to advance once the next page has downloaded.
    virtual void userWantsToAdvance(bool wants) {}
};

}  // namespace story
