#pragma once
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "runtime/core/Application.h"
#include "runtime/sound/SoundTransform.h"

namespace runtime {

class Sound;
class SoundChannel;
class SoundData;

// The audio output shared by all sounds: master volume and pan, mute, stop
// all, and the playing channels. It opens the audio device on first use; if
// that fails it logs once and goes on with SDL's dummy driver, so sounds
// still play by the clock, silently.
class SoundMixer {
public:
    enum class Output {
        Device,  // the audio device the environment names (SDL_AUDIODRIVER)
        Silent,  // no device could be opened; the dummy driver stands in
        None,    // not even that: sounds cannot be decoded
    };

    static SoundMixer& getInstance();
    // Stops every channel and closes the audio device.
    static void destroySingleton();
    SoundMixer(const SoundMixer&) = delete;
    SoundMixer& operator=(const SoundMixer&) = delete;

    // Stops every channel; none sends "soundComplete".
    void stopAll();
    bool muted() const { return _muted; }
    // Silences every channel while they play on by the clock.
    void setMuted(bool muted);
    const SoundTransform& soundTransform() const { return _master; }
    void setSoundTransform(SoundTransform transform);

    Output output();
    std::size_t playingCount() const { return _active.size(); }

private:
    friend class Sound;
    friend class SoundChannel;
    struct LoadJob {
        PostHandle post;
        std::weak_ptr<Sound> sound;
        std::uint64_t loadId = 0;
        std::string path;  // read from this file when bytes is empty
        std::vector<std::uint8_t> bytes;
    };

    SoundMixer() = default;
    friend struct std::default_delete<SoundMixer>;
    ~SoundMixer();
    bool ensureDevice();
    bool openDevice();
    void closeDevice();
    void queueLoad(LoadJob job);
    void loaderLoop();

    void start(const std::shared_ptr<SoundChannel>& channel);
    void release(SoundChannel& channel);
    void applyVolume(const SoundChannel& channel);
    void bindApplication(Application& app);
    void tick();

    bool _tried = false;
    Output _output = Output::None;
    int _frequency = 0;
    std::uint16_t _format = 0;
    int _channels = 0;
    bool _muted = false;
    SoundTransform _master;

    std::vector<SoundChannel*> _owners;  // which channel each device channel sounds
    std::vector<std::shared_ptr<SoundChannel>> _active;
    std::vector<std::shared_ptr<SoundChannel>> _finishing;
    PostHandle _hookApp;
    HookId _hook = 0;

    std::mutex _loadMutex;
    std::condition_variable _loadWake;
    std::deque<LoadJob> _loads;
    bool _loaderStopping = false;
    std::thread _loader;
};

}  // namespace runtime
