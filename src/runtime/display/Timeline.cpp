/*
 * Checks a timeline's data and turns it into tables that answer per-frame questions quickly.
 * finalize() validates labels, goto actions and placements, sorts the labels, and lists for every
 * frame which placements start, end or change there. The label searches and frame ranges read
 * those results, so they are meaningful only after it has run. The static keyframe functions work
 * on a single placement and rely on the keyframe order that finalize() enforces.
 */
#include "runtime/display/Timeline.h"

#include <algorithm>
#include <stdexcept>

namespace runtime {

namespace {

std::string where(const Timeline& t) { return t.name.empty() ? std::string("timeline") : "timeline \"" + t.name + "\""; }

double lerp(double a, double b, double t) { return a + (b - a) * t; }

}  // namespace

// A counting sort by frame: count the items of each frame one slot ahead, add up the counts, then
// drop each item into its row. With 3 frames and the pairs (1,0), (3,1), (1,2), offsets become
// 0,0,2,2,3 and items 0,2,1, so frame 1 owns items [0,2) and frame 3 owns [2,3). Frames must lie
// in 0..frames; row 0 exists so that frame numbers index directly.
void Timeline::buildRows(Rows& rows, int frames, const std::vector<std::pair<int, int>>& frameItem) {
    rows.offsets.assign(static_cast<std::size_t>(frames) + 2, 0);
    for (auto& [f, item] : frameItem) ++rows.offsets[static_cast<std::size_t>(f) + 1];
    for (std::size_t i = 1; i < rows.offsets.size(); ++i) rows.offsets[i] += rows.offsets[i - 1];
    rows.items.assign(frameItem.size(), 0);
    // The next free position of each row. It advances as items are placed, so items of one frame
    // keep their input order.
    std::vector<int> fill(rows.offsets.begin(), rows.offsets.end() - 1);
    for (auto& [f, item] : frameItem) rows.items[static_cast<std::size_t>(fill[static_cast<std::size_t>(f)]++)] = item;
}

Timeline::IndexRange Timeline::range(const Rows& rows, int frame) const {
    // Also covers a timeline not yet finalised: its offsets are empty, so every frame gives an
    // empty range.
    if (frame < 0 || static_cast<std::size_t>(frame) + 1 >= rows.offsets.size()) return {nullptr, nullptr};
    const int* base = rows.items.data();
    return {base + rows.offsets[static_cast<std::size_t>(frame)], base + rows.offsets[static_cast<std::size_t>(frame) + 1]};
}

void Timeline::finalize() {
    if (totalFrames < 1) throw std::invalid_argument(where(*this) + ": a timeline needs at least one frame");
    auto inRange = [&](int f) { return f >= 1 && f <= totalFrames; };

    for (auto& l : labels)
        if (!inRange(l.frame))
            throw std::invalid_argument(where(*this) + ": label \"" + l.name + "\" is on frame " + std::to_string(l.frame) +
                                        ", outside 1.." + std::to_string(totalFrames));
    // Stable, so labels sharing a frame keep the order they were given and labelOn() finds the
    // first of them. The binary searches below need this order too.
    std::stable_sort(labels.begin(), labels.end(), [](const FrameLabel& a, const FrameLabel& b) { return a.frame < b.frame; });
    _labelFrames.clear();
    for (auto& l : labels) _labelFrames[l.name] = l.frame;  // frame order: the later frame wins

    for (auto& [frame, list] : actions) {
        if (!inRange(frame))
            throw std::invalid_argument(where(*this) + ": actions on frame " + std::to_string(frame) + ", outside 1.." +
                                        std::to_string(totalFrames));
        // Goto targets are checked after _labelFrames is filled, because a goto may name a label
        // on a later frame. A non-empty label takes precedence, and the frame number is then not
        // checked.
        for (auto& a : list) {
            bool isGoto = a.kind == FrameActionKind::GotoAndPlay || a.kind == FrameActionKind::GotoAndStop;
            if (!isGoto) continue;
            if (!a.label.empty() && !_labelFrames.count(a.label))
                throw std::invalid_argument(where(*this) + ": frame " + std::to_string(frame) + " goes to label \"" + a.label +
                                            "\", which the timeline lacks");
            if (a.label.empty() && !inRange(a.frame))
                throw std::invalid_argument(where(*this) + ": frame " + std::to_string(frame) + " goes to frame " +
                                            std::to_string(a.frame) + ", outside 1.." + std::to_string(totalFrames));
        }
    }

    std::vector<std::pair<int, int>> starts, ends, changes;
    for (std::size_t i = 0; i < placements.size(); ++i) {
        auto& p = placements[i];
        std::string what = where(*this) + ": placement of \"" + p.symbol + "\" at depth " + std::to_string(p.depth);
        if (!inRange(p.from) || !inRange(p.to) || p.to < p.from)
            throw std::invalid_argument(what + " spans frames " + std::to_string(p.from) + ".." + std::to_string(p.to) +
                                        ", outside 1.." + std::to_string(totalFrames));
        if (!p.create) throw std::invalid_argument(what + " has nothing to make its instance");
        // Guarantees at least one keyframe, which keyframeAt() and motionAt() index without
        // checking.
        if (p.keyframes.empty()) {
            PlacementKeyframe k;
            k.frame = p.from;
            p.keyframes.push_back(k);
        }
        if (p.keyframes.front().frame != p.from)
            throw std::invalid_argument(what + ": its first keyframe must be on its first frame " + std::to_string(p.from));
        for (std::size_t k = 1; k < p.keyframes.size(); ++k) {
            int f = p.keyframes[k].frame;
            // Frames must rise strictly, which also keeps the divisor in motionAt() above zero.
            if (f <= p.keyframes[k - 1].frame || f > p.to)
                throw std::invalid_argument(what + ": keyframe on frame " + std::to_string(f) +
                                            " is out of order or past the placement's last frame " + std::to_string(p.to));
        }
        int idx = static_cast<int>(i);
        starts.emplace_back(p.from, idx);
        ends.emplace_back(p.to, idx);
        for (std::size_t k = 0; k < p.keyframes.size(); ++k) {
            int f = p.keyframes[k].frame;
            // The first keyframe is left out because its frame is already listed as a start. For
            // keyframes on 1 (tween) and 5, the changes are 2, 3 and 4 from the tween and 5 from
            // the keyframe itself. A tween flag on the last keyframe adds nothing, as there is no
            // keyframe to move towards.
            if (k > 0) changes.emplace_back(f, idx);
            if (p.keyframes[k].tween && k + 1 < p.keyframes.size())
                for (int g = f + 1; g < p.keyframes[k + 1].frame; ++g) changes.emplace_back(g, idx);
        }
    }

    // Two placements may share a depth only one after the other.
    std::vector<const Placement*> byDepth;
    for (auto& p : placements) byDepth.push_back(&p);
    std::sort(byDepth.begin(), byDepth.end(),
              [](const Placement* a, const Placement* b) { return a->depth != b->depth ? a->depth < b->depth : a->from < b->from; });
    // Sorted by depth and then start, comparing neighbours is enough to find an overlap. The last
    // frame is inclusive: after a placement ending on frame 5, the next at that depth may start on
    // 6 but not on 5.
    for (std::size_t i = 1; i < byDepth.size(); ++i) {
        auto* a = byDepth[i - 1];
        auto* b = byDepth[i];
        if (a->depth == b->depth && b->from <= a->to)
            throw std::invalid_argument(where(*this) + ": placements of \"" + a->symbol + "\" and \"" + b->symbol +
                                        "\" overlap at depth " + std::to_string(a->depth) + " on frame " + std::to_string(b->from));
    }

    buildRows(_starts, totalFrames, starts);
    buildRows(_ends, totalFrames, ends);
    buildRows(_changes, totalFrames, changes);
    // Set last, so a timeline that fails its first check stays unfinalised.
    _finalized = true;
}

// 0 can stand for an absent label because finalize() accepts frames from 1 up only.
int Timeline::labelFrame(const std::string& label) const {
    auto it = _labelFrames.find(label);
    return it == _labelFrames.end() ? 0 : it->second;
}

const FrameLabel* Timeline::labelOn(int frame) const {
    auto it = std::lower_bound(labels.begin(), labels.end(), frame, [](const FrameLabel& l, int f) { return l.frame < f; });
    return it != labels.end() && it->frame == frame ? &*it : nullptr;
}

const FrameLabel* Timeline::labelAtOrBefore(int frame) const {
    // Finds the first label past the frame, so the one before it is the nearest at or before; none
    // before it means no label yet.
    auto it = std::upper_bound(labels.begin(), labels.end(), frame, [](int f, const FrameLabel& l) { return f < l.frame; });
    if (it == labels.begin()) return nullptr;
    --it;
    // Several labels on one frame: the first of them, as labelOn() answers.
    while (it != labels.begin() && std::prev(it)->frame == it->frame) --it;
    return &*it;
}

// An empty action list counts as no actions, so a non-null result holds at least one.
const std::vector<FrameAction>* Timeline::actionsOn(int frame) const {
    auto it = actions.find(frame);
    return it == actions.end() || it->second.empty() ? nullptr : &it->second;
}

// Steps back one from the first keyframe past the frame. With keyframes on 1, 5 and 9, frame 7
// finds the one on 9 (index 2) and returns 1. A frame before the first keyframe returns 0.
int Timeline::keyframeAt(const Placement& p, int frame) {
    auto it = std::upper_bound(p.keyframes.begin(), p.keyframes.end(), frame,
                               [](int f, const PlacementKeyframe& k) { return f < k.frame; });
    return it == p.keyframes.begin() ? 0 : static_cast<int>(it - p.keyframes.begin()) - 1;
}

// False on the keyframe's own frame, where its stored values apply exactly, and after the last
// keyframe, which has no successor.
bool Timeline::interpolatesAt(const Placement& p, int frame) {
    int k = keyframeAt(p, frame);
    auto& key = p.keyframes[static_cast<std::size_t>(k)];
    return key.tween && static_cast<std::size_t>(k) + 1 < p.keyframes.size() && frame > key.frame;
}

Timeline::Motion Timeline::motionAt(const Placement& p, int frame) {
    int k = keyframeAt(p, frame);
    auto& a = p.keyframes[static_cast<std::size_t>(k)];
    if (!interpolatesAt(p, frame)) return {a.matrix, a.alpha, a.colorTransform};
    auto& b = p.keyframes[static_cast<std::size_t>(k) + 1];
    // The fraction of the way from keyframe a to b. Between frames 1 and 5, frame 2 gives 0.25, so
    // an alpha going from 1 to 0 is 0.75 there. Each matrix entry is blended separately by the
    // same fraction.
    double t = double(frame - a.frame) / double(b.frame - a.frame);
    auto& ma = a.matrix;
    auto& mb = b.matrix;
    auto& ca = a.colorTransform;
    auto& cb = b.colorTransform;
    return {{lerp(ma.a, mb.a, t), lerp(ma.b, mb.b, t), lerp(ma.c, mb.c, t), lerp(ma.d, mb.d, t), lerp(ma.tx, mb.tx, t),
             lerp(ma.ty, mb.ty, t)},
            lerp(a.alpha, b.alpha, t),
            {lerp(ca.redMultiplier, cb.redMultiplier, t), lerp(ca.greenMultiplier, cb.greenMultiplier, t),
             lerp(ca.blueMultiplier, cb.blueMultiplier, t), lerp(ca.alphaMultiplier, cb.alphaMultiplier, t),
             lerp(ca.redOffset, cb.redOffset, t), lerp(ca.greenOffset, cb.greenOffset, t), lerp(ca.blueOffset, cb.blueOffset, t),
             lerp(ca.alphaOffset, cb.alphaOffset, t)}};
}

}  // namespace runtime
