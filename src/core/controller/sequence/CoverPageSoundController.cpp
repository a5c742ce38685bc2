/*
 * Plays the title page's audio as a chain: setModel picks the files, playTitleSound loads the
 * title, its load event starts playback, and the end of playback schedules the prompt.
 * _titlePlaying spans the chain from the title's first sound to the prompt's end and keeps a
 * second title from starting over it. Handlers act only if the generation is still current and
 * their sound or channel is still the one held, so replaced or stopped audio cannot move the chain
 * on.
 */
#include "core/controller/sequence/CoverPageSoundController.h"

#include "core/models/data/Story.h"
#include "runtime/core/Application.h"
#include "runtime/core/Attachments.h"
#include "runtime/core/Log.h"
#include "runtime/events/Event.h"
#include "runtime/events/Listener.h"
#include "runtime/net/IOErrorEvent.h"
#include "runtime/sound/Sound.h"
#include "runtime/sound/SoundChannel.h"
#include "runtime/tween/TweenEngine.h"
#include "story/events/CentralEventDispatcher.h"
#include "story/events/PlaybackEngineApplicationEvent.h"
#include "story/model/PveConfig.h"
#include "story/utils/AppDebugger.h"
#include "story/utils/AssetUtils.h"
#include "story/utils/AudioPlayer.h"

