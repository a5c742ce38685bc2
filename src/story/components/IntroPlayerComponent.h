#pragma once
#include <cstdint>
#include <memory>

#include "story/components/ComponentBase.h"

namespace runtime {
class Event;
class SoundChannel;
}  // namespace runtime

namespace story {

class AnimationMonitorList;
class AnimationPlayerComponent;
class ComponentAnimationMonitor;
class InteractiveSequencesModel;

// Keeps the pictures of narrated and sounded blocks in step with the clock:
// works out per monitor which frame offset should show (skipping frames
// when the device falls behind), fires the block's sound cues when their
// frames come up and reports the narration position on every step. The
// page's sequence player, stepped right after, moves the clips and ends
// the sequences.
class IntroPlayerComponent : public ComponentBase {
public:
    static constexpr std::int32_t FRAMES_PER_SECOND = 24;
    static constexpr std::int32_t EXTRA_MILS = 500;

    explicit IntroPlayerComponent(ComponentManager* host);
    ~IntroPlayerComponent() override;

    void startFrameDropping(const std::shared_ptr<InteractiveSequencesModel>& block, bool allowPrevious = false);
    void updateFrameNums();
    void stopFrameDropping();
    void setIsPaused(bool paused);
    bool getIsPaused() const { return _isPaused; }
    bool getIsPlaying() const { return _isPlaying; }
    void setIsPlaying(bool playing = true) { _isPlaying = playing; }
    // Whether the first live monitor that has a block is the narration's.
    bool getIsPlayingNarration() const;
    void destroy() override;

    // The block's length in milliseconds for a number of frames.
    static std::int32_t lengthMils(std::int32_t frames) { return frames * 1000 / FRAMES_PER_SECOND + EXTRA_MILS; }

private:
    AnimationPlayerComponent* player() const;
    std::int32_t now() const;
    std::int32_t checkSounds(std::int32_t offset, std::int32_t previous, const ComponentAnimationMonitor& monitor);
    void playSound(const std::string& id);
    void shiftStartTimes();
    void listen(bool on);
    void onNarrationStarted(runtime::Event& event);
    void onNarrationChannel(runtime::Event& event);

    std::shared_ptr<runtime::SoundChannel> _narrationChannel;
    bool _isPlaying = false;
    bool _isPaused = false;
    std::int32_t _pauseTime = 0;
    bool _listening = false;
};

}  // namespace story
