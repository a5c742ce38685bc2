/*
 * Plays channels on SDL_mixer, decides by the application's clock when they end, and runs the
 * thread that reads and decodes background loads. start() puts a channel in _active before it
 * tries for a device channel, so one that gets none still runs its time silently. A frame hook
 * calls tick(), which completes the channels whose time is up, while release() is the common way
 * out for ended and stopped ones. _owners maps device channel numbers to the channels they sound.
 * The loader thread shares just the job queue and its stop flag with the loop, under _loadMutex,
 * and posts its answers back.
 */
#include "runtime/sound/SoundMixer.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <fstream>

#include "runtime/core/Attachments.h"
#include "runtime/core/Log.h"
#include "runtime/core/SdlThreadCleanup.h"
#include "runtime/sound/Sound.h"
#include "runtime/sound/SoundChannel.h"
#include "runtime/sound/SoundData.h"

namespace runtime {

namespace {
std::unique_ptr<SoundMixer> g_mixer;

constexpr int FIRST_CHANNELS = 16;
constexpr int MAX_CHANNELS = 256;
constexpr std::size_t MAX_SOUND_FILE_BYTES = 512u << 20;

// Reads a whole sound file; empty with `error` set when it cannot.
std::vector<std::uint8_t> readFile(const std::string& path, std::string& error) {
    // Opened at the end, so tellg() gives the size at once; a failed tellg() gives -1 and falls
    // under the test for size <= 0.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) {
        error = "cannot open the file";
        return {};
    }
    auto size = static_cast<std::streamoff>(in.tellg());
    if (size <= 0 || static_cast<std::size_t>(size) > MAX_SOUND_FILE_BYTES) {
        error = size <= 0 ? "the file is empty or not a regular file" : "the file is too large";
        return {};
    }
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    in.seekg(0);
    if (!in.read(reinterpret_cast<char*>(bytes.data()), size)) {
        error = "cannot read the file";
        return {};
    }
    return bytes;
}
}  // namespace

SoundMixer& SoundMixer::getInstance() {
    if (!g_mixer) {
        g_mixer.reset(new SoundMixer());
        Attachments::attach(g_mixer.get(), "SoundMixer", destroySingleton, runtime::Attachments::Ends::withItsOwner);
    }
    return *g_mixer;
}

void SoundMixer::destroySingleton() {
    if (!g_mixer) return;
    Attachments::detach(g_mixer.get());
    g_mixer.reset();
}

SoundMixer::~SoundMixer() {
    // The order matters: channels let go of their chunks while the device is still open, the hook
    // that calls into this object goes next, and the loader is joined before closeDevice() because
    // it may be decoding for that device.
    stopAll();
    if (_hook)
        if (auto* app = _hookApp.application()) app->removeFrameHook(_hook);
    {
        std::lock_guard lock(_loadMutex);
        // Set under the lock so the loader cannot miss it between testing its condition and going
        // to sleep. Jobs still queued are dropped without an answer.
        _loaderStopping = true;
    }
    _loadWake.notify_one();
    if (_loader.joinable()) _loader.join();
    closeDevice();
}

bool SoundMixer::openDevice() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) < 0) return false;
    Mix_Init(MIX_INIT_MP3 | MIX_INIT_OGG);
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) < 0) {
        // Undoes the steps above, so ensureDevice() can try again with another driver from a clean
        // start.
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    Mix_QuerySpec(&_frequency, &_format, &_channels);
    // One entry for each device channel, indexed by its number; start() keeps the two counts equal
    // when it adds more.
    _owners.assign(static_cast<std::size_t>(Mix_AllocateChannels(FIRST_CHANNELS)), nullptr);
    return true;
}

bool SoundMixer::ensureDevice() {
    if (!_tried) {
        _tried = true;
        if (openDevice()) {
            _output = Output::Device;
        } else {
            // Copied now, because the second attempt may overwrite SDL's error text.
            std::string reason = SDL_GetError();
            // The dummy driver keeps decoding and timing alive without sound.
            SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
            _output = openDevice() ? Output::Silent : Output::None;
            // Tried once per mixer, so this is said once.
            logLine("[ SoundMixer ] no audio device (" + reason + "); sounds play silently");
        }
    }
    return _output != Output::None;
}

void SoundMixer::closeDevice() {
    if (_output == Output::None) return;
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    // Takes back the dummy driver hint, so a mixer created later looks for a real device again.
    if (_output == Output::Silent) SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    _output = Output::None;
    _owners.clear();
}

SoundMixer::Output SoundMixer::output() {
    ensureDevice();
    return _output;
}