namespace core {

using runtime::Listener;

std::unique_ptr<CoverPageSoundController> CoverPageSoundController::_instance;

namespace {
// Null when no application is running, so callers must test it; delayed calls are then neither
// made nor killed.
runtime::TweenEngine* tweens() {
    return runtime::Application::current() ? &runtime::TweenEngine::current() : nullptr;
}
constexpr const char* TITLE_KEY = "CoverPageSoundController.title";
constexpr const char* PROMPT_KEY = "CoverPageSoundController.prompt";
}  // namespace

CoverPageSoundController& CoverPageSoundController::getInstance() {
    if (!_instance) {
        _instance = std::make_unique<CoverPageSoundController>(SingletonKey<CoverPageSoundController>{});
        // Kept for the process by the app; a test's root lets it go.
        runtime::Attachments::attach(_instance.get(), "CoverPageSoundController", destroySingleton,
                                     runtime::Attachments::Ends::withItsOwner);
    }
    return *_instance;
}

void CoverPageSoundController::destroySingleton() {
    if (!_instance) return;
    runtime::Attachments::detach(_instance.get());
    _instance->destroy();
    _instance.reset();
}

CoverPageSoundController::~CoverPageSoundController() {
    // The delayed prompt call captures a raw this and must not outlive the object.
    if (auto* engine = tweens()) engine->killDelayedCallsTo(this);
}

// Tests run from the widest set of modes to single ones, because a single test such as r would
// also match the larger sets. A story with "0" and "2" fails the first two tests and gets
// ChooseModeReadToMeOrReadItMyselfSound. Where a row has no song wording, songs share the sound of
// other stories.
std::string CoverPageSoundController::promptFor(const Story& story, const std::string& engineStoryType) {
    const bool r = story.hasStoryMode("0"), p = story.hasStoryMode("1"), m = story.hasStoryMode("2");
    const bool song = story.isSong();
    if (r && p && m) return "ChooseModeAllSound";
    if (r && p) return song ? "ChooseModeSingToMeOrSingAndPlaySound" : "ChooseModeReadToMeOrReadAndPlaySound";
    if (r && m) return "ChooseModeReadToMeOrReadItMyselfSound";
    if (p && m) return "ChooseModeReadAndPlayOrReadItMyselfSound";
    if (r) return engineStoryType == "video-song" ? "ChooseModeSingWithMeSound" : "ChooseModeReadToMeSound";
    if (p) return song ? "ChooseModeSingAndPlaySound" : "ChooseModeReadAndPlaySound";
    if (m) return "ChooseModeReadItMyselfSound";
    return "";
}

// Any mode other than "0" or "1" gets the read-it-myself sound, for songs too.
std::string CoverPageSoundController::buttonSoundFor(const std::string& mode, bool song) {
    if (mode == "0") return song ? "ButtonSingWithMeSound" : "ButtonReadToMeSound";
    if (mode == "1") return song ? "ButtonSingAndPlaySound" : "ButtonReadAndPlaySound";
    return "ButtonReadItMyselfSound";
}

// Works out the prompt and the title path up front; no sound is loaded until playTitleSound. A
// null story leaves both empty.
void CoverPageSoundController::setModel(std::shared_ptr<Story> story, std::string assetsLocation) {
    _model = std::move(story);
    _assetsLocation = std::move(assetsLocation);
    _prompt = _model ? promptFor(*_model, story::PveConfig::getInstance().storyType()) : "";
    // The first title played for a new story is followed by the prompt even if playTitleSound is
    // called without its flag.
    _firstPass = true;
    _titleAudioLocation.clear();
    // A story without title audio has nothing to load: the folder itself is no sound.
    if (_model && !_model->coverTitleAudioFileName().empty())
        _titleAudioLocation = _assetsLocation + "/" + _model->coverTitleAudioFileName();
}

void CoverPageSoundController::playTitleSound(bool firstPass) {
    // The flag is set only once playback starts, so a call during loading gets past this test,
    // drops that load and begins a new one.
    if (_titlePlaying) return;
    // A false argument does not clear a first pass that is still due; only the end of a title or
    // destroy does.
    if (firstPass) _firstPass = true;
    dropTitleLoad();
    if (_titleAudioLocation.empty() || !runtime::Application::current()) return;
    // A new load each time: the file may have been written since the last one.
    auto sound = runtime::Sound::create();
    _titleSound = sound;
    auto alive = _generation.watch();
    // The handler is stored on the sound itself, so a strong pointer here would keep the sound
    // alive through its own listener.
    std::weak_ptr<runtime::Sound> weak = sound;
    sound->addEventListener(runtime::Event::COMPLETE, Listener::function(this, TITLE_KEY, [this, alive, weak](runtime::Event&) {
        auto s = weak.lock();
        // The test of s matters: an expired sound and an empty _titleSound are both null and would
        // compare equal.
        if (!alive.expired() && s && s == _titleSound) onTitleLoaded(s);
    }));
    sound->addEventListener(runtime::IOErrorEvent::IO_ERROR, Listener::function(this, TITLE_KEY, [this, alive, weak](runtime::Event&) {
        // No title audio means no prompt either; the buttons still work.
        if (alive.expired() || weak.lock() != _titleSound) return;
        story::AppDebugger::getInstance().error("no title audio at " + _titleAudioLocation, ORIGIN);
        _titleSound.reset();
    }));
    try {
        sound->load(_titleAudioLocation);
    } catch (const std::exception& e) {
        // A load that throws ends like one that reports an error: logged, with no title and no
        // prompt.
        story::AppDebugger::getInstance().error(std::string("title audio: ") + e.what(), ORIGIN);
        _titleSound.reset();
    }
}

void CoverPageSoundController::onTitleLoaded(const std::shared_ptr<runtime::Sound>& sound) {
    auto& player = story::AudioPlayer::getInstance();
    player.playSound(sound, _titleAudioLocation);
    // The channel is found under the same key the sound was played with. Without one no end would
    // be reported, so _titlePlaying stays false and a later call can try again.
    _titleChannel = player.getChannel(_titleAudioLocation);
    if (!_titleChannel) return;
    _titlePlaying = true;
    runtime::logLine(std::string(ORIGIN) + " title audio playing: " + std::string(story::AssetUtils::fileNameOf(_titleAudioLocation)));
    auto alive = _generation.watch();
    std::weak_ptr<runtime::SoundChannel> channel = _titleChannel;
    _titleChannel->addEventListener(runtime::Event::SOUND_COMPLETE,
                                    Listener::function(this, TITLE_KEY, [this, alive, channel](runtime::Event&) {
                                        // A stopped title has had its channel reset, so a late
                                        // completion event no longer matches and schedules no
                                        // prompt.
                                        if (!alive.expired() && channel.lock() == _titleChannel) onTitleComplete();
                                    }));
}

void CoverPageSoundController::onTitleComplete() {
    _titleChannel.reset();
    _titleSound.reset();
    // The prompt follows one title per first pass; a replay ends here and frees the flag at once.
    if (_firstPass) {
        _firstPass = false;
        // Title playing stays set until the prompt ends or is stopped.
        if (auto* engine = tweens()) engine->delayedCall(PROMPT_DELAY, [this] { playPrompt(); }, this);
    } else {
        _titlePlaying = false;
    }
}

void CoverPageSoundController::playPrompt() {
    // Each early exit below clears _titlePlaying, which was kept set through the pause; left set,
    // it would block every later title until something stopped it.
    if (_prompt.empty()) {
        _titlePlaying = false;
        return;
    }
    auto& player = story::AudioPlayer::getInstance();
    if (!player.playInternalSound(_prompt)) {
        _titlePlaying = false;
        return;
    }
    _promptChannel = player.getChannel(_prompt);
    // Announced once the library sound has been accepted, even if no channel can be found for it.
    story::PlaybackEngineApplicationEvent started(story::PlaybackEngineApplicationEvent::TITLE_SCREEN_MODE_AUDIO_START);
    story::CentralEventDispatcher::getInstance().dispatchEvent(started);
    // With no channel there is no completion event to wait for, so the chain ends here.
    if (!_promptChannel) {
        _titlePlaying = false;
        return;
    }
    auto alive = _generation.watch();
    std::weak_ptr<runtime::SoundChannel> channel = _promptChannel;
    _promptChannel->addEventListener(runtime::Event::SOUND_COMPLETE,
                                     Listener::function(this, PROMPT_KEY, [this, alive, channel](runtime::Event&) {
                                         if (!alive.expired() && channel.lock() == _promptChannel) onPromptComplete();
                                     }));
}

void CoverPageSoundController::onPromptComplete() {
    _promptChannel.reset();
    _titlePlaying = false;
}

// Silences the title, a waiting prompt and a playing prompt first, so the mode's name is not
// spoken over them.
void CoverPageSoundController::playButtonSound(const std::string& mode) {
    stopTitleSound();
    stopModesSound();
    story::AudioPlayer::getInstance().playInternalSound(buttonSoundFor(mode, _model && _model->isSong()));
}

void CoverPageSoundController::stopAllSounds() {
    stopModesSound();
    stopTitleSound();
}

void CoverPageSoundController::cancelPendingPrompt() {
    if (auto* engine = tweens()) engine->killDelayedCallsTo(this);
}

// Stops the prompt whether it is still waiting out its pause or already sounding.
void CoverPageSoundController::stopModesSound() {
    cancelPendingPrompt();
    if (_promptChannel) {
        _promptChannel->stop();
        _promptChannel.reset();
        // The prompt is the last link of the chain, so stopping it frees the title to play again.
        _titlePlaying = false;
    }
}

void CoverPageSoundController::stopTitleSound() {
    // Comes before the early return so that a waiting prompt is cancelled in either case.
    cancelPendingPrompt();
    if (!_titlePlaying) return;
    _titlePlaying = false;
    if (_titleChannel) _titleChannel->stop();
    _titleChannel.reset();
}

// Closes a load only while it is under way. Letting go of the sound then makes its remaining
// handlers fail their comparison with _titleSound.
void CoverPageSoundController::dropTitleLoad() {
    if (_titleSound && _titleSound->isLoading()) _titleSound->close();
    _titleSound.reset();
}

// Returns the controller to silence without a story. The instance itself remains, and setModel can
// give it a new one.
void CoverPageSoundController::destroy() {
    _model.reset();
    _prompt.clear();
    _firstPass = false;
    _titlePlaying = false;
    cancelPendingPrompt();
    dropTitleLoad();
    if (_titleChannel) _titleChannel->stop();
    if (_promptChannel) _promptChannel->stop();
    _titleChannel.reset();
    _promptChannel.reset();
    // Loads and handlers still in flight find a new generation and stay silent.
    _generation.renew();
}

}  // namespace core
