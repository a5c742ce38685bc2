/*
 * Drives timed playback from the clock instead of counting ticks. startFrameDropping() gives a
 * block's monitors one shared frame count, length and start time, and updateFrameNums() turns the
 * time elapsed since then into a frame offset for each. checkSounds() may hold that offset back so
 * that a skipped sound cue is still played. Pauses and the wait for a narration to start are made
 * up for by moving the start times, with _pauseTime marking where the clock stopped.
 */
#include "story/components/IntroPlayerComponent.h"

#include <cmath>

#include "runtime/core/Application.h"
#include "runtime/sound/SoundChannel.h"
#include "story/components/AnimationPlayerComponent.h"
#include "story/components/ComponentManager.h"
#include "story/events/CentralEventDispatcher.h"
#include "story/events/StoryEvent.h"
#include "story/model/InteractiveSequencesModel.h"
#include "story/utils/NarrationUtils.h"
#include "story/view/PageHost.h"
#include "story/view/PageView.h"

namespace story {

using Json = nlohmann::ordered_json;

IntroPlayerComponent::IntroPlayerComponent(ComponentManager* host) : ComponentBase(host) {}

IntroPlayerComponent::~IntroPlayerComponent() { destroy(); }

AnimationPlayerComponent* IntroPlayerComponent::player() const {
    auto* host = getComponentManager();
    return host ? host->getAnimationPlayer() : nullptr;
}

// Returns 0 when no application is running; callers otherwise use the value for differences
// between two readings.
std::int32_t IntroPlayerComponent::now() const {
    auto* app = runtime::Application::current();
    return app ? static_cast<std::int32_t>(app->clock().nowMs()) : 0;
}

void IntroPlayerComponent::startFrameDropping(const std::shared_ptr<InteractiveSequencesModel>& block, bool allowPrevious) {
    auto* animationPlayer = player();
    if (!block || !animationPlayer) return;
    _isPlaying = true;
    _pauseTime = 0;
    auto& list = animationPlayer->getAnimationMonitorList();
    // Must come before the new monitors are added, or they would be stopped along with the old
    // ones.
    if (!allowPrevious) list.killAnimationMonitors(AnimationMonitorList::Stop::AtEnd);

    // The first sequence is the master and sets the length for the whole block. Both end frames
    // count, so 10 to 57 makes 48 frames; an empty block leaves 0.
    std::int32_t frames = 0;
    if (!block->sequences().empty()) {
        const auto& master = *block->sequences().front();
        frames = ComponentAnimationMonitor::frameNumber(master.sequenceEnd) -
                 ComponentAnimationMonitor::frameNumber(master.sequenceStart) + 1;
    }
    // 48 frames give 48 * 1000 / 24 + 500 = 2500 ms.
    const std::int32_t mils = lengthMils(frames);
    const std::int32_t start = now();
    PageView* page = getComponentManager()->getPageView();
    auto container = page ? page->getAssetsContainer() : nullptr;
    for (const auto& sequence : block->sequences()) {
        auto clip = container ? std::dynamic_pointer_cast<runtime::MovieClip>(container->getChildByName(sequence->target))
                              : nullptr;
        // A sequence whose target isn't a movie clip on the page is skipped, and the others still
        // play.
        if (!clip) continue;
        if (list.isPlaying(sequence->target) && sequence->interruptSelf) list.killSequence(sequence->target);
        auto monitor = std::make_shared<ComponentAnimationMonitor>(sequence->sequenceEnd, sequence->sequenceStart, clip, block,
                                                                   true, sequence->autoAdvance);
        list.addMonitor(sequence->target, monitor, true);
        // Each monitor gets the master's values, not those of its own sequence, which keeps the
        // clips in step.
        monitor->setupFrameDropping(frames, mils, start);
        ComponentAnimationMonitor::goToFrame(*clip, sequence->sequenceStart, true);
    }
    listen(true);
    checkInteractionUniqueID(*block);
}

void IntroPlayerComponent::updateFrameNums() {
    auto* animationPlayer = player();
    if (!animationPlayer || !_isPlaying) return;
    auto slots = animationPlayer->getAnimationMonitorList().getAnimationMonitors();
    if (slots->empty()) return;
    if (_narrationChannel) {
        const double position = _narrationChannel->position();
        CentralEventDispatcher::getInstance().dispatch<StoryEvent>(StoryEvent::NARRATION_UPDATE,
                                                                   Json(static_cast<std::int64_t>(std::trunc(position))));
    }
    std::int32_t lastOffset = 0;
    for (const auto& monitor : *slots) {
        if (!monitor || !monitor->isLive() || !monitor->isFrameDropping()) continue;
        const std::int32_t frames = monitor->sequenceLengthFrames();
        const std::int32_t mils = monitor->sequenceLengthMils();
        const std::int32_t elapsed = now() - monitor->startTime();
        // After 1000 of 2500 ms, 48 frames give 1000 * 48 / 2500 = 19. The product is taken in 64
        // bits because long blocks could overflow 32, and a length of 0 is kept out of the
        // division.
        std::int32_t offset = mils > 0 ? static_cast<std::int32_t>(static_cast<std::int64_t>(elapsed) * frames / mils) : 0;
        // A paused monitor repeats its last offset, so the picture stands still while the clock
        // runs on.
        if (_isPaused) {
            offset = monitor->previousFrameNum();
        } else if (offset == frames || elapsed > mils) {
            // -1 marks a run that is over. At exactly 2500 ms the offset equals 48; a late step at
            // 2600 ms gives 49 and is caught by the elapsed time instead.
            offset = -1;
        } else {
            // Cues are looked at only when the frame changes, so one doesn't sound again on each
            // step spent on its frame. The value stored is the one checkSounds() returns, so the
            // next step searches on from the cue it went back to.
            if (offset != monitor->previousFrameNum()) offset = checkSounds(offset, monitor->previousFrameNum(), *monitor);
            monitor->setPreviousFrameNum(offset);
        }
        monitor->setCurFrame(offset);
        lastOffset = offset;
    }
    // lastOffset is still 0 if the loop met no live frame-dropping monitor. If the last one met
    // has just returned -1, play goes on until a later step. Letting go of the channel allows
    // onNarrationStarted() to accept the next narration.
    if (!slots->back() && lastOffset == 0) {
        _isPlaying = false;
        _narrationChannel.reset();
    }
}

// Only the monitor on the master's clip fires cues; the others get their offset back unchanged, so
// a block with several clips doesn't sound a cue once per clip.
std::int32_t IntroPlayerComponent::checkSounds(std::int32_t offset, std::int32_t previous, const ComponentAnimationMonitor& monitor) {
    const auto& block = monitor.interactiveSequencesModel();
    auto clip = monitor.monitorTarget();
    if (!block || !clip || block->sequences().empty() || block->sequences().front()->target != clip->name()) return offset;
    const std::int32_t masterStart = ComponentAnimationMonitor::frameNumber(block->sequences().front()->sequenceStart);
    const std::int32_t absolute = offset + masterStart;
    // The list is copied: a cue's sound may reach code that changes the block.
    const auto cues = block->sounds().sounds();
    // With a master start of 10, a previous offset of 4 and a new one of 8, a cue at frame 16 lies
    // at offset 6: it was skipped, so it plays and 6 is returned. Next time 6 is no longer greater
    // than previous, so it isn't repeated. A cue exactly on the frame doesn't end the loop, so
    // others on that frame can play too.
    for (const auto& cue : cues) {
        if (!cue) continue;
        const std::int32_t k = ComponentAnimationMonitor::frameNumber(cue->start);
        if (k == absolute) {
            playSound(cue->id);
        } else if (k - masterStart > previous && k < absolute) {
            // Its frame was skipped since the last step: play it late and
            // pull the picture back to it for this step.
            playSound(cue->id);
            return k - masterStart;
        }
    }
    return offset;
}

void IntroPlayerComponent::playSound(const std::string& id) {
    // While a narration channel is held, a second narration sound is not started over it.
    if (NarrationUtils::isNarSound(id) && _narrationChannel) return;
    if (PageView* page = getComponentManager()->getPageView()) page->host().playSound(id);
    // Marks when the sound was asked for, so onNarrationStarted() can take the wait until it
    // starts out of the elapsed time.
    _pauseTime = now();
}

// Moves each live monitor's start so that its elapsed time is again what it was at _pauseTime.
// Started at 1000 and marked at 1400, a resume at 1650 sets the start to 1650 - 400 = 1250. A mark
// of 0 means there is nothing to make up for.
void IntroPlayerComponent::shiftStartTimes() {
    auto* animationPlayer = player();
    if (!animationPlayer || _pauseTime <= 0) return;
    auto slots = animationPlayer->getAnimationMonitorList().getAnimationMonitors();
    if (slots->empty()) return;
    const std::int32_t t = now();
    for (const auto& monitor : *slots)
        if (monitor && monitor->isLive()) monitor->setStartTime(t - (_pauseTime - monitor->startTime()));
}

void IntroPlayerComponent::setIsPaused(bool paused) {
    if (paused) {
        _isPaused = true;
        _pauseTime = now();
        return;
    }
    _isPaused = false;
    shiftStartTimes();
}

// Does nothing unless playing; otherwise it stops the monitors and gives up both the channel and
// the listeners.
void IntroPlayerComponent::stopFrameDropping() {
    if (!_isPlaying) return;
    if (auto* animationPlayer = player()) animationPlayer->killAnimationMonitors(AnimationMonitorList::Stop::AtEnd);
    _isPlaying = false;
    _narrationChannel.reset();
    listen(false);
}

bool IntroPlayerComponent::getIsPlayingNarration() const {
    auto* animationPlayer = player();
    if (!animationPlayer) return false;
    for (const auto& monitor : *animationPlayer->getAnimationMonitorList().getAnimationMonitors()) {
        if (!monitor || !monitor->isLive() || !monitor->interactiveSequencesModel()) continue;
        return _isPlaying && monitor->interactiveSequencesModel()->isNarration();
    }
    return false;
}

void IntroPlayerComponent::listen(bool on) {
    if (on == _listening) return;
    _listening = on;
    auto& bus = CentralEventDispatcher::getInstance();
    auto started = runtime::Listener::member(this, &IntroPlayerComponent::onNarrationStarted);
    auto channel = runtime::Listener::member(this, &IntroPlayerComponent::onNarrationChannel);
    if (on) {
        bus.addEventListener(StoryEvent::NARRATION_STARTED, started);
        bus.addEventListener(StoryEvent::NARRATION_CHANNEL, channel);
    } else {
        bus.removeEventListener(StoryEvent::NARRATION_STARTED, started);
        bus.removeEventListener(StoryEvent::NARRATION_CHANNEL, channel);
    }
}

// Ignored while a channel is held, so a second start can't shift the times again. Otherwise the
// clock resumes from the mark set by playSound() or setIsPaused().
void IntroPlayerComponent::onNarrationStarted(runtime::Event& event) {
    if (_narrationChannel) return;
    auto* e = event.as<StoryEvent>();
    _isPaused = false;
    shiftStartTimes();
    if (e) _narrationChannel = e->refs.get<runtime::SoundChannel>("soundChannel");
}

// Unlike onNarrationStarted(), this replaces a channel already held and leaves the timing alone.
void IntroPlayerComponent::onNarrationChannel(runtime::Event& event) {
    if (auto* e = event.as<StoryEvent>()) _narrationChannel = e->refs.get<runtime::SoundChannel>(EventRefs::SELF);
}

// Also called by the destructor, so it has to stand being run twice.
void IntroPlayerComponent::destroy() {
    _narrationChannel.reset();
    listen(false);
}

}  // namespace story