void SoundMixer::queueLoad(LoadJob job) {
    {
        std::lock_guard lock(_loadMutex);
        _loads.push_back(std::move(job));
        // The thread is created with the first job, so a program that loads nothing in the
        // background has none.
        if (!_loader.joinable()) _loader = std::thread([this] { loaderLoop(); });
    }
    _loadWake.notify_one();
}

void SoundMixer::loaderLoop() {
    SdlThreadCleanup tlsCleanup;
    for (;;) {
        LoadJob job;
        {
            std::unique_lock lock(_loadMutex);
            _loadWake.wait(lock, [this] { return _loaderStopping || !_loads.empty(); });
            if (_loaderStopping) return;
            job = std::move(_loads.front());
            _loads.pop_front();
        }
        std::string error;
        std::shared_ptr<SoundData> data;
        // A job from an http(s) load brings its bytes; one for a file brings a path, which is read
        // here, off the loop thread.
        if (job.bytes.empty()) job.bytes = readFile(job.path, error);
        if (error.empty()) {
            try {
                data = SoundData::decode(job.bytes.data(), job.bytes.size());
            } catch (const std::exception& e) {
                error = e.what();
            }
        }
        // The weak pointer is locked on the loop, so this thread never holds a sound or runs its
        // destructor. The error kind and number are left to the defaults of loaded().
        job.post.post([sound = job.sound, id = job.loadId, data = std::move(data), error]() mutable {
            if (auto s = sound.lock()) s->loaded(id, std::move(data), error);
        });
    }
}

void SoundMixer::bindApplication(Application& app) {
    if (_hookApp.application() == &app) return;
    if (auto* old = _hookApp.application(); old && _hook) old->removeFrameHook(_hook);
    // Channels of an application that is gone (or another one) have no
    // clock left to follow.
    while (!_active.empty()) {
        // A copy of the shared_ptr, because release() erases the entry from _active and then still
        // needs the channel alive in this loop. That erasing is also what ends the loop.
        auto ch = _active.back();
        ch->_state = SoundChannel::State::Stopped;
        release(*ch);
    }
    _hookApp = app.postHandle();
    // Zero makes start() add a hook to the new application.
    _hook = 0;
}

void SoundMixer::start(const std::shared_ptr<SoundChannel>& ch) {
    auto* app = ch->_app.application();
    if (!app) return;
    bindApplication(*app);
    if (!_hook) _hook = app->addFrameHook(FramePhase::Timers, [this] { tick(); });
    ch->_state = SoundChannel::State::Playing;
    ch->_t0 = ch->_clock->nowMs();
    ch->_lengthMs = ch->_data->lengthMs();
    ch->_startMs = std::clamp(ch->_startMs, 0.0, ch->_lengthMs);
    // The part that repeats. A 2000 ms sound started at 500 with 3 plays has a span of 1500 and
    // ends 4500 ms after _t0; at 1600 ms its position is 500 + 100 = 600.
    ch->_spanMs = ch->_lengthMs - ch->_startMs;
    ch->_lastPosition = ch->_startMs;
    _active.push_back(ch);
    // From here on each early return leaves a silent channel that tick() still completes. With an
    // empty span the end equals _t0, so the next tick completes it.
    if (ch->_spanMs <= 0 || !ensureDevice()) return;
    if (!ch->_data->matchesDevice(_frequency, _format, _channels)) return;  // decoded for an earlier device
    std::size_t offset = ch->_data->byteOffset(ch->_startMs);
    std::size_t size = ch->_data->byteSize() - offset;
    if (size == 0 || size > UINT32_MAX) return;
    // The chunk points into the decoded samples without copying them; the channel's _data keeps
    // them alive. It begins at the start position, so the device's own loops return there too.
    ch->_chunk = Mix_QuickLoad_RAW(const_cast<Uint8*>(ch->_data->samples() + offset), static_cast<Uint32>(size));
    if (!ch->_chunk) return;
    // SDL_mixer counts repeats after the first pass, so 3 plays become 2.
    int loops = static_cast<int>(std::min<std::int64_t>(ch->_plays - 1, INT_MAX - 1));
    int mc = Mix_PlayChannel(-1, ch->_chunk, loops);
    // No device channel is free: double their number, from 16 up to 256, and try once more.
    if (mc < 0 && static_cast<int>(_owners.size()) < MAX_CHANNELS) {
        _owners.resize(static_cast<std::size_t>(Mix_AllocateChannels(static_cast<int>(_owners.size()) * 2)), nullptr);
        mc = Mix_PlayChannel(-1, ch->_chunk, loops);
    }
    if (mc < 0 || mc >= static_cast<int>(_owners.size())) return;  // out of device channels: silent by the clock
    // The device only gives out a channel that went quiet, so whoever had it
    // before ran out of samples ahead of its clock; it plays on silently.
    if (auto* before = _owners[static_cast<std::size_t>(mc)]; before && before != ch.get()) {
        before->_mixerChannel = -1;
        Mix_FreeChunk(before->_chunk);
        before->_chunk = nullptr;
    }
    _owners[static_cast<std::size_t>(mc)] = ch.get();
    ch->_mixerChannel = mc;
    applyVolume(*ch);
}

