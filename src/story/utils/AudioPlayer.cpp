/*
 * Plays library sounds by name and external sounds by URL, with optional fades, and keeps a list
 * of the channels in use. Both play methods find or create a Sound in their own cache and pass it
 * to playSound, which opens a channel and adds it to the list. A channel leaves the list through
 * finish, whether it ended by itself, was stopped or faded out. Listeners and tweens that call
 * back into the player are tied to _alive, so they fall silent once it is destroyed.
 */
#include "story/utils/AudioPlayer.h"

#include <algorithm>
#include <exception>

#include "runtime/core/Application.h"
#include "runtime/loader/ApplicationDomain.h"
#include "runtime/net/IOErrorEvent.h"
#include "runtime/tween/TweenEngine.h"
#include "story/utils/AppDebugger.h"
#include "runtime/core/Attachments.h"

namespace story {

using runtime::Sound;
using runtime::SoundChannel;

std::unique_ptr<AudioPlayer> AudioPlayer::_instance;

namespace {
constexpr const char* ORIGIN = "[ AudioPlayer ]";
constexpr const char* COMPLETE_KEY = "AudioPlayer.soundComplete";
constexpr const char* IO_ERROR_KEY = "AudioPlayer.ioError";

// The channel's volume as a tweenable number; the tween ends once the channel is gone.
runtime::FloatProperty volumeOf(const std::shared_ptr<SoundChannel>& channel) {
    // Held weakly because the tween keeps these functions; a strong pointer would keep the channel
    // alive for as long as the tween.
    std::weak_ptr<SoundChannel> weak = channel;
    return runtime::FloatProperty::of(
               channel.get(),
               [weak] {
                   auto c = weak.lock();
                   return c ? c->soundTransform().volume : 0.0;
               },
               [weak](double v) {
                   if (auto c = weak.lock()) {
                       // Reads the whole transform and changes just the volume, so its other
                       // settings survive the fade.
                       auto t = c->soundTransform();
                       t.volume = v;
                       c->setSoundTransform(t);
                   }
               })
        .ownedBy(runtime::LifeToken::Watch(weak));
}
}  // namespace

AudioPlayer& AudioPlayer::getInstance() {
    if (!_instance) {
        _instance = std::make_unique<AudioPlayer>(runtime::SingletonKey<AudioPlayer>());
        runtime::Attachments::attach<InterfaceSounds>(_instance.get(), "InterfaceSounds", destroySingleton, runtime::Attachments::Ends::withTheProcess);
    }
    return *_instance;
}

void AudioPlayer::destroySingleton() {
    if (!_instance) return;
    // Uses the same InterfaceSounds tag as the attach call in getInstance.
    runtime::Attachments::detach<InterfaceSounds>(_instance.get());
    _instance.reset();
}

AudioPlayer::~AudioPlayer() {
    // Ended first, so that nothing set off by the clean-up below calls back into a half-destroyed
    // player.
    _alive.end();
    auto* engine = tweens();
    for (auto& entry : _playing) {
        if (engine) engine->killTweensOf(entry.channel.get());
        // The owner and key identify the listener, so the function itself can be left empty.
        entry.channel->removeEventListener(runtime::Event::SOUND_COMPLETE, runtime::Listener::function(this, COMPLETE_KEY, {}));
        entry.channel->stop();
    }
    // Callers may still hold these sounds, so the player's listeners have to be taken off them.
    for (auto& [url, sound] : _externalSounds) sound->removeEventListenersOf(this);
}

// Null when no application is current; fades are then skipped and volumes or stops take effect at
// once.
runtime::TweenEngine* AudioPlayer::tweens() {
    auto* app = runtime::Application::current();
    return app ? &app->service<runtime::TweenEngine>() : nullptr;
}

// The same name can be playing several times; the search runs from the end, so the latest one
// started is returned.
std::shared_ptr<SoundChannel> AudioPlayer::getChannel(const std::string& name) const {
    for (auto it = _playing.rbegin(); it != _playing.rend(); ++it)
        if (it->name == name) return it->channel;
    return nullptr;
}

std::shared_ptr<Sound> AudioPlayer::librarySound(const std::string& name) {
    auto* app = runtime::Application::current();
    const runtime::LibrarySound* found = nullptr;
    if (app) {
        // The first library that has the name wins, so the order of the libraries decides between
        // duplicates.
        for (const auto& library : app->service<runtime::ApplicationDomain>().libraries())
            if ((found = library->sound(name))) break;
    }
    if (!found || !found->bytes) {
        AppDebugger::getInstance().error("no library sound named " + name, std::string(ORIGIN) + " playInternalSound");
        return nullptr;
    }
    // One decoded sound per library sound, while that library stays loaded.
    auto& decoded = _internalSounds[name];
    // Compares the identity of the bytes, not their content. If the library was unloaded, or
    // another one now supplies the name, the weak pointer no longer matches and the sound is
    // decoded anew.
    if (decoded.sound && decoded.bytes.lock() == found->bytes) return decoded.sound;
    try {
        decoded.sound = Sound::fromBytes(*found->bytes);
        decoded.bytes = found->bytes;
        return decoded.sound;
    } catch (const std::exception& e) {
        // The lookup above already made an entry for the name, so a failed decode has to take it
        // out again; decoded is not valid after this.
        _internalSounds.erase(name);
        AppDebugger::getInstance().error("cannot decode library sound " + name + ": " + e.what(),
                                         std::string(ORIGIN) + " playInternalSound");
        return nullptr;
    }
}

// Returns the sound even when it is not heard, as when the player is muted; null means an empty
// name or a sound that could not be found or decoded.
std::shared_ptr<Sound> AudioPlayer::playInternalSound(const std::string& name, int repeatCount, double fadeIn) {
    if (name.empty()) return nullptr;
    auto sound = librarySound(name);
    if (sound) playSound(sound, name, repeatCount, fadeIn);
    return sound;
}

std::shared_ptr<Sound> AudioPlayer::playExternalSound(const std::string& url, int repeatCount, double fadeIn,
                                                      bool /*checkPolicyFile*/) {
    if (url.empty()) return nullptr;
    std::shared_ptr<Sound> sound;
    if (auto it = _externalSounds.find(url); it != _externalSounds.end()) {
        sound = it->second;
    } else {
        sound = Sound::create();
        // The listener is stored in the sound, so a strong pointer inside it would make the sound
        // keep itself alive.
        std::weak_ptr<Sound> weak = sound;
        sound->addEventListener(runtime::IOErrorEvent::IO_ERROR,
                                runtime::Listener::function(this, IO_ERROR_KEY, [this, url, weak](runtime::Event&) {
                                    if (auto s = weak.lock()) onExternalSoundError(url, s);
                                }).guardedBy(_alive.watch()));
        try {
            sound->load(url);
        } catch (const std::exception& e) {
            AppDebugger::getInstance().error("cannot load " + url + ": " + e.what(), std::string(ORIGIN) + " playExternalSound");
            // The caller gets the sound, but it is neither cached nor played, so the next request
            // for this URL starts a new load.
            return sound;
        }
        _externalSounds.emplace(url, sound);
        AppDebugger::getInstance().debug("external sounds cached: " + std::to_string(_externalSounds.size()), ORIGIN);
    }
    playSound(sound, url, repeatCount, fadeIn);
    return sound;
}

void AudioPlayer::onExternalSoundError(const std::string& url, const std::shared_ptr<Sound>& sound) {
    auto it = _externalSounds.find(url);
    // A late error from an older sound must not throw out a newer one cached under the same URL.
    if (it == _externalSounds.end() || it->second != sound) return;
    // A failed sound never plays: forgetting it lets the next request try again.
    _externalSounds.erase(it);
    sound->removeEventListenersOf(this);
    AppDebugger::getInstance().warn("could not load " + url, ORIGIN);
}

// Holds the channel weakly, since the channel itself stores this listener.
runtime::Listener AudioPlayer::completeListener(const std::weak_ptr<SoundChannel>& channel) {
    return runtime::Listener::function(this, COMPLETE_KEY, [this, channel](runtime::Event&) {
               if (auto c = channel.lock()) onSoundComplete(c);
           })
        .guardedBy(_alive.watch());
}

void AudioPlayer::playSound(const std::shared_ptr<Sound>& sound, const std::string& name, int repeatCount, double fadeIn,
                            double startMs) {
    if (_muted || !sound) return;
    // Starts at volume 0 so that a fade-in has no loud first moment; without a fade the volume is
    // raised right below.
    auto channel = sound->play(startMs, repeatCount, runtime::SoundTransform(0));
    if (!channel) return;
    channel->addEventListener(runtime::Event::SOUND_COMPLETE, completeListener(channel));
    auto* engine = tweens();
    if (fadeIn > 0 && engine) {
        engine->to(volumeOf(channel), fadeIn, runtime::TweenVars().value(VOLUME).ease(runtime::Ease::linear))
            ->guardedBy(_alive.watch());
    } else {
        channel->setSoundTransform(runtime::SoundTransform(VOLUME));
    }
    // The entry keeps the channel and its sound alive while playing, and its name is what
    // getChannel looks for.
    _playing.push_back({channel, name, sound});
}

void AudioPlayer::finish(const std::shared_ptr<SoundChannel>& channel) {
    channel->stop();
    channel->removeEventListener(runtime::Event::SOUND_COMPLETE, runtime::Listener::function(this, COMPLETE_KEY, {}));
    // The entry of the channel's last position in the list.
    for (auto it = _playing.rbegin(); it != _playing.rend(); ++it) {
        if (it->channel == channel) {
            // A reverse iterator's base() lies one element further on, hence the step: in A, B, C
            // with it at B, it.base() is C and next(it).base() is B. Erasing invalidates the
            // iterators, so the loop must end here.
            _playing.erase(std::next(it).base());
            return;
        }
    }
}

void AudioPlayer::onSoundComplete(const std::shared_ptr<SoundChannel>& channel) { finish(channel); }

void AudioPlayer::stopAllSounds(double fadeOut) {
    auto* engine = tweens();
    // Works on a copy because finish erases from _playing during the loop. Sounds started while a
    // fade-out runs are not in the copy and play on.
    const auto playing = _playing;
    for (auto it = playing.rbegin(); it != playing.rend(); ++it) {
        const auto& channel = it->channel;
        if (fadeOut > 0 && engine) {
            std::weak_ptr<SoundChannel> weak = channel;
            auto alive = _alive.watch();
            // The entry stays in _playing until the fade completes, so getChannel still finds the
            // channel in the meantime.
            engine
                ->to(volumeOf(channel), fadeOut,
                     runtime::TweenVars().value(0).ease(runtime::Ease::linear).onComplete([this, weak, alive] {
                         auto c = weak.lock();
                         // The callback uses this, so it checks that the player still exists as
                         // well as the channel.
                         if (c && !alive.expired()) finish(c);
                     }))
                ->guardedBy(_alive.watch());
        } else {
            // Ends a running fade-in, which would otherwise go on setting the volume of a stopped
            // channel.
            if (engine) engine->killTweensOf(channel.get());
            finish(channel);
        }
    }
}

// A time of 0 stops everything at once rather than fading. From then on playSound returns early,
// though external sounds are still loaded and cached.
void AudioPlayer::mute() {
    stopAllSounds(0);
    _muted = true;
}

}  // namespace story
