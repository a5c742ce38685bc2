/*
 * Keeps what is needed to follow one clip through one sequence and turns frame references into
 * moves of that clip. The clip is held weakly, so a monitor does not keep it alive and goes dead
 * when the clip does. goToFrame is the shared way to move a clip: it picks number or label and
 * turns a failed move into a logged false.
 */
#include "story/components/ComponentAnimationMonitor.h"

#include <charconv>
#include <stdexcept>

#include "story/model/InteractiveSequencesModel.h"
#include "story/utils/AppDebugger.h"

namespace story {

// _currentFrame copies the member _startFrame, not the parameter, which has been moved from by
// then; this relies on _startFrame being declared first.
ComponentAnimationMonitor::ComponentAnimationMonitor(std::string lastFrame, std::string startFrame,
                                                     const std::shared_ptr<runtime::MovieClip>& target,
                                                     std::shared_ptr<InteractiveSequencesModel> block, bool storyAudio,
                                                     std::string autoAdvance)
    : _lastFrame(std::move(lastFrame)),
      _startFrame(std::move(startFrame)),
      _currentFrame(_startFrame),
      _autoAdvance(std::move(autoAdvance)),
      _storyAudio(storyAudio),
      _monitorTarget(target),
      _block(std::move(block)) {
    const auto colon = _lastFrame.find(':');
    // For "loop:idle:2" the colons are at 4 and 9, so the loop frame is "idle". Without a colon,
    // "loop" is an ordinary label, and _loopFrame stays empty.
    if (colon != std::string::npos && _lastFrame.compare(0, colon, "loop") == 0) {
        const auto next = _lastFrame.find(':', colon + 1);
        _loopFrame = _lastFrame.substr(colon + 1, next == std::string::npos ? std::string::npos : next - colon - 1);
    }
}

void ComponentAnimationMonitor::jumpToEnd() const {
    if (auto clip = monitorTarget()) goToFrame(*clip, _lastFrame, true);
}

void ComponentAnimationMonitor::release() {
    // Dropping the weak pointer is what makes isLive() false, even while the clip itself still
    // exists.
    _monitorTarget.reset();
    _block.reset();
}

bool ComponentAnimationMonitor::isFrameNumber(const std::string& reference) {
    std::int32_t value = 0;
    const char* end = reference.data() + reference.size();
    auto res = std::from_chars(reference.data(), end, value);
    // The whole text must be consumed: "12" and "-1" are numbers, while "12a", an empty text and a
    // value too large for 32 bits are treated as labels.
    return !reference.empty() && res.ec == std::errc() && res.ptr == end;
}

std::int32_t ComponentAnimationMonitor::frameNumber(const std::string& reference) {
    if (!isFrameNumber(reference)) return 0;
    std::int32_t value = 0;
    std::from_chars(reference.data(), reference.data() + reference.size(), value);
    return value;
}

bool ComponentAnimationMonitor::goToFrame(runtime::MovieClip& clip, const std::string& reference, bool stop) {
    try {
        if (isFrameNumber(reference)) {
            const std::int32_t frame = frameNumber(reference);
            // -1 marks a label the preprocessor did not find: there is no such frame.
            if (frame < 1) {
                if (stop) clip.stop();
                return false;
            }
            stop ? clip.gotoAndStop(frame) : clip.gotoAndPlay(frame);
        } else {
            stop ? clip.gotoAndStop(reference) : clip.gotoAndPlay(reference);
        }
        return true;
    } catch (const std::exception& e) {
        // A caller that asked for a stop gets one even when the move failed, so the clip does not
        // run on unattended.
        if (stop) clip.stop();
        AppDebugger::getInstance().error("cannot go to frame \"" + reference + "\" of " + clip.name() + ": " + e.what(),
                                         "[ ComponentAnimationMonitor ] goToFrame");
        return false;
    }
}

}  // namespace story