void SoundMixer::release(SoundChannel& ch) {
    int mc = ch._mixerChannel;
    // Halts the device channel only if it still belongs to this one, and does so before the chunk
    // it reads is freed.
    if (mc >= 0 && mc < static_cast<int>(_owners.size()) && _owners[static_cast<std::size_t>(mc)] == &ch) {
        Mix_HaltChannel(mc);
        _owners[static_cast<std::size_t>(mc)] = nullptr;
    }
    ch._mixerChannel = -1;
    if (ch._chunk) {
        Mix_FreeChunk(ch._chunk);
        ch._chunk = nullptr;
    }
    auto it = std::find_if(_active.begin(), _active.end(), [&](const auto& p) { return p.get() == &ch; });
    // This may drop the last reference to the channel, so it comes last; bindApplication(), tick()
    // and stopAll() hold their own.
    if (it != _active.end()) _active.erase(it);
}

void SoundMixer::applyVolume(const SoundChannel& ch) {
    if (ch._mixerChannel < 0) return;
    // Volumes multiply: 0.5 on the channel and 0.5 on the mixer give 0.25, which is 32 of SDL's
    // 128.
    double volume = _muted ? 0 : ch._transform.volume * _master.volume;
    double pan = std::clamp(ch._transform.pan + _master.pan, -1.0, 1.0);
    Mix_Volume(ch._mixerChannel, static_cast<int>(std::lround(volume * MIX_MAX_VOLUME)));
    // The side panned away from is lowered while the other stays full: pan 0.5 gives left 128 and
    // right 255. Pans add up before this, so 0.75 and 0.5 are held at 1, giving 0 and 255.
    auto left = static_cast<Uint8>(std::lround(255 * std::min(1.0, 1 - pan)));
    auto right = static_cast<Uint8>(std::lround(255 * std::min(1.0, 1 + pan)));
    Mix_SetPanning(ch._mixerChannel, left, right);
}

void SoundMixer::tick() {
    auto* app = _hookApp.application();
    if (!app) return;
    // The hook removes itself on the first frame with nothing to play; start() adds it again.
    if (_active.empty()) {
        app->removeFrameHook(_hook);
        _hook = 0;
        return;
    }
    double now = app->clock().nowMs();
    _finishing.clear();
    // Gathered first and dispatched afterwards, because listeners may start or stop channels and
    // so change _active.
    for (auto& ch : _active)
        if (now >= ch->endClock()) _finishing.push_back(ch);
    if (_finishing.empty()) return;
    // Several channels can end within one frame; their events go out in order of end time, and
    // equal times keep the order of starting.
    std::stable_sort(_finishing.begin(), _finishing.end(),
                     [](const auto& a, const auto& b) { return a->endClock() < b->endClock(); });
    for (std::size_t i = 0; i < _finishing.size(); ++i) {
        auto ch = _finishing[i];
        if (ch->_state != SoundChannel::State::Playing) continue;  // stopped by an earlier listener
        // State and position are final before the event, so a listener sees a channel that has
        // ended and may play another at once.
        ch->_state = SoundChannel::State::Complete;
        ch->_lastPosition = ch->_lengthMs;
        release(*ch);
        Event done(Event::SOUND_COMPLETE);
        Application::guarded("soundComplete", [&] { ch->dispatchEvent(done); });
    }
    _finishing.clear();
}

void SoundMixer::stopAll() {
    auto active = std::move(_active);
    _active.clear();
    for (auto& ch : active) {
        // Must come before the state changes: position() reads the clock only while the channel is
        // Playing.
        ch->position();  // freezes where it stands
        ch->_state = SoundChannel::State::Stopped;
        release(*ch);
    }
}

void SoundMixer::setMuted(bool muted) {
    if (muted == _muted) return;
    _muted = muted;
    for (auto& ch : _active) applyVolume(*ch);
}

void SoundMixer::setSoundTransform(SoundTransform transform) {
    _master = transform.clamped();
    for (auto& ch : _active) applyVolume(*ch);
}

}  // namespace runtime
