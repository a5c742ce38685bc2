/*
 * Loads sounds from the story folder and decides what each one is when its load completes.
 * playSound and playBackgroundSound turn an id into a path and hand a new Sound to startLoad,
 * which holds it in the in-flight list. onLoaded then tells the background loop, the tapped word,
 * a narration and a short effect apart by identity, path or name. The base path must be set before
 * playSound does anything. Pausing saves positions for unPauseSounds to play from, and
 * stopAllSounds cancels pending loads before it silences what is playing.
 */
#include "story/sound/SoundController.h"

#include <algorithm>

#include "runtime/core/Application.h"
#include "runtime/core/Attachments.h"
#include "runtime/fs/File.h"
#include "runtime/loader/ApplicationDomain.h"
#include "runtime/loader/Library.h"
#include "runtime/net/IOErrorEvent.h"
#include "runtime/sound/Sound.h"
#include "runtime/sound/SoundChannel.h"
#include "story/events/CentralEventDispatcher.h"
#include "story/events/StoryEvent.h"
#include "story/model/PveConfig.h"
#include "story/model/StoryModel.h"
#include "story/model/VarModel.h"
#include "story/model/enumerators/StoryMode.h"
#include "story/utils/AppDebugger.h"
#include "story/utils/AssetUtils.h"
#include "story/utils/NarrationUtils.h"
#include "story/utils/SystemSleepUtils.h"

