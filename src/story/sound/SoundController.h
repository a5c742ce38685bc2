#pragma once
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "runtime/core/LifeToken.h"
#include "runtime/core/Singleton.h"

namespace runtime {
class Event;
class Sound;
class SoundChannel;
}  // namespace runtime

namespace story {

// The story's own audio from the story folder: one background loop, one
// narration at a time, any number of short effects and the latest tapped
// word. Narration starts and resumes are announced on the story bus so the
// narration clock can be followed; in read-and-play mode a narration keeps
// the device awake. Interface sounds are the AudioPlayer's, not played here.
class SoundController {
public:
    static constexpr const char* ORIGIN = "[ SoundController ]";
    // The end screen's narration, shipped in the app's own library.
    static constexpr const char* END_SCREEN_SOUND = "EndScreen_NAR_Sound";
    static constexpr int BACKGROUND_LOOPS = 100;

    explicit SoundController(runtime::SingletonKey<SoundController>) {}
    ~SoundController();
    SoundController(const SoundController&) = delete;
    SoundController& operator=(const SoundController&) = delete;

    static SoundController& getInstance();
    static void destroySingleton();

    const std::string& baseAssetsPath() const { return _baseAssetsPath; }
    void setBaseAssetsPath(std::string path) { _baseAssetsPath = std::move(path); }

    // Any story sound but the background; firstChar is the tapped word's
    // first character in the narration text, -1 for every other sound.
    void playSound(const std::string& id, int firstChar = -1);
    void playBackgroundSound(const std::string& id);
    void stopBackgroundSound();
    void stopNarrationSound();
    void stopShortSounds();
    void stopAllSounds();
    void pauseSounds();
    void unPauseSounds();
    // Whether a short sound of that id is held (finished ones included).
    bool isSoundPlaying(const std::string& id) const;
    // Forgets the tapped word and stops everything.
    void reset();
    void destroy() { reset(); }

    // The file a sound id is loaded from: base path, id, the page-variable
    // suffix for "VAR_" ids, ".mp3" unless present; "" (nothing is loaded)
    // when that name is not one plain file name.
    std::string soundPath(const std::string& id) const;

    // Read-only views for the pages that follow the narration clock.
    std::shared_ptr<runtime::SoundChannel> narrationChannel() const { return _narrationSoundChannel; }
    std::shared_ptr<runtime::SoundChannel> backgroundChannel() const { return _backgroundSoundChannel; }
    std::shared_ptr<runtime::SoundChannel> textSoundChannel() const { return _textSoundChannel; }
    const std::vector<std::shared_ptr<runtime::SoundChannel>>& shortChannels() const { return _shortAudioChannelList; }
    const std::string& currentText() const { return _currentText; }
    std::size_t loadsInFlight() const { return _loading.size(); }

private:
    void onLoaded(const std::shared_ptr<runtime::Sound>& sound);
    void onLoadError(const std::shared_ptr<runtime::Sound>& sound, runtime::Event& event);
    void playEndScreenNarration();
    void watchNarrationEnd();
    void unwatchNarrationEnd();
    void onNarrationComplete();
    void onTextComplete();
    void keepAwake();
    void allowSleep();
    void startLoad(const std::shared_ptr<runtime::Sound>& sound, const std::string& path);
    void forget(const std::shared_ptr<runtime::Sound>& sound);
    void cancelLoad(const std::shared_ptr<runtime::Sound>& sound);
    void cancelLoads();

    std::string _baseAssetsPath;
    std::shared_ptr<runtime::SoundChannel> _backgroundSoundChannel;
    std::shared_ptr<runtime::Sound> _backgroundSound;
    std::shared_ptr<runtime::Sound> _narrationSound;
    std::shared_ptr<runtime::SoundChannel> _narrationSoundChannel;
    int _narrationPosition = 0;
    int _backgroundPosition = 0;
    std::vector<std::shared_ptr<runtime::SoundChannel>> _shortAudioChannelList;
    std::vector<std::shared_ptr<runtime::Sound>> _shortAudioSoundList;
    std::vector<int> _shortAudioPositionList;
    std::shared_ptr<runtime::Sound> _textSound;
    std::shared_ptr<runtime::SoundChannel> _textSoundChannel;
    std::string _currentText;
    std::string _currentTextPath;  // the file of `_currentText` as requested
    int _currentTextFirstCharIndex = -1;
    // Which of the saved positions the last pause filled; each serves one resume.
    bool _narrationPaused = false;
    bool _backgroundPaused = false;
    std::vector<bool> _shortPaused;
    // Loads in flight, kept alive until they answer.
    std::vector<std::shared_ptr<runtime::Sound>> _loading;
    // Guards the handlers on sounds and channels once this controller is gone.
    runtime::LifeToken _alive;
    static std::unique_ptr<SoundController> _instance;
};

}  // namespace story
