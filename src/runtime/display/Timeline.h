#pragma once
// The frames of a timeline clip as data: how many there are, their labels,
// the closed set of actions a frame may carry, and the child placements that
// make up each frame's display list. A clip library builds these from its
// file; code may build one by hand. Either way it is filled, finalised once
// and then shared, read-only, by every clip made from it.
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "runtime/display/DisplayObject.h"
#include "runtime/display/Filters.h"
#include "runtime/display/TimelineSound.h"
#include "runtime/geom/Geom.h"

namespace runtime {

struct FrameLabel {
    std::string name;
    int frame = 1;
    bool operator==(const FrameLabel&) const = default;
};

enum class FrameActionKind { Stop, Play, GotoAndPlay, GotoAndStop, NextFrame, PrevFrame, PlaySound, StopSounds };

// One word of a frame's actions. A goto names a label when `label` is not
// empty, else a frame number; PlaySound names a sound in `sound`.
struct FrameAction {
    FrameActionKind kind = FrameActionKind::Stop;
    int frame = 0;
    std::string label;
    std::string sound;
};

// What a placement sets on its child from `frame` on.
struct PlacementKeyframe {
    int frame = 1;
    Matrix matrix;
    double alpha = 1;
    bool visible = true;
    ColorTransform colorTransform;
    std::vector<BitmapFilter> filters;
    bool cacheAsBitmap = false;
    // Matrix, alpha and colour move linearly towards the next keyframe.
    bool tween = false;
};

// One child instance's life on a timeline: made when the playhead enters
// frame `from`, the same instance through frame `to`, removed after it.
struct Placement {
    std::string symbol;  // what `create` makes, for messages
    std::string name;    // instance name
    int depth = 1;       // stacking among the timeline's children, lowest at the bottom
    int from = 1;
    int to = 1;
    // Ascending frames; the first at `from`. Empty means one default keyframe.
    std::vector<PlacementKeyframe> keyframes;
    std::function<DisplayObjectPtr()> create;
};

class Timeline {
public:
    std::string name;  // the symbol's name, for messages
    int totalFrames = 1;
    std::vector<FrameLabel> labels;  // sorted into frame order by finalize()
    // Actions of a frame, by frame number; frames without any may be absent.
    std::unordered_map<int, std::vector<FrameAction>> actions;
    std::vector<Placement> placements;
    // Starts a timeline sound; nullptr when the timeline's owner plays none.
    std::function<std::unique_ptr<TimelineSoundChannel>(const std::string& sound, double volume, double pan)> playSound;

    // Checks the timeline and builds its per-frame index. Throws
    // std::invalid_argument naming the fault: a frame outside 1..totalFrames,
    // keyframes out of order, two placements on one depth at once, a goto to
    // a label the timeline lacks.
    void finalize();
    bool finalized() const { return _finalized; }

    // Frame of a label; a name used twice gives its later frame; 0 when absent.
    int labelFrame(const std::string& label) const;
    // The first label on exactly this frame, or nullptr.
    const FrameLabel* labelOn(int frame) const;
    // The label of this frame or of the nearest frame before it, or nullptr.
    const FrameLabel* labelAtOrBefore(int frame) const;
    const std::vector<FrameAction>* actionsOn(int frame) const;

    // Placements made on entering `frame`, ended after `frame`, and changed on
    // `frame` (a keyframe or an interpolated frame), as placement indices.
    struct IndexRange {
        const int* first;
        const int* last;
        const int* begin() const { return first; }
        const int* end() const { return last; }
    };
    IndexRange startingOn(int frame) const { return range(_starts, frame); }
    IndexRange endingOn(int frame) const { return range(_ends, frame); }
    IndexRange changingOn(int frame) const { return range(_changes, frame); }

    // Index of the keyframe in force at `frame` (which lies in the placement).
    static int keyframeAt(const Placement& p, int frame);
    // Matrix, alpha and colour at `frame`, interpolated inside a tween segment.
    struct Motion {
        Matrix matrix;
        double alpha = 1;
        ColorTransform colorTransform;
    };
    static Motion motionAt(const Placement& p, int frame);
    static bool interpolatesAt(const Placement& p, int frame);

private:
    // Compressed rows: for frame f, entries [offsets[f], offsets[f + 1]).
    struct Rows {
        std::vector<int> offsets;
        std::vector<int> items;
    };
    static void buildRows(Rows& rows, int frames, const std::vector<std::pair<int, int>>& frameItem);
    IndexRange range(const Rows& rows, int frame) const;

    std::unordered_map<std::string, int> _labelFrames;
    Rows _starts, _ends, _changes;
    bool _finalized = false;
};

using TimelinePtr = std::shared_ptr<const Timeline>;

}  // namespace runtime
