#pragma once
#include <memory>
#include <string>

#include "core/utils/Singleton.h"
#include "runtime/core/LifeToken.h"

namespace runtime {
class Sound;
class SoundChannel;
}

namespace core {

class Story;

// The voices of a story's title page: the story's own title audio, then a
// choose-mode prompt naming exactly the reading modes the story offers, and
// the name of a mode when it is tapped. The prompt's start is announced on
// the story bus so that the page can light its buttons in time with it.
// One for the whole run.
class CoverPageSoundController {
public:
    static constexpr const char* ORIGIN = "[ CoverPageSoundController ]";
    // The pause between the end of the title audio and the prompt.
    static constexpr double PROMPT_DELAY = 0.5;

    explicit CoverPageSoundController(SingletonKey<CoverPageSoundController>) {}
    ~CoverPageSoundController();
    static CoverPageSoundController& getInstance();
    // Drops the instance (tests: a fresh process).
    static void destroySingleton();

    // The library sound that asks for a choice among the story's modes; ""
    // for a story that offers none. The "0"-only row asks the engine's story
    // kind, the other song rows the catalogue record.
    static std::string promptFor(const Story& story, const std::string& engineStoryType);
    // The library sound that names the tapped mode.
    static std::string buttonSoundFor(const std::string& mode, bool song);

    void setModel(std::shared_ptr<Story> story, std::string assetsLocation);
    // The title audio, then (on a first pass) the prompt 0.5 s after it.
    void playTitleSound(bool firstPass = false);
    void playButtonSound(const std::string& mode);
    void stopAllSounds();
    void stopModesSound();
    void stopTitleSound();
    void destroy();

    const std::string& prompt() const { return _prompt; }
    const std::string& titleAudioLocation() const { return _titleAudioLocation; }
    bool titlePlaying() const { return _titlePlaying; }
    bool promptPlaying() const { return static_cast<bool>(_promptChannel); }

private:
    void onTitleLoaded(const std::shared_ptr<runtime::Sound>& sound);
    void onTitleComplete();
    void playPrompt();
    void onPromptComplete();
    void cancelPendingPrompt();
    void dropTitleLoad();

    std::shared_ptr<Story> _model;
    std::string _assetsLocation;
    std::string _prompt;
    std::string _titleAudioLocation;
    std::shared_ptr<runtime::Sound> _titleSound;
    std::shared_ptr<runtime::SoundChannel> _titleChannel;
    std::shared_ptr<runtime::SoundChannel> _promptChannel;
    bool _firstPass = false;
    bool _titlePlaying = false;
    // Answers "gone" to loads and handlers that outlive a reset of the state.
    runtime::LifeToken _generation;
    static std::unique_ptr<CoverPageSoundController> _instance;
};

}  // namespace core
