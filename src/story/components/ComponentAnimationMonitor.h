#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "runtime/display/MovieClip.h"

namespace story {

class InteractiveSequencesModel;

// Watches one clip while it plays one sequence of a block, from its start
// frame reference to its end frame reference. A reference that is a number
// names a frame counted from 1; any other text names a frame label. An end
// of the form "loop:LABEL" never ends: reaching it sends the clip to LABEL.
class ComponentAnimationMonitor {
public:
    ComponentAnimationMonitor(std::string lastFrame, std::string startFrame, const std::shared_ptr<runtime::MovieClip>& target,
                              std::shared_ptr<InteractiveSequencesModel> block, bool storyAudio = true,
                              std::string autoAdvance = "");

    const std::string& lastFrame() const { return _lastFrame; }
    const std::string& startFrame() const { return _startFrame; }
    const std::string& currentFrame() const { return _currentFrame; }
    // Assigned in place: a frame reference set on every frame reuses the text's room.
    void setCurrentFrame(std::string_view frame) { _currentFrame.assign(frame); }
    std::int32_t previousFrameNum() const { return _previousFrameNum; }
    void setPreviousFrameNum(std::int32_t n) { _previousFrameNum = n; }
    // The offset from the start frame that should show; -1 for none.
    std::int32_t curFrame() const { return _curFrame; }
    void setCurFrame(std::int32_t n) { _curFrame = n; }

    // Time-driven play: every monitor of a block shares the block's length
    // in frames and milliseconds and its clock start.
    void setupFrameDropping(std::int32_t frames, std::int32_t mils, std::int32_t startTime) {
        _sequenceLengthFrames = frames;
        _sequenceLengthMils = mils;
        _startTime = startTime;
        _isFrameDropping = true;
    }
    bool isFrameDropping() const { return _isFrameDropping; }
    std::int32_t sequenceLengthFrames() const { return _sequenceLengthFrames; }
    std::int32_t sequenceLengthMils() const { return _sequenceLengthMils; }
    std::int32_t startTime() const { return _startTime; }
    void setStartTime(std::int32_t t) { _startTime = t; }
    const std::string& loopFrame() const { return _loopFrame; }
    const std::string& autoAdvance() const { return _autoAdvance; }
    bool storyAudio() const { return _storyAudio; }
    // The watched clip; nullptr once it is gone or the monitor is released.
    std::shared_ptr<runtime::MovieClip> monitorTarget() const { return _monitorTarget.lock(); }
    const std::shared_ptr<InteractiveSequencesModel>& interactiveSequencesModel() const { return _block; }

    // Live: not released and its clip still exists.
    bool isLive() const { return !_monitorTarget.expired(); }
    // Sends the clip to the end frame and stops it there.
    void jumpToEnd() const;
    // Drops the clip and the block.
    void release();

    // Sends a clip to a frame reference and stops it (stop) or plays it on.
    // A label the clip lacks is logged at level Error; false then.
    static bool goToFrame(runtime::MovieClip& clip, const std::string& reference, bool stop);
    // The whole number a reference text holds; 0 for any other text.
    static std::int32_t frameNumber(const std::string& reference);
    static bool isFrameNumber(const std::string& reference);

private:
    std::string _lastFrame;
    std::string _startFrame;
    std::string _currentFrame;
    std::int32_t _previousFrameNum = -1;
    std::int32_t _curFrame = -1;
    std::int32_t _sequenceLengthFrames = 0;
    std::int32_t _sequenceLengthMils = 0;
    std::int32_t _startTime = 0;
    bool _isFrameDropping = false;
    std::string _loopFrame;
    std::string _autoAdvance;
    bool _storyAudio = true;
    std::weak_ptr<runtime::MovieClip> _monitorTarget;
    std::shared_ptr<InteractiveSequencesModel> _block;
};

}  // namespace story
