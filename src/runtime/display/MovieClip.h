#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "runtime/display/Sprite.h"
#include "runtime/display/Timeline.h"
#include "runtime/display/TimelineSound.h"

namespace runtime {

class TimelineDriver;

// A sprite with a timeline: numbered frames (from 1) with labels, frame
// scripts, and children that the timeline places and removes frame by frame.
// A playing clip on a stage moves one frame per tick of the loop's Timeline
// phase and loops from its last frame to its first; a stopped clip, or one
// off the stage, costs nothing per frame.
//
// Frame scripts run when the playhead enters their frame: on a tick in the
// Timeline phase, after every playing clip has moved; on a goto at once,
// before the goto returns. A frame's script is either the one code added or,
// failing that, the frame's actions from the timeline data.
class MovieClip : public Sprite {
public:
    using FrameScript = std::function<void()>;

    // A clip made while a library builds a symbol (see PendingTimeline) takes
    // that symbol's timeline, so a subclass finds its frame-1 children in its
    // own constructor; otherwise it has one empty frame.
    MovieClip();
    explicit MovieClip(TimelinePtr timeline);
    ~MovieClip() override;
    static std::shared_ptr<MovieClip> create(TimelinePtr timeline = nullptr) {
        return std::make_shared<MovieClip>(std::move(timeline));
    }

    const TimelinePtr& timeline() const { return _timeline; }

    int currentFrame() const { return _currentFrame; }
    int totalFrames() const { return _timeline ? _timeline->totalFrames : 1; }
    int framesLoaded() const { return totalFrames(); }
    bool isPlaying() const { return _playing; }
    // The label of the current frame, or else of the nearest frame before it;
    // empty when there is none.
    std::string currentLabel() const;
    // The label on exactly the current frame; empty when it has none. The
    // text lives in the timeline: it stays valid while the clip keeps it.
    const std::string& currentFrameLabel() const;
    // Every label in frame order.
    const std::vector<FrameLabel>& currentLabels() const;
    // Frame of a label (a name used twice gives its later frame), 0 when absent.
    int frameOfLabel(const std::string& label) const;

    void play();
    void stop();
    // Frame numbers outside 1..totalFrames are clamped. A label the clip
    // lacks throws std::invalid_argument. Going to the frame the clip already
    // shows changes only whether it plays.
    void gotoAndPlay(int frame);
    void gotoAndPlay(const std::string& label);
    void gotoAndStop(int frame);
    void gotoAndStop(const std::string& label);
    // One frame on or back, then stop; at the end of the timeline just stop.
    void nextFrame();
    void prevFrame();

    // Sets the script of a frame (1-based), replacing the frame's script or
    // actions; an empty function removes it again, which brings the frame's
    // own actions back. A frame outside the timeline throws
    // std::invalid_argument.
    void addFrameScript(int frame, FrameScript script);
    void removeFrameScript(int frame) { addFrameScript(frame, nullptr); }
    bool hasFrameScript(int frame) const;

    // Volume and pan of the sounds this clip's timeline starts; a clip's
    // sounds play at its volume times the volumes of the clips above it.
    const SoundTransform& soundTransform() const { return _soundTransform; }
    void setSoundTransform(const SoundTransform& t);
    // This clip's volume times the volumes of the clips above it.
    double effectiveSoundVolume() const;
    // Timeline sounds of this clip still playing.
    std::size_t playingSoundCount() const;

    // Stops this clip and every clip below it, with their timeline sounds,
    // and tells the stop-all hooks (the tween engine ends the tweens and
    // delayed calls of everything in the subtree).
    void stopAll();
    // The same for any subtree: every clip in it stops.
    static void stopAllIn(DisplayObject& root);
    using StopAllHook = std::function<void(DisplayObject& root)>;
    static std::uint64_t addStopAllHook(StopAllHook hook);
    static void removeStopAllHook(std::uint64_t id);

    // While alive, the next MovieClip constructed on this thread by the
    // default constructor takes `timeline`.
    class PendingTimeline {
    public:
        explicit PendingTimeline(TimelinePtr timeline);
        ~PendingTimeline();
        PendingTimeline(const PendingTimeline&) = delete;
        PendingTimeline& operator=(const PendingTimeline&) = delete;
        // Whether a clip took it.
        bool taken() const;

    private:
        TimelinePtr _previous;
        bool _previousSet;
    };

protected:
    void setStageRecursive(Stage* s) override;

private:
    friend class TimelineDriver;
    struct TimelineChild {
        std::weak_ptr<DisplayObject> object;
        int key = -1;         // keyframe last applied
        bool active = false;  // the placement is on the current frame
    };

    void initTimeline();
    void gotoFrame(int frame, bool play);
    void changeFrame(int frame);
    void constructFrame(int from, int to);
    void addPlacement(int index, int frame);
    void removePlacement(int index);
    void applyPlacement(int index, int frame, bool force);
    bool hasScriptOn(int frame) const;
    // The playhead entered the current frame by a goto: run its script now.
    void runEnteredFrame();
    void runFrameScript(int frame);
    void runAction(const FrameAction& a);
    void playTimelineSound(const std::string& sound);
    void stopTimelineSounds();
    void updateSoundVolumes();

    // Timeline phase, from the driver.
    void tickAdvance(std::uint64_t appFrame);
    void tickScripts();
    TimelineDriver* stageDriver() const;
    void updateRegistration();
    void unregister();

    TimelinePtr _timeline;
    int _currentFrame = 1;
    bool _playing = true;
    std::vector<TimelineChild> _children;  // by placement index
    std::vector<FrameScript> _scripts;     // by frame, made on the first addFrameScript
    // The current frame's script has not run yet (entered by a tick or at
    // construction); it runs in the driver's script pass.
    bool _scriptPending = false;
    // No tick advance in this frame of the loop (the clip was just made or
    // sent to a frame, and that frame has to be shown once).
    std::uint64_t _holdFrame = UINT64_MAX;
    bool _runningScripts = false;
    bool _constructing = false;
    int _deferredFrame = 0;

    SoundTransform _soundTransform;
    std::vector<std::unique_ptr<TimelineSoundChannel>> _sounds;

    TimelineDriver* _driver = nullptr;  // set while registered with it
    int _playSlot = -1;
    bool _queued = false;
};

using MovieClipPtr = std::shared_ptr<MovieClip>;

}  // namespace runtime
