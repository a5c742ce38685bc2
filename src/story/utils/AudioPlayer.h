#pragma once
#include <cstddef>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "runtime/core/LifeToken.h"
#include "story/utils/InterfaceSounds.h"
#include "runtime/core/Singleton.h"
#include "runtime/sound/Sound.h"
#include "runtime/sound/SoundChannel.h"

namespace runtime {
class TweenEngine;
}

namespace story {

// The app's interface sounds: button presses, page turns, voice-overs and
// prompt sounds from the compiled libraries by name, and short sounds by
// URL. One process-wide player: every sound rises to one fixed volume (at
// once or over a fade-in), everything fades out together, and while muted
// nothing starts. The story's own narration and page sounds do not pass here.
class AudioPlayer : public InterfaceSounds {
public:
    static constexpr const char* SOUND_GENERIC_BUTTON_PRESS = "GenericButtonPress";
    static constexpr const char* SOUND_SINGLE_PAGE_TURN = "SinglePageTurnSound";
    static constexpr const char* SOUND_MULTI_PAGE_TURN = "MultiPageTurnSound";
    static constexpr const char* SOUND_VO_HOME = "VOHomeSound";
    static constexpr const char* SOUND_VO_READ_AGAIN = "VOReadAgainSound";
    static constexpr const char* SOUND_SFX_PROMPT = "sfx_prompt";
    static constexpr const char* SOUND_VO_PROMPT = "vo_prompt";

    static constexpr double VOLUME = 0.5;

    explicit AudioPlayer(runtime::SingletonKey<AudioPlayer>) {}
    ~AudioPlayer();
    AudioPlayer(const AudioPlayer&) = delete;
    AudioPlayer& operator=(const AudioPlayer&) = delete;
    static AudioPlayer& getInstance();
    static void destroySingleton();

    // The library sound of that name, played under the name. An empty name,
    // or one no loaded library has as a sound, plays nothing and gives
    // nullptr (the second is logged).
    std::shared_ptr<runtime::Sound> playInternalSound(const std::string& name, int repeatCount = 0, double fadeIn = 0);
    // The sound at the URL, loaded once and kept for later requests, played
    // under the URL. A URL that failed to load is forgotten, so a later
    // request loads it again. The policy-file check has no meaning here.
    std::shared_ptr<runtime::Sound> playExternalSound(const std::string& url, int repeatCount = 0, double fadeIn = 0,
                                                      bool checkPolicyFile = false);
    void playSound(const std::shared_ptr<runtime::Sound>& sound, const std::string& name, int repeatCount = 0,
                   double fadeIn = 0, double startMs = 0);
    // Every playing sound fades from its level to silence over fadeOut
    // seconds and stops; at once for 0.
    void stopAllSounds(double fadeOut = 0);
    // Stops everything at once; sounds asked for while muted never start.
    void mute() override;
    void unmute() override { _muted = false; }
    void playInterfaceSound(const std::string& name) override { playInternalSound(name); }
    void stopInterfaceSounds() override { stopAllSounds(); }
    bool isMuted() const { return _muted; }

    std::size_t playingCount() const { return _playing.size(); }
    // The channel last started under the name, or nullptr.
    std::shared_ptr<runtime::SoundChannel> getChannel(const std::string& name) const;
    std::size_t externalSoundCount() const { return _externalSounds.size(); }

private:
    struct Playing {
        std::shared_ptr<runtime::SoundChannel> channel;
        std::string name;
        std::shared_ptr<runtime::Sound> sound;
    };
    struct Decoded {
        std::weak_ptr<const std::vector<std::uint8_t>> bytes;  // the library's, while it is loaded
        std::shared_ptr<runtime::Sound> sound;
    };

    std::shared_ptr<runtime::Sound> librarySound(const std::string& name);
    void onSoundComplete(const std::shared_ptr<runtime::SoundChannel>& channel);
    void onExternalSoundError(const std::string& url, const std::shared_ptr<runtime::Sound>& sound);
    // Stops the channel, detaches its handler and drops its entry.
    void finish(const std::shared_ptr<runtime::SoundChannel>& channel);
    runtime::Listener completeListener(const std::weak_ptr<runtime::SoundChannel>& channel);
    static runtime::TweenEngine* tweens();

    std::vector<Playing> _playing;
    std::unordered_map<std::string, std::shared_ptr<runtime::Sound>> _externalSounds;
    std::unordered_map<std::string, Decoded> _internalSounds;
    bool _muted = false;
    // Answers "gone" to the fades and handlers once the player is destroyed.
    runtime::LifeToken _alive;
    static std::unique_ptr<AudioPlayer> _instance;
};

}  // namespace story