namespace story {

using runtime::Sound;
using runtime::SoundChannel;

std::unique_ptr<SoundController> SoundController::_instance;

namespace {
constexpr const char* NARRATION_END_KEY = "narrationEnd";
constexpr const char* TEXT_END_KEY = "textEnd";

// Drops the fraction of a millisecond, so 1234.7 becomes 1234; a null channel counts as 0.
int wholeMs(const std::shared_ptr<SoundChannel>& channel) { return channel ? static_cast<int>(channel->position()) : 0; }

void stopChannel(const std::shared_ptr<SoundChannel>& channel) {
    if (channel) channel->stop();
}

// The length travels in the event's data and the channel itself in refs, so a listener can read
// the clock of the very channel that is playing.
void postStarted(const char* type, const std::shared_ptr<SoundChannel>& channel, double lengthMs) {
    StoryEvent event(type, {{"length", lengthMs}});
    event.refs.set("soundChannel", channel);
    CentralEventDispatcher::getInstance().dispatchEvent(event);
}

}  // namespace

SoundController& SoundController::getInstance() {
    if (!_instance) {
        _instance = std::make_unique<SoundController>(runtime::SingletonKey<SoundController>());
        runtime::Attachments::attach(_instance.get(), "SoundController", destroySingleton, runtime::Attachments::Ends::withItsOwner);
    }
    return *_instance;
}

void SoundController::destroySingleton() {
    if (!_instance) return;
    // Detach uses the address given to attach, so it must run while the instance still exists.
    runtime::Attachments::detach(_instance.get());
    _instance.reset();
}

SoundController::~SoundController() {
    // Ends the token first, so that no guarded handler runs into a half-destroyed controller while
    // the sounds are being stopped.
    _alive.end();
    stopAllSounds();
}

// With base path "s/", "dog" gives "s/dog.mp3" and "dog.mp3" gives the same. The page-variable
// suffix goes on before the extension, since it is part of the file's name.
std::string SoundController::soundPath(const std::string& id) const {
    std::string name = id;
    if (id.find(VarModel::VAR_PREFIX) != std::string::npos) name += StoryModel::getInstance().getPageVarAudioName();
    if (name.find(".mp3") == std::string::npos) name += ".mp3";
    // A sound id names one file of the story folder, never a path out of it.
    if (!runtime::File::isPlainName(name)) {
        AppDebugger::getInstance().error("sound id refused: " + id, ORIGIN);
        return {};
    }
    return _baseAssetsPath + name;
}

void SoundController::playSound(const std::string& id, int firstChar) {
    if (id.empty() || _baseAssetsPath.empty()) return;
    // The same word at the same place is still loading or sounding.
    if (firstChar != -1 && id == _currentText && firstChar == _currentTextFirstCharIndex) return;
    // Sounds other than tapped words store -1 here, so a word tapped after one of them no longer
    // counts as a repeat.
    _currentTextFirstCharIndex = firstChar;
    if (id.find("EndScreen") != std::string::npos) {
        playEndScreenNarration();
        return;
    }
    const std::string path = soundPath(id);
    if (path.empty()) return;
    // onLoaded receives just the sound, so the path is kept here for it to recognise the tapped
    // word by.
    if (firstChar > -1) {
        _currentText = id;
        _currentTextPath = path;
    }
    auto sound = Sound::create();
    startLoad(sound, path);
}

void SoundController::startLoad(const std::shared_ptr<Sound>& sound, const std::string& path) {
    // The listeners are stored on the sound itself; a shared pointer captured in them would make
    // the sound own itself and never be freed.
    std::weak_ptr<Sound> weak = sound;
    sound->addEventListener(runtime::Event::COMPLETE, runtime::Listener::lambda([this, weak](runtime::Event&) {
                                                          if (auto s = weak.lock()) onLoaded(s);
                                                      }).guardedBy(_alive.watch()));
    sound->addEventListener(runtime::IOErrorEvent::IO_ERROR,
                            runtime::Listener::lambda([this, weak](runtime::Event& e) {
                                if (auto s = weak.lock()) onLoadError(s, e);
                            }).guardedBy(_alive.watch()));
    // The callers' own pointers may be gone before the load answers, so this list keeps the sound
    // alive. It is filled before load() so that an answer or an exception finds the entry to
    // remove.
    _loading.push_back(sound);
    try {
        sound->load(path);
    } catch (const std::exception& e) {
        forget(sound);
        AppDebugger::getInstance().error(std::string("cannot load ") + path + ": " + e.what(), ORIGIN);
    }
}

void SoundController::forget(const std::shared_ptr<Sound>& sound) {
    std::erase(_loading, sound);
}

void SoundController::onLoadError(const std::shared_ptr<Sound>& sound, runtime::Event& event) {
    forget(sound);
    std::string text = sound->url();
    if (auto* io = dynamic_cast<runtime::IOErrorEvent*>(&event)) text += ": " + io->text();
    AppDebugger::getInstance().error("sound load failed " + text, ORIGIN);
    // Lets go of a failed loop. A late failure of an earlier background sound does not match and
    // leaves the newer one alone.
    if (sound == _backgroundSound) _backgroundSound.reset();
}

// The order of the tests matters: the background is known by its object, the tapped word by its
// exact path, a narration by its name, and whatever is left is a short effect. The caller's locked
// pointer keeps the sound alive after forget().
void SoundController::onLoaded(const std::shared_ptr<Sound>& sound) {
    forget(sound);
    if (sound == _backgroundSound) {
        _backgroundSoundChannel = sound->play(0, BACKGROUND_LOOPS);
        return;
    }
    const std::string& location = sound->url();
    // The word's own file, not any file whose name merely contains the word's.
    if (!_currentText.empty() && location == _currentTextPath) {
        // A word still sounding is let go, not stopped.
        if (_textSoundChannel) _textSoundChannel->removeEventListener(runtime::Event::SOUND_COMPLETE,
                                                                      runtime::Listener::function(this, TEXT_END_KEY, {}));
        _textSound = sound;
        _textSoundChannel = sound->play();
        if (_textSoundChannel)
            _textSoundChannel->addEventListener(runtime::Event::SOUND_COMPLETE,
                                                runtime::Listener::function(this, TEXT_END_KEY, [this](runtime::Event&) {
                                                    onTextComplete();
                                                }).guardedBy(_alive.watch()));
        return;
    }
    if (NarrationUtils::isNarSound(location)) {
        if (_narrationSoundChannel) return;  // one narration at a time
        auto channel = sound->play();
        // Nothing has been stored yet, so a narration that cannot play leaves the place free for
        // the next one.
        if (!channel) return;
        _narrationSound = sound;
        _narrationSoundChannel = channel;
        _narrationPaused = false;
        postStarted(StoryEvent::NARRATION_STARTED, channel, sound->length());
        watchNarrationEnd();
        keepAwake();
        return;
    }
    // The four short-sound lists run in parallel, one index for each sound. A null channel is
    // stored too, to keep them in step, so readers must test for it.
    _shortAudioChannelList.push_back(sound->play());
    _shortAudioSoundList.push_back(sound);
    _shortAudioPositionList.push_back(0);
    _shortPaused.push_back(false);
}

void SoundController::onTextComplete() {
    // With the word cleared, playSound no longer takes a new tap on it for a repeat.
    _currentText.clear();
    if (_textSoundChannel) _textSoundChannel->removeEventListener(runtime::Event::SOUND_COMPLETE,
                                                                  runtime::Listener::function(this, TEXT_END_KEY, {}));
}

void SoundController::playEndScreenNarration() {
    std::shared_ptr<Sound> sound;
    const runtime::LibrarySound* found = nullptr;
    if (auto* app = runtime::Application::current()) {
        // The libraries are searched in order and the first one holding the sound wins; found is
        // null if none does.
        for (const auto& library : app->service<runtime::ApplicationDomain>().libraries())
            if ((found = library->sound(END_SCREEN_SOUND))) break;
    }
    try {
        // A failed decode leaves sound null and so takes the same early exit as a missing sound.
        if (found && found->bytes) sound = Sound::fromBytes(*found->bytes);
    } catch (const std::exception& e) {
        AppDebugger::getInstance().error(std::string("cannot decode ") + END_SCREEN_SOUND + ": " + e.what(), ORIGIN);
    }
    if (!sound) {
        AppDebugger::getInstance().error(std::string("no library sound named ") + END_SCREEN_SOUND, ORIGIN);
        return;
    }
    auto channel = sound->play();
    if (!channel) return;
    // Held until a stop or reset; no end handling and no keep-awake.
    unwatchNarrationEnd();
    _narrationSoundChannel = channel;
    _narrationPaused = false;
    postStarted(StoryEvent::NARRATION_STARTED_END_SCREEN, channel, sound->length());
}

// The listener sits on the channel, not on the controller, so each new narration channel needs
// this call again.
void SoundController::watchNarrationEnd() {
    if (!_narrationSoundChannel) return;
    _narrationSoundChannel->addEventListener(
        runtime::Event::SOUND_COMPLETE,
        runtime::Listener::function(this, NARRATION_END_KEY, [this](runtime::Event&) { onNarrationComplete(); })
            .guardedBy(_alive.watch()));
}

void SoundController::unwatchNarrationEnd() {
    if (_narrationSoundChannel)
        _narrationSoundChannel->removeEventListener(runtime::Event::SOUND_COMPLETE,
                                                    runtime::Listener::function(this, NARRATION_END_KEY, {}));
}

// The listener comes off while the channel is still held. Clearing the channel then lets onLoaded
// accept the next narration.
void SoundController::onNarrationComplete() {
    unwatchNarrationEnd();
    _currentText.clear();
    _narrationSoundChannel.reset();
    allowSleep();
}

void SoundController::playBackgroundSound(const std::string& id) {
    const std::string path = soundPath(id);
    if (path.empty()) return;
    auto sound = Sound::create();
    // Must be set before the load starts, because onLoaded knows the background by comparing with
    // this pointer.
    _backgroundSound = sound;
    startLoad(sound, path);
}

void SoundController::cancelLoad(const std::shared_ptr<Sound>& sound) {
    // Closes a sound only while its load is in flight; one that has already loaded is left
    // untouched.
    if (!sound || std::find(_loading.begin(), _loading.end(), sound) == _loading.end()) return;
    sound->close();
    forget(sound);
}

void SoundController::cancelLoads() {
    // The list is emptied before any close(), so a handler that reached forget() during the loop
    // could not disturb the iteration.
    auto loading = std::move(_loading);
    _loading.clear();
    for (auto& sound : loading) sound->close();
}

void SoundController::stopBackgroundSound() {
    // A loop still loading would otherwise start after the stop, or play once as a short sound.
    cancelLoad(_backgroundSound);
    stopChannel(_backgroundSoundChannel);
    _backgroundSoundChannel.reset();
    _backgroundSound.reset();
    _backgroundPosition = 0;
    _backgroundPaused = false;
}

void SoundController::stopNarrationSound() {
    // Sleep is allowed again only if a narration was held; otherwise just the saved state is
    // cleared.
    if (_narrationSoundChannel) {
        _narrationSoundChannel->stop();
        unwatchNarrationEnd();
        allowSleep();
    }
    _narrationSound.reset();
    _narrationSoundChannel.reset();
    _narrationPosition = 0;
    _narrationPaused = false;
}

// All four lists are cleared together, since the pause and resume loops use one index for them
// all.
void SoundController::stopShortSounds() {
    for (auto& channel : _shortAudioChannelList) stopChannel(channel);
    _shortAudioChannelList.clear();
    _shortAudioSoundList.clear();
    _shortAudioPositionList.clear();
    _shortPaused.clear();
}

void SoundController::stopAllSounds() {
    // A sound still loading belongs to what is being stopped (the page being
    // left, most often); it must not start on the next one.
    cancelLoads();
    stopBackgroundSound();
    stopNarrationSound();
    stopShortSounds();
    if (_textSoundChannel) {
        _textSoundChannel->removeEventListener(runtime::Event::SOUND_COMPLETE,
                                               runtime::Listener::function(this, TEXT_END_KEY, {}));
        _textSoundChannel->stop();
    }
    _textSoundChannel.reset();
    _textSound.reset();
}

// Index -1 and an empty word are the starting state, so the next tap on any word is taken as new.
void SoundController::reset() {
    _currentText.clear();
    _currentTextPath.clear();
    _currentTextFirstCharIndex = -1;
    stopAllSounds();
}

void SoundController::pauseSounds() {
    if (_narrationSoundChannel) {
        // The position is read before stop(), while the channel is still playing. The stopped
        // channel stays held, so onLoaded starts no other narration during the pause.
        _narrationPosition = wholeMs(_narrationSoundChannel);
        _narrationSoundChannel->stop();
        _narrationPaused = true;
        allowSleep();
    } else if (_backgroundSoundChannel) {
        _backgroundPosition = wholeMs(_backgroundSoundChannel);
        _backgroundSoundChannel->stop();
        _backgroundPaused = true;
    }
    for (std::size_t i = 0; i < _shortAudioChannelList.size(); ++i) {
        const auto& channel = _shortAudioChannelList[i];
        if (!channel) continue;
        _shortAudioPositionList[i] = wholeMs(channel);
        // A sound that had finished stays silent.
        _shortPaused[i] = channel->isPlaying();
        channel->stop();
    }
}

void SoundController::unPauseSounds() {
    if (_narrationPaused && _narrationPosition > 0 && _narrationSound) {
        // play() returns a new channel, so the end listener is taken off the old one first;
        // watchNarrationEnd below puts it on the new one.
        unwatchNarrationEnd();
        _narrationSoundChannel = _narrationSound->play(_narrationPosition);
    }
    _narrationPaused = false;
    if (_backgroundPaused && _backgroundPosition > 0 && _backgroundSound)
        _backgroundSoundChannel = _backgroundSound->play(_backgroundPosition, BACKGROUND_LOOPS);
    _backgroundPaused = false;
    for (std::size_t i = 0; i < _shortAudioChannelList.size(); ++i) {
        // A sound that had finished before the pause has a false flag and stays silent. One paused
        // at 1500 ms starts again from there, and its cleared flag keeps a second resume from
        // starting it twice.
        if (!_shortPaused[i] || !_shortAudioSoundList[i]) continue;
        _shortAudioChannelList[i] = _shortAudioSoundList[i]->play(_shortAudioPositionList[i]);
        _shortPaused[i] = false;
    }
    if (_narrationSoundChannel) {
        watchNarrationEnd();
        StoryEvent event(StoryEvent::NARRATION_CHANNEL);
        // Followers still hold the channel from before the pause, so the new one is sent to them.
        event.refs.set(EventRefs::SELF, _narrationSoundChannel);
        CentralEventDispatcher::getInstance().dispatchEvent(event);
    }
    keepAwake();
}

// Compares whole file names, so "cat" matches "cat.mp3" but not "bobcat.mp3". Background,
// narration and word sounds are not searched.
bool SoundController::isSoundPlaying(const std::string& id) const {
    const std::string wanted = id + ".mp3";
    return std::any_of(_shortAudioSoundList.begin(), _shortAudioSoundList.end(),
                       [&](const std::shared_ptr<Sound>& s) { return s && AssetUtils::fileNameOf(s->url()) == wanted; });
}

// Like allowSleep, this acts in read-and-play mode alone, so in other modes the controller leaves
// the sleep setting as it is.
void SoundController::keepAwake() {
    if (PveConfig::getInstance().storyMode() == StoryMode::READ_AND_PLAY) SystemSleepUtils::getInstance().setKeepAwake();
}

void SoundController::allowSleep() {
    if (PveConfig::getInstance().storyMode() == StoryMode::READ_AND_PLAY) SystemSleepUtils::getInstance().setNormal();
}

}  // namespace story
